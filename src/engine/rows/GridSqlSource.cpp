/*
 * Serves a SELECT to a grid without holding its rows. It keeps the integer key of each row in
 * display order in m_keys, reads rows by key 128 at a time into a cache of at most 64 pages, and
 * keeps running exact sums per column. Queries are built from m_from (the statement as a subquery,
 * or a temporary copy keyed by rowid when its key column is absent, not integer or not unique),
 * m_key, m_columnRefs and m_where, binding m_fromBinds then m_whereBinds. Edits are kept by key in
 * m_edits and override both shown values and sums; sort and filter reload only the keys.
 */
#include "GridSqlSource.h"
#include "GridMemorySource.h"
#include "SqliteStatement.h"
#include "ReadConnections.h"
#include "Sql.h"

#include <QAtomicInt>
#include <QDebug>
#include <QSqlQuery>
#include <algorithm>

namespace {

const int kPageRows = 128;
// Pages kept at once, so at most 8,192 rows are cached; past this, the least recently used page
// goes.
const int kCachedPages = 64;

// The statement is later wrapped in parentheses, where a trailing semicolon would be an error:
// "SELECT 1 ; ;" becomes "SELECT 1".
QString withoutTrailingSemicolons(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    return sql;
}

// SQLite's affinity rules: text and blob declarations hold no numbers; an
// expression has no declaration and usually is a number.
bool mayHoldNumbers(const QString &declaredType)
{
    // Tests by substring, so "VARCHAR(20)" is excluded while "DECIMAL(10,2)" and an expression's
    // empty type are kept.
    const QString t = declaredType.toUpper();
    return !(t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT"))
             || t.contains(QLatin1String("BLOB")));
}

QString nextTableName()
{
    static QAtomicInt counter;
    return QStringLiteral("kavanto_grid_%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

}

// Column names come first, since the key field is looked up among them. The statement is then
// keyed by keyField if it yields unique integers, and copied into a temporary table otherwise.
GridSqlSource::GridSqlSource(const QString &sql, const QVariantList &binds, const QString &keyField,
                             const QString &connectionName)
    : m_connection(connectionName)
    , m_sql(withoutTrailingSemicolons(sql))
    , m_binds(binds)
{
    learnFields();
    if (!loadKeysOfStatement(keyField))
        copyIntoTable();
}

// Takes the keys from keysSql and the given sums for their named columns, rather than running the
// statement; when those keys cannot serve, it falls back like the other constructor.
GridSqlSource::GridSqlSource(const QString &sql, const QVariantList &binds, const QString &keyField,
                             const QString &keysSql, const QVariantList &keysBinds,
                             const QHash<QString, Amount> &knownSums, const QString &connectionName)
    : m_connection(connectionName)
    , m_sql(withoutTrailingSemicolons(sql))
    , m_binds(binds)
{
    learnFields();
    if (!loadKeysFrom(keyField, keysSql, keysBinds)) {
        if (!loadKeysOfStatement(keyField))
            copyIntoTable();
        return;
    }
    // Only the named columns get a known sum; other number columns are summed when exactSums is
    // first asked for them.
    for (auto it = knownSums.constBegin(); it != knownSums.constEnd(); ++it) {
        const int column = fieldIndex(it.key());
        if (column < 0)
            continue;
        AmountSum sum;
        if (!m_keys.isEmpty())
            sum.add(it.value());
        m_sums.insert(column, sum);
    }
}

void GridSqlSource::learnFields()
{
    SqliteStatement statement(database(), m_sql, m_binds);
    for (int i = 0; i < statement.columnCount(); ++i) {
        m_fields.append(statement.columnName(i));
        if (mayHoldNumbers(statement.declaredType(i)))
            m_numberColumns.append(i);
    }
}

// Fails, so that the constructor falls back, when the key field is absent, a key is not an
// integer, or keys repeat.
bool GridSqlSource::loadKeysFrom(const QString &keyField, const QString &keysSql, const QVariantList &keysBinds)
{
    if (fieldIndex(keyField) < 0)
        return false;
    QList<qint64> keys;
    {
        SqliteStatement statement(database(), keysSql, keysBinds);
        while (statement.next()) {
            if (!statement.isInteger(0))
                return false;
            keys.append(statement.integer(0));
        }
    }
    keyOnStatement(keyField);
    m_keys = keys;
    return keysAreUnique();
}

// Drops the temporary copy, if this source made one, while its connection is still open.
GridSqlSource::~GridSqlSource()
{
    if (m_table.isEmpty())
        return;
    QSqlDatabase db = database();
    if (db.isOpen())
        QSqlQuery(db).exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + quotedIdentifier(m_table));
}

QSqlDatabase GridSqlSource::database() const
{
    return m_connection.isEmpty() ? Sql::connection() : QSqlDatabase::database(m_connection, false);
}

// Points later queries at the statement itself as a subquery, keyed by its own key column; false
// when keyField is empty or not among the fields.
bool GridSqlSource::keyOnStatement(const QString &keyField)
{
    const int keyColumn = keyField.isEmpty() ? -1 : fieldIndex(keyField);
    if (keyColumn < 0)
        return false;
    m_from = QLatin1Char('(') + m_sql + QLatin1Char(')');
    m_fromBinds = m_binds;
    m_key = quotedIdentifier(m_fields.at(keyColumn));
    m_columnRefs.clear();
    for (const QString &f : m_fields)
        m_columnRefs.append(quotedIdentifier(f));
    // Nobody sums the ids; an explicit request still can.
    m_numberColumns.removeOne(keyColumn);
    return true;
}

// Keys straight from the statement when its key column holds unique integers.
bool GridSqlSource::loadKeysOfStatement(const QString &keyField)
{
    if (!keyOnStatement(keyField) || !loadKeys({}, true))
        return false;
    return keysAreUnique();
}

// Tries reading the keys in parallel parts of table first, which holds only for a strictly falling
// key order; otherwise it falls back to one read of the statement or to a temporary copy.
std::unique_ptr<GridSqlSource> GridSqlSource::newestFirst(const QString &sql, const QVariantList &binds,
                                                          const QString &keyField, const QString &table)
{
    std::unique_ptr<GridSqlSource> source(new GridSqlSource);
    source->m_sql = withoutTrailingSemicolons(sql);
    source->m_binds = binds;
    source->learnFields();
    if (source->keyOnStatement(keyField) && source->loadKeysInParts(table))
        return source;
    if (!source->loadKeysOfStatement(keyField))
        source->copyIntoTable();
    return source;
}

// Splits table's rows into ranges and runs the statement restricted to each key range through
// ReadConnections::runParts, collecting keys and sums per part, then joins the parts in order.
bool GridSqlSource::loadKeysInParts(const QString &table)
{
    struct Part
    {
        qint64 from = 0, to = -1;
        QList<qint64> keys;
        QList<AmountSum> sums;
        bool integers = true;
    };
    // The highest row numbers first: the parts then follow one another.
    std::vector<Part> parts;
    std::vector<std::pair<qint64, qint64>> ranges;
    try {
        ranges = ReadConnections::rowRanges(quotedIdentifier(table), ReadConnections::partCount());
    } catch (const Sql::Error &) {
        return false;
    }
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        Part p;
        p.from = range->first;
        p.to = range->second;
        parts.push_back(p);
    }
    QString sql = QStringLiteral("SELECT ") + m_key;
    for (int c : m_numberColumns)
        sql += QStringLiteral(", ") + m_columnRefs.at(c);
    sql += QStringLiteral(" FROM ") + m_from + QStringLiteral(" WHERE ") + m_key + QStringLiteral(" BETWEEN ? AND ?");
    // A statement the other connections cannot run (one over a temporary
    // table of the shared connection) is read whole instead.
    try {
        ReadConnections::runParts(int(parts.size()), [&](int index, sqlite3 *handle) {
            Part &p = parts[size_t(index)];
            p.sums.resize(m_numberColumns.size());
            // The statement's own binds come first, then the part's bounds, matching the order of
            // the placeholders in the text.
            SqliteStatement statement(handle, sql, m_fromBinds + QVariantList{p.from, p.to});
            while (statement.next()) {
                // A non-integer key marks the part as failed; the whole split read is given up
                // once every part is done.
                if (!statement.isInteger(0)) {
                    p.integers = false;
                    return;
                }
                p.keys.append(statement.integer(0));
                for (int i = 0; i < m_numberColumns.size(); ++i)
                    p.sums[i].add(statement.number(i + 1));
            }
        });
    } catch (const Sql::Error &) {
        return false;
    }
    QList<qint64> keys;
    QList<AmountSum> sums(m_numberColumns.size());
    for (const Part &p : parts) {
        if (!p.integers)
            return false;
        keys.append(p.keys);
        for (int i = 0; i < sums.size(); ++i)
            sums[i].add(p.sums.at(i));
    }
    // The joined keys must fall strictly: parts giving 9, 8 and 5, 4 pass, while keys listed
    // oldest first or overlapping parts fail, and the caller falls back.
    for (qsizetype i = 1; i < keys.size(); ++i)
        if (keys.at(i - 1) <= keys.at(i))
            return false;
    m_keys = keys;
    m_newestFirst = true;
    m_sums.clear();
    for (int i = 0; i < m_numberColumns.size(); ++i)
        m_sums.insert(m_numberColumns.at(i), sums.at(i));
    return true;
}

