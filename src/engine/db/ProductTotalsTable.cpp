#include "ProductTotalsTable.h"

#include <QSqlDatabase>

#include "SettingsKeys.h"
#include "Sql.h"

#include <QSqlQuery>
#include <algorithm>
#include <limits>

namespace ProductTotalsTable {

namespace {

const QString kTable = QString::fromUtf8(StoredNames::kProductTotalsTable);
const QString kKeys = QStringLiteral("商品大类, 商品名称, 商品规格, 商品编码");

// One movement table as the triggers see it.
struct Side {
    QString table;    // yprk or ypck
    QString quantity; // its quantity column
    QString prefix;   // purchase or sales
    bool positiveRows; // also keeps the rows with a positive quantity (bought_*)
};

const Side kPurchases{QStringLiteral("yprk"), QStringLiteral("入库数量"), QStringLiteral("purchase"), true};
const Side kSales{QStringLiteral("ypck"), QStringLiteral("出库数量"), QStringLiteral("sales"), false};

QString keysMatch(const QString &row)
{
    return QStringLiteral("商品大类 = %1.商品大类 AND 商品名称 = %1.商品名称 AND 商品规格 = %1.商品规格"
                          " AND 商品编码 = %1.商品编码").arg(row);
}

// What one row adds to (or takes from) each column: an expression of the
// column's present value, written %c, and the value a new row starts from.
struct Change {
    QString column;
    QString expression;
    QString start; // 0 for counts, NULL for sums
    QString of(const QString &current) const { return QString(expression).replace(QStringLiteral("%c"), current); }
};

QList<Change> changes(const Side &s, const QString &row, bool add)
{
    const QString op = add ? QStringLiteral("+") : QStringLiteral("-");
    const QString fn = add ? QStringLiteral("amount_add") : QStringLiteral("amount_sub");
    const QString q = row + QLatin1Char('.') + s.quantity;
    const QString a = row + QStringLiteral(".合计");
    const QString zero = QStringLiteral("0");
    const QString none = QStringLiteral("NULL");
    QList<Change> list{
        {s.prefix + QStringLiteral("_rows"), QStringLiteral("%c ") + op + QStringLiteral(" 1"), zero},
        {s.prefix + QStringLiteral("_quantity"), QStringLiteral("%1(%c, %2)").arg(fn, q), none},
        {s.prefix + QStringLiteral("_quantity_count"), QStringLiteral("%c %1 (%2 IS NOT NULL)").arg(op, q), zero},
        {s.prefix + QStringLiteral("_amount"), QStringLiteral("%1(%c, %2)").arg(fn, a), none},
        {s.prefix + QStringLiteral("_amount_count"), QStringLiteral("%c %1 (%2 IS NOT NULL)").arg(op, a), zero},
    };
    if (s.positiveRows)
        list << Change{QStringLiteral("bought_rows"), QStringLiteral("%c %1 iif(%2 > 0, 1, 0)").arg(op, q), zero}
             << Change{QStringLiteral("bought_quantity"), QStringLiteral("iif(%2 > 0, %1(%c, %2), %c)").arg(fn, q), none}
             << Change{QStringLiteral("bought_amount"), QStringLiteral("iif(%2 > 0, %1(%c, %3), %c)").arg(fn, q, a), none}
             << Change{QStringLiteral("bought_amount_count"),
                       QStringLiteral("%c %1 iif(%2 > 0 AND %3 IS NOT NULL, 1, 0)").arg(op, q, a), zero};
    return list;
}

QString setClause(const QList<Change> &list)
{
    QStringList set;
    for (const Change &c : list)
        set << c.column + QStringLiteral(" = ") + c.of(c.column);
    return set.join(QStringLiteral(", "));
}

// The UPDATE that takes one row's values away.
QString changeStatement(const Side &s, const QString &row, bool add)
{
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3;").arg(kTable, setClause(changes(s, row, add)), keysMatch(row));
}

// One statement: a new product's row, or the product's row changed.
QString addRow(const Side &s, const QString &row)
{
    const QList<Change> list = changes(s, row, true);
    QStringList columns{kKeys};
    QStringList values{QStringLiteral("%1.商品大类, %1.商品名称, %1.商品规格, %1.商品编码").arg(row)};
    for (const Change &c : list) {
        columns << c.column;
        values << c.of(c.start);
    }
    return QStringLiteral("INSERT OR IGNORE INTO %1(%2) VALUES(%3) ON CONFLICT(%4) DO UPDATE SET %5;")
        .arg(kTable, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), kKeys, setClause(list));
}

QString removeRow(const Side &s, const QString &row)
{
    return changeStatement(s, row, false)
        + QStringLiteral(" DELETE FROM %1 WHERE %2 AND purchase_rows = 0 AND sales_rows = 0;").arg(kTable, keysMatch(row));
}

QString triggerName(const Side &s, const char *event)
{
    return kTable + QLatin1Char('_') + s.table + QLatin1Char('_') + QLatin1String(event);
}

QStringList triggersOf(const Side &s)
{
    return {
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
            .arg(triggerName(s, "insert"), s.table, addRow(s, QStringLiteral("new"))),
        QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END")
            .arg(triggerName(s, "delete"), s.table, removeRow(s, QStringLiteral("old"))),
        // Only the columns the totals hold: a repayment's update costs nothing.
        QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2, %3, 合计 ON %4 BEGIN %5 %6 END")
            .arg(triggerName(s, "update"), kKeys, s.quantity, s.table, removeRow(s, QStringLiteral("old")),
                 addRow(s, QStringLiteral("new"))),
    };
}

// Sums of one movement table per product, in the table's own columns.
QString sideSums(const Side &s, bool first)
{
    const QString zero = QStringLiteral("0, NULL, 0, NULL, 0");
    const QString own = QStringLiteral("count(*), amount_sum_text(%1), count(%1), amount_sum_text(合计), count(合计)")
                            .arg(s.quantity);
    const QString bought = s.positiveRows
        ? QStringLiteral("count(iif(%1 > 0, 1, NULL)), amount_sum_text(iif(%1 > 0, %1, NULL)), "
                         "amount_sum_text(iif(%1 > 0, 合计, NULL)), count(iif(%1 > 0, 合计, NULL))").arg(s.quantity)
        : QStringLiteral("0, NULL, NULL, 0");
    const QString columns = first ? own + QStringLiteral(", ") + zero : zero + QStringLiteral(", ") + own;
    return QStringLiteral("SELECT %1, %2, %3 FROM %4 GROUP BY %1").arg(kKeys, columns, bought, s.table);
}

const QString kColumns = QStringLiteral(
    "purchase_rows, purchase_quantity, purchase_quantity_count, purchase_amount, purchase_amount_count, "
    "sales_rows, sales_quantity, sales_quantity_count, sales_amount, sales_amount_count, "
    "bought_rows, bought_quantity, bought_amount, bought_amount_count");

void fill(QSqlDatabase db)
{
    // yprk first: the union's key columns compare as yprk's do.
    Sql::exec(db, QStringLiteral(
        "WITH m(%2, pr, pq, pqn, pa, pan, sr, sq, sqn, sa, san, br, bq, ba, ban) AS (%4 UNION ALL %5) "
        "INSERT INTO %1(%2, %3) SELECT %2, sum(pr), amount_sum_text(pq), sum(pqn), amount_sum_text(pa), sum(pan), "
        "sum(sr), amount_sum_text(sq), sum(sqn), amount_sum_text(sa), sum(san), "
        "sum(br), amount_sum_text(bq), amount_sum_text(ba), sum(ban) FROM m "
        "WHERE 商品大类 IS NOT NULL AND 商品名称 IS NOT NULL AND 商品规格 IS NOT NULL AND 商品编码 IS NOT NULL "
        "GROUP BY %2").arg(kTable, kKeys, kColumns, sideSums(kPurchases, true), sideSums(kSales, false)));
}

// Where the new rows' sums per product are gathered before they are added to
// the table: each product's row in the table is then changed once, however
// many new rows it has.
const QString kNewSums = QStringLiteral("temp.product_totals_new_rows");

// The columns of one side's sums: what the rows give, and how two sums of the
// same product are added (the same functions, null and positive-row rules as
// the insert trigger).
struct SumColumns {
    QStringList columns, values, set;
};

SumColumns sumColumns(const Side &s)
{
    SumColumns c;
    const auto count = [&](const QString &column, const QString &value) {
        c.columns << column;
        c.values << value;
        c.set << QStringLiteral("%1 = %1 + excluded.%1").arg(column);
    };
    const auto sum = [&](const QString &column, const QString &value) {
        c.columns << column;
        c.values << QStringLiteral("amount_sum_text(%1)").arg(value);
        c.set << QStringLiteral("%1 = amount_add(%1, excluded.%1)").arg(column);
    };
    const QString q = s.quantity;
    count(s.prefix + QStringLiteral("_rows"), QStringLiteral("count(*)"));
    sum(s.prefix + QStringLiteral("_quantity"), q);
    count(s.prefix + QStringLiteral("_quantity_count"), QStringLiteral("count(%1)").arg(q));
    sum(s.prefix + QStringLiteral("_amount"), QStringLiteral("合计"));
    count(s.prefix + QStringLiteral("_amount_count"), QStringLiteral("count(合计)"));
    if (s.positiveRows) {
        count(QStringLiteral("bought_rows"), QStringLiteral("count(iif(%1 > 0, 1, NULL))").arg(q));
        sum(QStringLiteral("bought_quantity"), QStringLiteral("iif(%1 > 0, %1, NULL)").arg(q));
        sum(QStringLiteral("bought_amount"), QStringLiteral("iif(%1 > 0, 合计, NULL)").arg(q));
        count(QStringLiteral("bought_amount_count"), QStringLiteral("count(iif(%1 > 0, 合计, NULL))").arg(q));
    }
    return c;
}

// The gathering table: one row per product key as the movement tables compare them.
QString createNewSums(const Side &s)
{
    QStringList columns;
    for (const QString &key : kKeys.split(QStringLiteral(", ")))
        columns << key + QStringLiteral(" COLLATE NOCASE");
    columns << sumColumns(s).columns;
    return QStringLiteral("CREATE TABLE %1(%2, UNIQUE(%3))").arg(kNewSums, columns.join(QStringLiteral(", ")), kKeys);
}

// The sums of one side's rows in a rowid range per product, added to the gathering table.
QString gatherNewRows(const Side &s)
{
    const SumColumns c = sumColumns(s);
    // NOT INDEXED: the new rows are a rowid range at the table's end.
    return QStringLiteral("INSERT INTO %1(%2, %3) SELECT %2, %4 FROM %5 NOT INDEXED WHERE rowid > ? AND rowid <= ? "
                          "AND 商品大类 IS NOT NULL AND 商品名称 IS NOT NULL AND 商品规格 IS NOT NULL "
                          "AND 商品编码 IS NOT NULL GROUP BY %2 ON CONFLICT(%2) DO UPDATE SET %6")
        .arg(kNewSums, kKeys, c.columns.join(QStringLiteral(", ")), c.values.join(QStringLiteral(", ")), s.table,
             c.set.join(QStringLiteral(", ")));
}

// The gathered sums of a rowid range of the gathering table, added to the table.
QString addGathered(const Side &s)
{
    const SumColumns c = sumColumns(s);
    return QStringLiteral("INSERT INTO %1(%2, %3) SELECT %2, %3 FROM %4 WHERE rowid > ? AND rowid <= ? "
                          "ON CONFLICT(%2) DO UPDATE SET %5")
        .arg(kTable, kKeys, c.columns.join(QStringLiteral(", ")), kNewSums, c.set.join(QStringLiteral(", ")));
}

QString storedSql(QSqlDatabase db, const QString &type, const QString &name)
{
    return Sql::scalar(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = ? AND name = ?"), {type, name})
        .toString();
}

void drop(QSqlDatabase db)
{
    Sql::Rows q = Sql::run(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name IN "
                                              "('yprk', 'ypck', ?) COLLATE NOCASE AND name LIKE ? ESCAPE '\\'"),
                           {kTable, Sql::escapeLike(kTable) + QLatin1Char('%')});
    QStringList triggers;
    while (q.next())
        triggers << q.value(0).toString();
    for (const QString &name : triggers)
        Sql::exec(db, QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
    Sql::exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(kTable));
}

}

