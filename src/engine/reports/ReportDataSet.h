#pragma once
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

// A table of named columns and rows handed to a report: the pages fill one
// from their query or their selected rows, the report keeps it as it was
// handed over (rows are shared, never re-read). Column names match without
// regard to case, as the old database's did.
//
// A filter (one column equal to a value, compared as text without regard to
// case) narrows the rows the report sees; the page-start hook uses it to
// show the partner of the row that starts a page.
class ReportDataSet
{
public:
    ReportDataSet() = default;
    explicit ReportDataSet(const QStringList &columns, const QList<QVariantList> &rows = {});

    const QStringList &columns() const { return m_columns; }
    int columnOf(const QString &name) const; // -1 when there is no such column
    int rowCount() const { return int(m_rows.size()); }
    const QList<QVariantList> &rows() const { return m_rows; }
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const;
    void appendRow(const QVariantList &row);

    void setFilter(const QString &column, const QVariant &value);
    void clearFilter();
    // The rows that pass the filter, in order (all rows when none is set).
    const QVector<int> &visibleRows() const;
    // Bumped by every filter change, so a cache over the visible rows knows when it is stale.
    int filterVersion() const { return m_filterVersion; }

    // {"columns": [...], "rows": [[...], ...]}: fixtures and the preview harness.
    static ReportDataSet fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    int m_filterColumn = -1;
    QString m_filterValue;
    int m_filterVersion = 0;
    mutable std::shared_ptr<QVector<int>> m_visible; // null: not computed yet
};
