/*
 * RankingTableModel keeps its own list of ranking rows and answers the view through Ranking's
 * helpers for cell text, captions and figures. RankingSortModel sits between it and the view and
 * reorders rows without changing them. setRows swaps the whole list inside a model reset, so the
 * view and the proxy rebuild. lessThan casts its source to RankingTableModel, so the proxy must be
 * given one as its source.
 */
#include "RankingTableModel.h"

RankingTableModel::RankingTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void RankingTableModel::setRows(const QList<RankingRow>& rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int RankingTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent would be a child item, and these have none.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RankingTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Ranking::ColumnCount;
}

QVariant RankingTableModel::data(const QModelIndex& index, int role) const
{
    // Guards an index that outlived a reset to fewer rows.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return Ranking::cellText(m_rows.at(index.row()), index.column());
    case Qt::ToolTipRole:
        // The whole name, where the column shows it cut.
        return index.column() == Ranking::NameColumn ? QVariant(m_rows.at(index.row()).name) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == Ranking::NameColumn ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                                     : QVariant(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant RankingTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return Ranking::columnCaption(section);
    // A first click on a figure shows the highest first, as a ranking reads; ranks and texts start at the top.
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole)
        return int(section >= Ranking::PhysiognomyColumn ? Qt::DescendingOrder : Qt::AscendingOrder);
    return QAbstractTableModel::headerData(section, orientation, role);
}

RankingSortModel::RankingSortModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    // Makes the base comparison used for the name and sex columns compare in the user's locale.
    setSortLocaleAware(true);
}

bool RankingSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const int column = left.column();
    if (column == Ranking::NameColumn || column == Ranking::SexColumn)
        return QSortFilterProxyModel::lessThan(left, right);
    // lessThan receives source indexes, so left.row() indexes the source model's rows directly.
    const auto* model = static_cast<const RankingTableModel*>(sourceModel());
    // The current order is passed on so sortsBefore can make its answer depend on the sort
    // direction.
    return Ranking::sortsBefore(Ranking::figure(model->row(left.row()), column),
                                Ranking::figure(model->row(right.row()), column), sortOrder());
}
