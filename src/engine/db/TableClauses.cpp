#include "TableClauses.h"

#include "Schema.h"
#include "Sql.h"

#include <algorithm>

namespace {

// The words of a statement outside strings, quoted names and comments,
// upper-cased: what SQLite reads as keywords (a column may be called
// "check" only in quotes).
QStringList bareWords(const QString &sql)
{
    QStringList words;
    QString word;
    auto flush = [&] {
        if (!word.isEmpty())
            words << word.toUpper();
        word.clear();
    };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        auto skipTo = [&](QChar close) {
            for (++i; i < sql.size(); ++i) {
                if (sql.at(i) != close)
                    continue;
                if (close != QLatin1Char(']') && i + 1 < sql.size() && sql.at(i + 1) == close)
                    ++i; // a doubled quote stands for itself
                else
                    break;
            }
        };
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            flush();
            skipTo(c);
        } else if (c == QLatin1Char('[')) {
            flush();
            skipTo(QLatin1Char(']'));
        } else if (c == QLatin1Char('-') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('-')) {
            flush();
            while (i < sql.size() && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char('*')) {
            flush();
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 1;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            word += c;
        } else {
            flush();
        }
    }
    flush();
    return words;
}

QString list(const QStringList &columns)
{
    return columns.join(QStringLiteral(", "));
}

// A key SQLite enforces on a write beyond the primary key: a UNIQUE
// constraint of the table's definition, or a unique index made on its own
// (then named here).
struct UniqueKey {
    QStringList columns; // plain columns; an expression shows as "表达式"
    QString index;
    bool holdsRowidKey = false;
};

// The keys a table has that SQLite enforces on a write: its primary key and
// each unique one.
struct Keys {
    QStringList primary;
    QList<UniqueKey> unique;
    QStringList generated;
    bool foreignKeys = false;
};

Keys keysOf(QSqlDatabase db, const QString &schema, const QString &table)
{
    Keys keys;
    QList<QPair<int, QString>> primary;
    Sql::Rows columns = Sql::run(db, QStringLiteral("SELECT name, pk, hidden FROM pragma_table_xinfo(?, ?)"), {table, schema});
    while (columns.next()) {
        if (columns.value(1).toInt() > 0)
            primary.append({columns.value(1).toInt(), columns.value(0).toString()});
        if (columns.value(2).toInt() >= 2)
            keys.generated << columns.value(0).toString();
    }
    std::sort(primary.begin(), primary.end());
    for (const auto &p : primary)
        keys.primary << p.second;
    // A primary key of its own index is no rowid (not INTEGER, declared
    // DESC, or a table WITHOUT ROWID); a single INTEGER PRIMARY KEY without
    // one is the rowid itself, unique and never empty.
    struct Index {
        QString name;
        QString origin;
    };
    QList<Index> indexes;
    bool primaryIndex = false;
    Sql::Rows uniques = Sql::run(
        db, QStringLiteral("SELECT name, origin FROM pragma_index_list(?, ?) WHERE \"unique\""), {table, schema});
    while (uniques.next()) {
        const QString origin = uniques.value(1).toString();
        if (origin == QLatin1String("pk"))
            primaryIndex = true;
        else
            indexes.append({uniques.value(0).toString(), origin});
    }
    const QString rowidKey = keys.primary.size() == 1 && !primaryIndex ? keys.primary.first() : QString();
    for (const Index &index : std::as_const(indexes)) {
        UniqueKey key;
        if (index.origin != QLatin1String("u"))
            key.index = index.name;
        // An expression (cid -2) has no name and never counts as the key,
        // whatever it computes.
        Sql::Rows info = Sql::run(db, QStringLiteral("SELECT cid, name FROM pragma_index_info(?, ?) ORDER BY seqno"),
                                  {index.name, schema});
        while (info.next()) {
            const bool plain = info.value(0).toInt() >= 0;
            const QString name = info.value(1).toString();
            key.columns << (plain ? name : QStringLiteral("表达式"));
            key.holdsRowidKey = key.holdsRowidKey
                || (plain && !rowidKey.isEmpty() && name.compare(rowidKey, Qt::CaseInsensitive) == 0);
        }
        keys.unique << key;
    }
    keys.foreignKeys = Sql::run(db, QStringLiteral("SELECT 1 FROM pragma_foreign_key_list(?, ?)"), {table, schema}).next();
    return keys;
}