QString createTable()
{
    const QString key = QStringLiteral("varchar(30) NOT NULL COLLATE NOCASE");
    return QStringLiteral("CREATE TABLE %1(商品大类 %2, 商品名称 %2, 商品规格 %2, 商品编码 %2, "
                          "purchase_rows INTEGER NOT NULL DEFAULT 0, purchase_quantity TEXT, "
                          "purchase_quantity_count INTEGER NOT NULL DEFAULT 0, purchase_amount TEXT, "
                          "purchase_amount_count INTEGER NOT NULL DEFAULT 0, "
                          "bought_rows INTEGER NOT NULL DEFAULT 0, bought_quantity TEXT, bought_amount TEXT, "
                          "bought_amount_count INTEGER NOT NULL DEFAULT 0, "
                          "sales_rows INTEGER NOT NULL DEFAULT 0, sales_quantity TEXT, "
                          "sales_quantity_count INTEGER NOT NULL DEFAULT 0, sales_amount TEXT, "
                          "sales_amount_count INTEGER NOT NULL DEFAULT 0, "
                          "PRIMARY KEY(%3)) WITHOUT ROWID")
        .arg(kTable, key, kKeys);
}

QStringList createTriggers()
{
    return triggersOf(kPurchases) + triggersOf(kSales);
}