// One pass tests for strictly rising and strictly falling keys, either of which proves them
// unique; only a mixed order needs the sort and neighbour check. Empty and one-key lists count as
// falling, and falling marks the newest-first order.
bool GridSqlSource::keysAreUnique()
{
    bool ascending = true;
    bool descending = true;
    for (int i = 1; i < m_keys.size() && (ascending || descending); ++i) {
        ascending = ascending && m_keys.at(i - 1) < m_keys.at(i);
        descending = descending && m_keys.at(i - 1) > m_keys.at(i);
    }
    m_newestFirst = descending;
    if (!ascending && !descending) {
        QList<qint64> sorted = m_keys;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
            return false;
    }
    return true;
}

// Copies the statement's result into a temporary table keyed by rowid, for a statement whose key
// column cannot serve; the copy is fixed as of now, and the statement's binds are used only here.
void GridSqlSource::copyIntoTable()
{
    m_table = nextTableName();
    const QString table = QStringLiteral("temp.") + quotedIdentifier(m_table);
    {
        SqliteStatement create(database(),
                               QStringLiteral("CREATE TEMP TABLE ") + quotedIdentifier(m_table)
                                   + QStringLiteral(" AS SELECT * FROM (") + m_sql + QLatin1Char(')'),
                               m_binds);
        create.next();
    }
    m_from = table;
    m_fromBinds.clear();
    m_key = QStringLiteral("rowid");
    m_columnRefs.clear();
    {
        // The copy renames repeated column names, so ask it for its own.
        SqliteStatement names(database(), QStringLiteral("SELECT name FROM pragma_table_info(?, 'temp')"), {m_table});
        while (names.next())
            m_columnRefs.append(quotedIdentifier(names.value(0).toString()));
    }
    loadKeys({}, true);
}

