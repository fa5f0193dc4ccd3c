#pragma once
#include "Amount.h"
#include "GridDataSource.h"

#include <QHash>
#include <memory>

// Only the engine sees QtSql; windows include this header without it.
class QSqlDatabase;

class SqliteStatement;

// The rows of one SELECT statement, fetched as they are shown. Opening learns
// only the row keys in the statement's order (8 bytes a row), and in the same
// pass the sums of the columns that may hold numbers, which the footers need;
// rows are read in pages of 128 when first shown; sorts and other sums run as
// SQL over the same statement with the same bound values. So a list of a
// million rows opens in a fraction of a second and a few megabytes.
//
// The key is an integer column unique in the result ("id" in every movement
// list). A statement without one, or whose key values are not unique
// integers, is copied once into a temporary table of the connection, whose
// row numbers serve as keys.
class GridSqlSource : public GridDataSource
{
public:
    // Runs the statement; throws Sql::Error when it fails. An empty
    // connectionName means the shared connection.
    explicit GridSqlSource(const QString &sql, const QVariantList &binds = {},
                           const QString &keyField = QStringLiteral("id"),
                           const QString &connectionName = {});
    // The rows of `sql` keyed on keyField, whose keys in the order shown are
    // the one column of keysSql (the same rows, read without their columns:
    // an index alone may answer it), with the sums of some columns already
    // known by field name. When keysSql gives no unique integer keys, the
    // statement is opened as above.
    GridSqlSource(const QString &sql, const QVariantList &binds, const QString &keyField, const QString &keysSql,
                  const QVariantList &keysBinds, const QHash<QString, Amount> &knownSums,
                  const QString &connectionName = {});
    // The rows of `sql`, one table's rows newest first (ordered by keyField,
    // the table's row number, descending): the keys and sums are read in parts
    // of the table's row numbers side by side (ReadConnections). Rows that
    // come out in another order are read again as above.
    static std::unique_ptr<GridSqlSource> newestFirst(const QString &sql, const QVariantList &binds,
                                                      const QString &keyField, const QString &table);
    ~GridSqlSource() override;

    QStringList fields() const override { return m_fields; }
    int rowCount() const override { return int(m_keys.size()); }
    QVariant value(int row, int column) const override;
    QVariantList rowValues(int row) const override;
    void setValue(int row, int column, const QVariant &value) override;
    void sort(int column, Qt::SortOrder order) override;
    void setFilter(int column, const QVariant &value) override;
    QList<Amount> exactSums(const QList<int> &columns) const override;
    qint64 rowId(int row) const override;
    int rowOfId(qint64 id) const override;
    bool insertNewest(qint64 id) override;

    // True when the rows were copied into a temporary table.
    bool isCopied() const { return !m_table.isEmpty(); }

private:
    QSqlDatabase database() const;
    GridSqlSource() = default;
    void learnFields();
    // The statement itself as the source of rows, keyed on keyField (which
    // it must have); false when it has no such field.
    bool keyOnStatement(const QString &keyField);
    // Keys and sums of a table's rows newest first, read in parts; false when
    // they do not come out newest first.
    bool loadKeysInParts(const QString &table);
    bool loadKeysOfStatement(const QString &keyField);
    // Keys from their own statement; false when they are no unique integers.
    bool loadKeysFrom(const QString &keyField, const QString &keysSql, const QVariantList &keysBinds);
    // Whether keys in their order are unique; sets m_newestFirst.
    bool keysAreUnique();
    void copyIntoTable();
    // Reads the keys in the given order; with sums, also the sums of the
    // number columns.
    bool loadKeys(const QString &orderBy, bool withSums);
    void addRow(const SqliteStatement &statement, qint64 key, const QList<int> &columns,
                QList<AmountSum> &totals) const;
    const QList<QVariantList> &page(int index) const;

    QString m_connection;
    QString m_sql;
    QVariantList m_binds;
    QStringList m_fields;
    QString m_table;          // temporary copy; empty when keyed on the statement
    QString m_from;           // "(statement)" or the temporary table
    QVariantList m_fromBinds;
    QString m_key;            // key expression within m_from
    QStringList m_columnRefs; // each field as an identifier within m_from
    QList<int> m_numberColumns; // summed while the keys are read
    QString m_where;
    QVariantList m_whereBinds;
    QList<qint64> m_keys;     // keys in the order shown
    bool m_newestFirst = false; // keys strictly descending in the statement's own order

    mutable QHash<int, QList<QVariantList>> m_pages;
    mutable QList<int> m_pageUse; // least recently used first
    mutable QHash<int, AmountSum> m_sums; // exact, as money is added everywhere
    QHash<qint64, QHash<int, QVariant>> m_edits;
};