QStringList triggerNames()
{
    QStringList names;
    for (const Side *s : {&kPurchases, &kSales})
        for (const char *event : {"insert", "delete", "update"})
            names << triggerName(*s, event);
    return names;
}

void create(QSqlDatabase db)
{
    Sql::exec(db, createTable());
    for (const QString &trigger : createTriggers())
        Sql::exec(db, trigger);
}

void dropChangedTriggers(QSqlDatabase db)
{
    const QStringList names = triggerNames();
    const QStringList statements = createTriggers();
    for (int i = 0; i < names.size(); ++i) {
        const QString stored = storedSql(db, QStringLiteral("trigger"), names.at(i));
        if (!stored.isEmpty() && stored != statements.at(i))
            Sql::exec(db, QStringLiteral("DROP TRIGGER \"%1\"").arg(names.at(i)));
    }
}

bool isCurrent(QSqlDatabase db)
{
    if (storedSql(db, QStringLiteral("table"), kTable) != createTable())
        return false;
    const QStringList names = triggerNames();
    const QStringList statements = createTriggers();
    for (int i = 0; i < names.size(); ++i)
        if (storedSql(db, QStringLiteral("trigger"), names.at(i)) != statements.at(i))
            return false;
    // Rows written while the triggers were missing (or by a program that
    // dropped them) show in the counts; an index of each table answers them.
    Sql::Rows q = Sql::run(db, QStringLiteral("SELECT (SELECT count(*) FROM yprk) = (SELECT total(purchase_rows) FROM %1)"
                                              " AND (SELECT count(*) FROM ypck) = (SELECT total(sales_rows) FROM %1)")
                                   .arg(kTable));
    return q.next() && q.value(0).toBool();
}