// Reads the keys in the given order under the current filter. With withSums it also recomputes the
// number columns' sums in the same pass and drops any other cached sums. On a non-integer key it
// returns false and leaves the keys and cache as they were.
bool GridSqlSource::loadKeys(const QString &orderBy, bool withSums)
{
    const QList<int> summed = withSums ? m_numberColumns : QList<int>();
    QString sql = QStringLiteral("SELECT ") + m_key;
    for (int c : summed)
        sql += QStringLiteral(", ") + m_columnRefs.at(c);
    sql += QStringLiteral(" FROM ") + m_from;
    if (!m_where.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_where;
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    SqliteStatement statement(database(), sql, m_fromBinds + m_whereBinds);
    QList<qint64> keys;
    keys.reserve(m_keys.size());
    QList<AmountSum> totals(summed.size());
    while (statement.next()) {
        if (!statement.isInteger(0))
            return false;
        const qint64 key = statement.integer(0);
        keys.append(key);
        addRow(statement, key, summed, totals);
    }
    m_keys = keys;
    m_pages.clear();
    m_pageUse.clear();
    if (withSums) {
        m_sums.clear();
        for (int i = 0; i < summed.size(); ++i)
            m_sums.insert(summed.at(i), totals.at(i));
    }
    return true;
}

// Adds a row's values of the columns (at 1, 2, ... in the statement) to the
// totals; a value the user changed counts instead of the stored one.
void GridSqlSource::addRow(const SqliteStatement &statement, qint64 key, const QList<int> &columns,
                           QList<AmountSum> &totals) const
{
    const auto edited = m_edits.isEmpty() ? m_edits.constEnd() : m_edits.constFind(key);
    for (int i = 0; i < columns.size(); ++i) {
        // Only the edited columns of an edited row use the edit: if row 7's amount was changed
        // from 10 to 12, the sum adds 12 for it.
        if (edited != m_edits.constEnd() && edited->contains(columns.at(i)))
            totals[i].add(GridValues::toNumber(edited->value(columns.at(i))));
        else
            totals[i].add(statement.number(i + 1));
    }
}

// Reads the rows from index times 128 onward in the current key order, with one IN query, and
// caches them. m_pageUse lists cached pages least recently used first, and a hit moves its page to
// the end.
const QList<QVariantList> &GridSqlSource::page(int index) const
{
    auto found = m_pages.constFind(index);
    if (found != m_pages.constEnd()) {
        m_pageUse.removeOne(index);
        m_pageUse.append(index);
        return *found;
    }
    // The last page may be short: with 300 keys, page 2 holds rows 256 to 299, so count is 44.
    const int first = index * kPageRows;
    const int count = qMin(kPageRows, int(m_keys.size()) - first);
    QVariantList binds = m_fromBinds;
    QString marks;
    for (int i = 0; i < count; ++i) {
        binds.append(m_keys.at(first + i));
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    }
    QHash<qint64, QVariantList> byKey;
    try {
        // The key is selected ahead of *, so result column 0 is the key and columns 1 onward are
        // the fields in order.
        SqliteStatement statement(database(),
                                  QStringLiteral("SELECT ") + m_key + QStringLiteral(", * FROM ") + m_from
                                      + QStringLiteral(" WHERE ") + m_key + QStringLiteral(" IN (") + marks
                                      + QLatin1Char(')'),
                                  binds);
        const int columns = int(m_fields.size());
        while (statement.next()) {
            QVariantList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row.append(statement.value(c + 1));
            byKey.insert(statement.integer(0), row);
        }
    } catch (const Sql::Error &e) {
        qWarning() << "grid rows could not be read:" << e.engineText();
    }
    QList<QVariantList> rows;
    rows.reserve(count);
    // IN returns rows in no set order, so they are put back in key order. A key with no row, or a
    // failed read, gives a row of nulls, so the page always holds count rows.
    for (int i = 0; i < count; ++i)
        rows.append(byKey.value(m_keys.at(first + i), QVariantList(m_fields.size())));

    // Evicts the least recently used page once 64 are cached.
    if (m_pageUse.size() >= kCachedPages)
        m_pages.remove(m_pageUse.takeFirst());
    m_pageUse.append(index);
    return *m_pages.insert(index, rows);
}

QVariant GridSqlSource::value(int row, int column) const
{
    if (row < 0 || row >= m_keys.size() || column < 0 || column >= m_fields.size())
        return {};
    const auto edited = m_edits.constFind(m_keys.at(row));
    if (edited != m_edits.constEnd() && edited->contains(column))
        return edited->value(column);
    return page(row / kPageRows).at(row % kPageRows).at(column);
}

QVariantList GridSqlSource::rowValues(int row) const
{
    if (row < 0 || row >= m_keys.size())
        return {};
    QVariantList values = page(row / kPageRows).at(row % kPageRows);
    const auto edited = m_edits.constFind(m_keys.at(row));
    if (edited != m_edits.constEnd())
        for (auto it = edited->constBegin(); it != edited->constEnd(); ++it)
            values[it.key()] = it.value();
    return values;
}

void GridSqlSource::setValue(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= m_keys.size() || column < 0 || column >= m_fields.size())
        return;
    // Each value is read as a number the way sums read them, and the current value is read before
    // the edit is stored: changing 10 to 12.5 adds 2.5 to the sum.
    const Amount change =
        Amount::fromDouble(GridValues::toNumber(value)) - Amount::fromDouble(GridValues::toNumber(this->value(row, column)));
    m_edits[m_keys.at(row)].insert(column, value);
    if (m_sums.contains(column))
        m_sums[column].add(change);
}

