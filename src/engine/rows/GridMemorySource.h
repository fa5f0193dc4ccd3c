#pragma once
#include "GridDataSource.h"
#include "SqlCondition.h"

#include <memory>

// Rows held in memory: the memory tables of the profit pages and any list a
// page builds itself.
class GridMemorySource : public GridDataSource
{
public:
    GridMemorySource(const QStringList &fields, const QList<QVariantList> &rows);
    // Every row of a SELECT, read at once (for small results, such as one row
    // per partner). Throws Sql::Error.
    static std::unique_ptr<GridMemorySource> read(const SqlCondition &statement);

    QStringList fields() const override { return m_fields; }
    int rowCount() const override { return int(m_order.size()); }
    QVariant value(int row, int column) const override;
    QVariantList rowValues(int row) const override;
    void setValue(int row, int column, const QVariant &value) override;
    void sort(int column, Qt::SortOrder order) override;
    void setFilter(int column, const QVariant &value) override;
    QList<Amount> exactSums(const QList<int> &columns) const override;
    qint64 rowId(int row) const override;
    int rowOfId(qint64 id) const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
    QList<int> m_order; // positions in m_rows, in the order shown
};

namespace GridValues {
// Orders two cell values: nulls first, then numbers by value, then the rest by
// text. Negative, zero or positive.
int compare(const QVariant &a, const QVariant &b);
// The value as a number the way SQL's sum counts it.
double toNumber(const QVariant &value);
}