void ensureCurrent(QSqlDatabase db, const LongStepNotice &notice)
{
    if (isCurrent(db))
        return;
    const std::shared_ptr<void> shown = notice ? notice() : nullptr;
    drop(db);
    create(db);
    fill(db);
}

struct BulkInsert::State {
    QSqlDatabase db;
    const Side *side = nullptr; // null: the trigger was left in place
    qint64 lastRowBefore = 0;
    QString trigger;
};

BulkInsert::BulkInsert(QSqlDatabase db, const QString &table) : m_state(std::make_unique<State>())
{
    m_state->db = db;
    for (const Side *s : {&kPurchases, &kSales}) {
        if (table.compare(s->table, Qt::CaseInsensitive) != 0)
            continue;
        const QString name = triggerName(*s, "insert");
        const QString statement = triggersOf(*s).at(0);
        if (storedSql(db, QStringLiteral("trigger"), name) != statement)
            return; // not ours: whoever fixes it at the next open rebuilds the sums
        const qint64 last = Sql::scalar(db, QStringLiteral("SELECT max(rowid) FROM %1").arg(s->table)).toLongLong();
        // At the largest rowid new rows take free ones below it: no range to sum.
        if (last == std::numeric_limits<qint64>::max())
            return;
        Sql::exec(db, QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
        m_state->side = s;
        m_state->lastRowBefore = last;
        m_state->trigger = statement;
    }
}

BulkInsert::~BulkInsert()
{
    // Not finished: the caller's rollback brings the trigger back; made again
    // here in case the rows are kept all the same (the next open then finds
    // the counts wrong and rebuilds the sums).
    if (!m_state->side)
        return;
    try {
        Sql::exec(m_state->db, m_state->trigger);
    } catch (const Sql::Error &) {
    }
}

void BulkInsert::finish(const std::function<void()> &betweenParts, qint64 rowsPerPart, qint64 productsPerPart)
{
    if (!m_state->side)
        return;
    const Side &side = *m_state->side;
    QSqlDatabase db = m_state->db;
    // In parts, so that a window can be painted between them: the new rows'
    // sums gathered per product, then added to the table one product once.
    auto partDone = [&] {
        if (betweenParts)
            betweenParts();
    };
    const qint64 last = Sql::scalar(db, QStringLiteral("SELECT max(rowid) FROM %1").arg(side.table)).toLongLong();
    Sql::exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(kNewSums));
    Sql::exec(db, createNewSums(side));
    const QString gather = gatherNewRows(side);
    for (qint64 from = m_state->lastRowBefore; from < last; from += std::min(rowsPerPart, last - from)) {
        Sql::exec(db, gather, {from, from + std::min(rowsPerPart, last - from)});
        partDone();
    }
    const QString add = addGathered(side);
    const qint64 products = Sql::scalar(db, QStringLiteral("SELECT max(rowid) FROM %1").arg(kNewSums)).toLongLong();
    for (qint64 from = 0; from < products; from += productsPerPart) {
        Sql::exec(db, add, {from, from + productsPerPart});
        partDone();
    }
    Sql::exec(db, QStringLiteral("DROP TABLE %1").arg(kNewSums));
    Sql::exec(db, m_state->trigger);
    m_state->side = nullptr;
}

}
