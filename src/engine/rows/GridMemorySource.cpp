/*
 * Serves rows held in memory through an index list: m_rows keeps the rows in their loaded order,
 * and m_order lists which of them show and in what order. setFilter rebuilds m_order from the
 * loaded order and sort reorders it stably. Every read, edit, sum and row id goes through m_order,
 * so a row's id is its index in m_rows.
 */
#include "GridMemorySource.h"

#include "MemoryTable.h"

#include "Amount.h"
#include "GridFormat.h"

#include <QRegularExpression>
#include <algorithm>

namespace GridValues {

// Null sorts first and two nulls tie, since both flags give 0: compare(null, 5) is 0 - 1 = -1. A
// number always sorts before a non-number, whatever their text.
int compare(const QVariant &a, const QVariant &b)
{
    const bool aNull = a.isNull();
    const bool bNull = b.isNull();
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    const bool aNumber = GridFormat::isNumber(a);
    const bool bNumber = GridFormat::isNumber(b);
    if (aNumber && bNumber) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (aNumber != bNumber)
        return aNumber ? -1 : 1;
    return a.toString().compare(b.toString());
}

double toNumber(const QVariant &value)
{
    if (GridFormat::isNumber(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    // Any other value counts as its leading number, allowing spaces, a sign, a point and an
    // exponent, and counts as 0 without one: " 12.5kg" gives 12.5, "abc" gives 0.
    static const QRegularExpression prefix(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = prefix.match(value.toString());
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

}

namespace {

// Used only by the filter: a null on either side never matches, and numbers match by value, so 1
// and 1.0 are equal.
bool equalValues(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return false;
    if (GridFormat::isNumber(a) && GridFormat::isNumber(b))
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

}

GridMemorySource::GridMemorySource(const QStringList &fields, const QList<QVariantList> &rows)
    : m_fields(fields)
    , m_rows(rows)
{
    // Pads short rows with nulls and cuts long ones, so every field index is valid in every row.
    for (QVariantList &row : m_rows)
        row.resize(m_fields.size());
    setFilter(-1, {});
}

QVariant GridMemorySource::value(int row, int column) const
{
    if (row < 0 || row >= m_order.size() || column < 0 || column >= m_fields.size())
        return {};
    return m_rows.at(m_order.at(row)).at(column);
}

QVariantList GridMemorySource::rowValues(int row) const
{
    if (row < 0 || row >= m_order.size())
        return {};
    return m_rows.at(m_order.at(row));
}

void GridMemorySource::setValue(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= m_order.size() || column < 0 || column >= m_fields.size())
        return;
    m_rows[m_order.at(row)][column] = value;
}

void GridMemorySource::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_fields.size())
        return;
    // A stable sort keeps rows with equal values in their previous order, in either direction.
    std::stable_sort(m_order.begin(), m_order.end(), [&](int x, int y) {
        const int c = GridValues::compare(m_rows.at(x).at(column), m_rows.at(y).at(column));
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
}

void GridMemorySource::setFilter(int column, const QVariant &value)
{
    m_order.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (column < 0 || equalValues(m_rows.at(i).value(column), value))
            m_order.append(i);
}

QList<Amount> GridMemorySource::exactSums(const QList<int> &columns) const
{
    QList<Amount> result;
    for (int column : columns) {
        // Added exactly, so a column of 0.1s sums to what the user expects.
        AmountSum sum;
        // An unknown column still yields one empty sum, so the result has one entry per column
        // asked.
        if (column >= 0 && column < m_fields.size())
            for (int i : m_order)
                sum.add(GridValues::toNumber(m_rows.at(i).at(column)));
        result.append(sum.total());
    }
    return result;
}

qint64 GridMemorySource::rowId(int row) const
{
    return row >= 0 && row < m_order.size() ? m_order.at(row) : -1;
}

int GridMemorySource::rowOfId(qint64 id) const
{
    return int(m_order.indexOf(int(id)));
}

std::unique_ptr<GridMemorySource> GridMemorySource::read(const SqlCondition &statement)
{
    MemoryTable table = MemoryTable::read(statement);
    return std::make_unique<GridMemorySource>(table.fields, table.rows);
}
