/*
 * Table model of how each chosen option moves the life indices: one row per contribution, then
 * three summary rows (base, total, result), with a label column, a group column and one column per
 * index from kFirstIndexColumn on. Totals and the cut result are computed once in the constructor,
 * so a new list of contributions needs a new model. data answers kSummaryRole in every cell, which
 * lets IndexBreakdownSortModel keep the summary rows last for any column and order; kSortRole
 * gives ints in index columns and texts elsewhere. The rise and fall colours depend on the text
 * background that the view sets through setTextBackground.
 */
#include "IndexBreakdownModel.h"

#include "Legibility.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

using IndexBreakdown::Contribution;

IndexBreakdownModel::IndexBreakdownModel(QList<Contribution> rows, QObject* parent)
    : QAbstractTableModel(parent), m_rows(std::move(rows)), m_totals(IndexBreakdown::totals(m_rows)),
      m_result(IndexBreakdown::cut(m_totals)), m_background(QGuiApplication::palette().color(QPalette::Base))
{}

// nullptr for summary rows and any row out of range.
const Contribution* IndexBreakdownModel::contribution(int row) const
{
    return row >= 0 && row < m_rows.size() ? &m_rows[row] : nullptr;
}

// 3 gives "+3", −2 gives "−2" with a true minus sign (U+2212), and 0 gives an empty cell.
QString IndexBreakdownModel::contributionText(int value)
{
    if (value > 0)
        return QLatin1Char('+') + QString::number(value);
    if (value < 0)
        return QChar(0x2212) + QString::number(-value);
    return {};
}

// Of the two candidate colours, the one Legibility::clearestOn picks for this background;
// fallColor does the same with its own pair.
QColor IndexBreakdownModel::riseColor(const QColor& background)
{
    return Legibility::clearestOn(background, {QColor(0xb4, 0x2d, 0x24), QColor(0xff, 0x8a, 0x80)});
}

QColor IndexBreakdownModel::fallColor(const QColor& background)
{
    return Legibility::clearestOn(background, {QColor(0x23, 0x70, 0x3a), QColor(0x7b, 0xd8, 0x8f)});
}

void IndexBreakdownModel::setTextBackground(const QColor& background)
{
    // The same background sends no signal; otherwise only the foreground of the index columns is
    // announced, as only those cells are coloured.
    if (background == m_background)
        return;
    m_background = background;
    emit dataChanged(index(0, kFirstIndexColumn), index(rowCount() - 1, kColumnCount - 1), {Qt::ForegroundRole});
}

int IndexBreakdownModel::rowCount(const QModelIndex& parent) const
{
    // With 5 contributions there are 8 rows: rows 5, 6 and 7 are base, total and result.
    return parent.isValid() ? 0 : int(m_rows.size()) + 3;
}

int IndexBreakdownModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

int IndexBreakdownModel::summaryOf(int row) const
{
    // Option rows give OptionRow; the three rows after them give 1, 2 and 3 in turn, which also
    // index kSummaryNames.
    return row < m_rows.size() ? OptionRow : row - int(m_rows.size()) + 1;
}

int IndexBreakdownModel::summaryValue(int summary, int index) const
{
    switch (summary) {
    case BaseRow:
        // The base row is the totals of no contributions at all.
        return IndexBreakdown::totals({})[index];
    case TotalRow:
        return m_totals[index];
    default:
        return m_result[index];
    }
}

QVariant IndexBreakdownModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount)
        return {};
    const int summary = summaryOf(index.row());
    const int column = index.column();
    const int lifeIndex = column - kFirstIndexColumn;

    if (role == kSummaryRole)
        return summary;
    // Summary rows show their name in the label column, an empty group column and plain,
    // uncoloured numbers.
    if (summary != OptionRow) {
        // Looked up at each call, so the rows follow a change of language.
        const QString kSummaryNames[] = {QString(), tr("基准"), tr("合计"), tr("结果")};
        switch (role) {
        case Qt::DisplayRole:
            if (column == kLabelColumn)
                return kSummaryNames[summary];
            return lifeIndex >= 0 ? QString::number(summaryValue(summary, lifeIndex)) : QString();
        case kSortRole:
            return lifeIndex >= 0 ? QVariant(summaryValue(summary, lifeIndex)) : QVariant(QString());
        case Qt::TextAlignmentRole:
            return int(lifeIndex >= 0 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::FontRole:
            if (summary == ResultRow) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        default:
            return {};
        }
    }

    const Contribution& row = m_rows[index.row()];
    if (lifeIndex < 0) {
        const QString& text = column == kLabelColumn ? row.label : row.group;
        if (role == Qt::DisplayRole || role == kSortRole)
            return text;
        // The tooltip names what a double click opens, which depends on whether the option belongs
        // to the face or the demeanour side.
        if (role == Qt::ToolTipRole && column == kLabelColumn)
            return row.side == Contribution::Side::Face ? tr("双击查看相理意义") : tr("双击查看性情");
        return {};
    }
    const int value = row.deltas[lifeIndex];
    switch (role) {
    case Qt::DisplayRole:
        return contributionText(value);
    case kSortRole:
        return value;
    case Qt::ForegroundRole:
        // A zero delta has no text and no colour.
        if (value == 0)
            return {};
        return value > 0 ? riseColor(m_background) : fallColor(m_background);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant IndexBreakdownModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == kLabelColumn)
        return tr("选项");
    if (section == kGroupColumn)
        return tr("所属");
    // The index columns share the width of the widest heading; a name of several words takes a line each
    // rather than widening all ten.
    return lifeIndexShownName(section - kFirstIndexColumn).replace(QLatin1Char(' '), QLatin1Char('\n'));
}

IndexBreakdownSortModel::IndexBreakdownSortModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    setSortRole(IndexBreakdownModel::kSortRole);
}

bool IndexBreakdownSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // A descending sort places left before right when lessThan(right, left) holds, so the answers for
    // the summary rows are turned round with the order to keep them last and in their own order.
    const bool descending = sortOrder() == Qt::DescendingOrder;
    const int leftSummary = left.data(IndexBreakdownModel::kSummaryRole).toInt();
    const int rightSummary = right.data(IndexBreakdownModel::kSummaryRole).toInt();
    // Summary rows always sort after option rows and keep base, total, result order. Ascending,
    // lessThan(option, base) is true and lessThan(base, option) false; descending, the answers are
    // turned round, so the option row still comes first.
    if (leftSummary != 0 || rightSummary != 0) {
        if (leftSummary != 0 && rightSummary != 0)
            return descending ? leftSummary > rightSummary : leftSummary < rightSummary;
        return descending ? leftSummary != 0 : rightSummary != 0;
    }
    const QVariant a = left.data(sortRole());
    const QVariant b = right.data(sortRole());
    // Index columns sort by their raw ints, so −10 comes before −2; texts compare in the locale's
    // order.
    if (a.typeId() == QMetaType::Int && b.typeId() == QMetaType::Int)
        return a.toInt() < b.toInt();
    return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
}