void GridSqlSource::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_fields.size())
        return;
    // A sorted order is no longer newest-first, so insertNewest declines from now on and the
    // caller loads again.
    m_newestFirst = false;
    // Ties keep the key order in the same direction, so equal dates list the
    // newest entry first when sorted descending.
    const QString direction = order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString();
    // Sums stay as they are, since sorting does not change which rows count.
    loadKeys(m_columnRefs.at(column) + direction + QStringLiteral(", ") + m_key + direction, false);
}

// Filters by equality with a bound value, so a null value matches no row, as in SQL. Rebuilding
// the keys in the statement's own order drops any sort, and the sums are recomputed for the rows
// kept.
void GridSqlSource::setFilter(int column, const QVariant &value)
{
    if (column < 0 || column >= m_fields.size()) {
        m_where.clear();
        m_whereBinds.clear();
    } else {
        m_where = m_columnRefs.at(column) + QStringLiteral(" = ?");
        m_whereBinds = {value};
    }
    m_newestFirst = false;
    loadKeys({}, true);
}

// Sums asked for and not yet known are computed in one query over the filtered rows, each column
// once, and kept for later calls; an out-of-range column gives an empty Amount.
QList<Amount> GridSqlSource::exactSums(const QList<int> &columns) const
{
    QList<int> missing;
    for (int c : columns)
        if (c >= 0 && c < m_fields.size() && !m_sums.contains(c) && !missing.contains(c))
            missing.append(c);
    if (!missing.isEmpty()) {
        // One pass over the rows for every column asked; summing here rather
        // than with SQL's total() lets SQLite drop the unused columns of the
        // statement instead of sorting whole rows.
        QString select;
        for (int c : missing)
            select += (select.isEmpty() ? QString() : QStringLiteral(", ")) + m_columnRefs.at(c);
        QString sql = QStringLiteral("SELECT ") + m_key + QStringLiteral(", ") + select + QStringLiteral(" FROM ")
            + m_from;
        if (!m_where.isEmpty())
            sql += QStringLiteral(" WHERE ") + m_where;
        QList<AmountSum> totals(missing.size());
        try {
            SqliteStatement statement(database(), sql, m_fromBinds + m_whereBinds);
            while (statement.next())
                addRow(statement, statement.integer(0), missing, totals);
        } catch (const Sql::Error &e) {
            qWarning() << "grid sums could not be read:" << e.engineText();
        }
        for (int i = 0; i < missing.size(); ++i)
            m_sums.insert(missing.at(i), totals.at(i));
    }
    QList<Amount> result;
    for (int c : columns) {
        const auto found = m_sums.constFind(c);
        result.append(found == m_sums.constEnd() ? Amount() : found->total());
    }
    return result;
}

