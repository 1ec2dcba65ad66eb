#pragma once

#include "IndexBreakdown.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QSortFilterProxyModel>

// The breakdown as a table: one row per chosen option, then 基准, 合计 and 结果. Columns: the option,
// where it belongs, then the ten indices in their usual order.
class IndexBreakdownModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kLabelColumn = 0;
    static constexpr int kGroupColumn = 1;
    static constexpr int kFirstIndexColumn = 2;
    static constexpr int kColumnCount = kFirstIndexColumn + kLifeIndexCount;

    // What a view sorts by: the contribution as a number (0 where the cell is blank), or the text.
    static constexpr int kSortRole = Qt::UserRole;
    // 0 for an option row, else the summary row's place below them: 1 基准, 2 合计, 3 结果.
    static constexpr int kSummaryRole = Qt::UserRole + 1;

    enum SummaryRow
    {
        OptionRow = 0,
        BaseRow,
        TotalRow,
        ResultRow,
    };

    explicit IndexBreakdownModel(QList<IndexBreakdown::Contribution> rows, QObject* parent = nullptr);

    // The option of a row, or nullptr for a summary row.
    const IndexBreakdown::Contribution* contribution(int row) const;

    // How a contribution reads in its cell: "+20", "−10" (a minus sign), nothing for 0.
    static QString contributionText(int value);
    // A rise reads red and a fall green, as the index-change dialog's arrows; the shade is the one that reads
    // best on the table's background, a dark palette's included.
    static QColor riseColor(const QColor& background);
    static QColor fallColor(const QColor& background);
    // The background the table shows its cells on.
    void setTextBackground(const QColor& background);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int summaryOf(int row) const;
    int summaryValue(int summary, int index) const;

    QList<IndexBreakdown::Contribution> m_rows;
    LifeIndices m_totals;
    LifeIndices m_result;
    QColor m_background;
};

// Sorts the option rows by a column and keeps 基准, 合计 and 结果 below them, in that order, whichever
// way the column is sorted.
class IndexBreakdownSortModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit IndexBreakdownSortModel(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
