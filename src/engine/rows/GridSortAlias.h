#pragma once
#include "GridDataSource.h"

#include <QHash>
#include <memory>

// Rows of another source in which some columns sort by the values of another
// column: a text such as " 25.4%" sorts by the number it was made from.
//
//   grid->setSource(std::make_unique<GridSortAlias>(
//       std::make_unique<GridSqlSource>(sql, binds), QHash<QString, QString>{{"利润率", "利润率数值"}}));
class GridSortAlias : public GridDataSource
{
public:
    // sortBy: shown field -> field whose values decide its order (both in
    // the inner source; unknown names are ignored).
    GridSortAlias(std::unique_ptr<GridDataSource> inner, const QHash<QString, QString> &sortBy);

    QStringList fields() const override { return m_inner->fields(); }
    int rowCount() const override { return m_inner->rowCount(); }
    QVariant value(int row, int column) const override { return m_inner->value(row, column); }
    QVariantList rowValues(int row) const override { return m_inner->rowValues(row); }
    void setValue(int row, int column, const QVariant &value) override { m_inner->setValue(row, column, value); }
    void sort(int column, Qt::SortOrder order) override;
    void setFilter(int column, const QVariant &value) override { m_inner->setFilter(column, value); }
    QList<Amount> exactSums(const QList<int> &columns) const override { return m_inner->exactSums(columns); }
    qint64 rowId(int row) const override { return m_inner->rowId(row); }
    int rowOfId(qint64 id) const override { return m_inner->rowOfId(id); }

private:
    std::unique_ptr<GridDataSource> m_inner;
    QHash<int, int> m_sortColumn;
};
