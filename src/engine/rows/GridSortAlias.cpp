/*
 * Forwards every call to the inner source, except that sort swaps a shown column for the column
 * mapped to it at construction; unmapped columns sort as themselves.
 */
#include "GridSortAlias.h"

GridSortAlias::GridSortAlias(std::unique_ptr<GridDataSource> inner, const QHash<QString, QString> &sortBy)
    : m_inner(std::move(inner))
{
    for (auto it = sortBy.cbegin(); it != sortBy.cend(); ++it) {
        const int shown = m_inner->fieldIndex(it.key());
        const int by = m_inner->fieldIndex(it.value());
        if (shown >= 0 && by >= 0)
            m_sortColumn.insert(shown, by);
    }
}

void GridSortAlias::sort(int column, Qt::SortOrder order)
{
    m_inner->sort(m_sortColumn.value(column, column), order);
}
