/*
 * Holds a report's named columns and rows and answers lookups by name without regard to case. Any
 * row or column out of range reads as an invalid QVariant, so a missing column gives null instead
 * of failing. The filter's column index and text value feed visibleRows(), which builds the list
 * of passing row indexes on first use and caches it in m_visible. appendRow, setFilter and
 * clearFilter drop that cache, so the next call rebuilds it. fromJson and toJson carry the same
 * table as {"columns", "rows"}, and a JSON null becomes an invalid QVariant.
 */
#include "ReportDataSet.h"

#include <QJsonArray>

ReportDataSet::ReportDataSet(const QStringList &columns, const QList<QVariantList> &rows)
    : m_columns(columns)
    , m_rows(rows)
{
}

int ReportDataSet::columnOf(const QString &name) const
{
    // The first match wins, so of two columns whose names differ only in case, the earlier one is
    // always found.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportDataSet::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVariantList &r = m_rows.at(row);
    // A short row reads as null in its missing columns, so rows of uneven length never index out
    // of bounds.
    return column >= 0 && column < r.size() ? r.at(column) : QVariant();
}

QVariant ReportDataSet::value(int row, const QString &column) const
{
    return value(row, columnOf(column));
}

void ReportDataSet::appendRow(const QVariantList &row)
{
    m_rows.append(row);
    // The cached visible rows are dropped because the new row may pass the filter and must appear
    // in the next visibleRows().
    m_visible.reset();
}

void ReportDataSet::setFilter(const QString &column, const QVariant &value)
{
    m_filterColumn = columnOf(column);
    if (m_filterColumn < 0)
        m_filterColumn = int(m_columns.size()); // no such column: no row passes
    m_filterValue = value.toString();
    ++m_filterVersion;
    m_visible.reset();
}

void ReportDataSet::clearFilter()
{
    // With no filter set there is nothing to change: the version stays as it is, so a cache over
    // the visible rows is not rebuilt for nothing.
    if (m_filterColumn < 0)
        return;
    m_filterColumn = -1;
    m_filterValue.clear();
    ++m_filterVersion;
    m_visible.reset();
}

const QVector<int> &ReportDataSet::visibleRows() const
{
    if (!m_visible) {
        auto rows = std::make_shared<QVector<int>>();
        // Reserves for the unfiltered case, where every row passes.
        rows->reserve(m_rows.size());
        for (int r = 0; r < m_rows.size(); ++r)
            if (m_filterColumn < 0
                || value(r, m_filterColumn).toString().compare(m_filterValue, Qt::CaseInsensitive) == 0)
                rows->append(r);
        m_visible = rows;
    }
    return *m_visible;
}

ReportDataSet ReportDataSet::fromJson(const QJsonObject &json)
{
    QStringList columns;
    for (const QJsonValue &c : json.value("columns").toArray())
        columns << c.toString();
    QList<QVariantList> rows;
    for (const QJsonValue &r : json.value("rows").toArray()) {
        QVariantList row;
        for (const QJsonValue &v : r.toArray())
            row << (v.isNull() ? QVariant() : v.toVariant());
        rows << row;
    }
    return ReportDataSet(columns, rows);
}

QJsonObject ReportDataSet::toJson() const
{
    QJsonArray rows;
    for (const QVariantList &r : m_rows)
        rows.append(QJsonArray::fromVariantList(r));
    return {{"columns", QJsonArray::fromStringList(m_columns)}, {"rows", rows}};
}
