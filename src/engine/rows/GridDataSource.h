#pragma once
#include "Amount.h"

#include <QList>
#include <QStringList>
#include <QVariant>

// The rows a DataGrid shows. Rows are addressed by their position in the
// current order (after sort and filter); columns by their position in
// fields().
class GridDataSource
{
public:
    virtual ~GridDataSource() = default;

    virtual QStringList fields() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int column) const = 0;
    // All values of one row, in field order.
    virtual QVariantList rowValues(int row) const = 0;
    // Changes a shown value (a toggled tick); nothing is written to a database.
    // Sums see the change; the statement source sorts by the loaded values.
    virtual void setValue(int row, int column, const QVariant &value) = 0;

    // Reorders the rows by one column. Numbers compare as numbers, nulls first.
    virtual void sort(int column, Qt::SortOrder order) = 0;
    // Keeps only the rows whose column equals value (a null value keeps none);
    // column -1 shows all rows again. Resets the order to the loaded one.
    virtual void setFilter(int column, const QVariant &value) = 0;

    // Sums of columns over all rows passing the filter, in the order asked,
    // added exactly (each stored double entering through its shortest text).
    // Values that are not numbers count as their numeric prefix, nulls as 0.
    virtual QList<Amount> exactSums(const QList<int> &columns) const = 0;
    // The same sums as the nearest doubles.
    QList<double> sums(const QList<int> &columns) const;

    // An identity of a row that survives sort and filter, and the row that has
    // it now (-1 when filtered out).
    virtual qint64 rowId(int row) const = 0;
    virtual int rowOfId(qint64 id) const = 0;

    // A row just written with a key above every other: when the rows are in
    // their loaded, newest-first order and the source's statement returns that
    // row, it is put first and counted in the sums, which is what loading the
    // statement again would give. False (nothing changed) otherwise; the
    // caller then loads again.
    virtual bool insertNewest(qint64 /*id*/) { return false; }

    // Index of a field by name, ignoring case; -1 when absent.
    int fieldIndex(const QString &field) const;
};