qint64 GridSqlSource::rowId(int row) const
{
    return row >= 0 && row < m_keys.size() ? m_keys.at(row) : -1;
}

int GridSqlSource::rowOfId(qint64 id) const
{
    return int(m_keys.indexOf(id));
}

// Puts a just-written row on top without reloading. This works only while the keys are the
// statement's own newest-first order, with no copy and no filter, and the id is above the first
// key: with keys 42, 41 and so on, 43 passes and 40 is refused.
bool GridSqlSource::insertNewest(qint64 id)
{
    if (!m_newestFirst || !m_table.isEmpty() || !m_where.isEmpty() || (!m_keys.isEmpty() && id <= m_keys.first()))
        return false;
    const QList<int> summed = m_sums.keys();
    QString sql = QStringLiteral("SELECT ") + m_key;
    for (int c : summed)
        sql += QStringLiteral(", ") + m_columnRefs.at(c);
    sql += QStringLiteral(" FROM ") + m_from + QStringLiteral(" WHERE ") + m_key + QStringLiteral(" = ?");
    SqliteStatement statement(database(), sql, m_fromBinds + QVariantList{id});
    if (!statement.next() || !statement.isInteger(0))
        return false;
    QList<AmountSum> totals(summed.size());
    addRow(statement, id, summed, totals);
    // Only columns already summed take the new row's values; the others include it when first
    // summed.
    for (int i = 0; i < summed.size(); ++i)
        m_sums[summed.at(i)].add(totals.at(i).total());
    m_keys.prepend(id);
    m_pages.clear();
    m_pageUse.clear();
    return true;
}
