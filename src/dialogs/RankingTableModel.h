#pragma once

#include "Ranking.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSortFilterProxyModel>

// The ranking's rows as a table, one column per Ranking::Column; a blank figure is an empty cell.
class RankingTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RankingTableModel(QObject* parent = nullptr);

    void setRows(const QList<RankingRow>& rows);
    const RankingRow& row(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<RankingRow> m_rows;
};

// Sorts figures as numbers with blanks last in either direction, and names and sexes as text in the
// user's locale; rows that compare equal keep the table order.
class RankingSortModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit RankingSortModel(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