bool sameColumns(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).compare(b.at(i), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// The clauses of one stored table that our own definition of it lacks.
QList<TableClauses::Clause> clausesBeyond(const QString &table, const QString &stored, const Keys &found,
                                          const Keys &ours)
{
    QStringList inDefinition;
    const QStringList words = bareWords(stored);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &w = words.at(i);
        if (w == QLatin1String("CONFLICT"))
            inDefinition << QStringLiteral("ON CONFLICT %1").arg(words.value(i + 1));
        else if (w == QLatin1String("CHECK"))
            inDefinition << QStringLiteral("CHECK 约束");
        else if (w == QLatin1String("REFERENCES"))
            inDefinition << QStringLiteral("外键（REFERENCES）");
    }
    if (found.foreignKeys)
        inDefinition << QStringLiteral("外键（REFERENCES）");
    for (const QString &column : found.generated)
        inDefinition << QStringLiteral("生成列“%1”").arg(column);
    if (!found.primary.isEmpty() && !sameColumns(found.primary, ours.primary))
        inDefinition << QStringLiteral("PRIMARY KEY(%1)").arg(list(found.primary));
    QList<TableClauses::Clause> clauses;
    QList<TableClauses::Clause> indexes;
    for (const UniqueKey &key : found.unique) {
        if (key.holdsRowidKey)
            continue;
        bool known = false;
        for (const UniqueKey &mine : ours.unique)
            known = known || sameColumns(key.columns, mine.columns);
        if (known)
            continue;
        const QString clause = QStringLiteral("UNIQUE(%1)").arg(list(key.columns));
        if (key.index.isEmpty())
            inDefinition << clause;
        else
            indexes.append({table, clause, key.index});
    }
    inDefinition.removeDuplicates();
    for (const QString &clause : std::as_const(inDefinition))
        clauses.append({table, clause, QString()});
    return clauses + indexes;
}

}

namespace TableClauses {

QString Clause::text() const
{
    const QString what = QStringLiteral("表“%1”的 %2").arg(table, clause);
    return index.isEmpty() ? what : what + QStringLiteral("（索引“%1”）").arg(index);
}

QList<Clause> foreign(const QSqlDatabase &db)
{
    QList<QPair<QString, QString>> tables;
    Sql::Rows stored = Sql::run(db, QStringLiteral("SELECT name, sql FROM main.sqlite_master WHERE type = 'table' "
                                                   "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    while (stored.next()) {
        const QString name = stored.value(0).toString();
        if (!Schema::createStatement(name).isEmpty())
            tables.append({name, stored.value(1).toString()});
    }
    if (tables.isEmpty())
        return {};
    // Our own definitions, made in an empty database beside the file, give
    // the keys each table is meant to have; older layouts of ours had the
    // same keys or fewer, never others.
    Sql::exec(db, QStringLiteral("ATTACH DATABASE ':memory:' AS kavanto_shapes"));
    QList<Clause> found;
    try {
        for (const auto &table : tables) {
            QString ours = Schema::createStatement(table.first);
            ours.replace(0, ours.indexOf(QLatin1Char('(')),
                         QStringLiteral("CREATE TABLE kavanto_shapes.\"%1\"").arg(table.first));
            Sql::exec(db, ours);
            found << clausesBeyond(table.first, table.second, keysOf(db, QStringLiteral("main"), table.first),
                                   keysOf(db, QStringLiteral("kavanto_shapes"), table.first));
        }
    } catch (...) {
        Sql::exec(db, QStringLiteral("DETACH DATABASE kavanto_shapes"));
        throw;
    }
    Sql::exec(db, QStringLiteral("DETACH DATABASE kavanto_shapes"));
    return found;
}

}
