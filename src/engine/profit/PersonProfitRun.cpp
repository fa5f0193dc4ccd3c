#include "PersonProfitRun.h"

#include "Amount.h"
#include "GridSqlite.h"
#include "Sql.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

int g_runs = 0;

// A number as SQLite holds it: INTEGER, FLOAT or NULL.
struct Number
{
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;

    bool isNull() const { return type == SQLITE_NULL; }
    double toReal() const { return type == SQLITE_INTEGER ? double(integer) : real; }
};

Number realNumber(double value)
{
    // SQLite turns a NaN result into NULL.
    return std::isnan(value) ? Number{} : Number{SQLITE_FLOAT, 0, value};
}

// SQLite's own arithmetic: integers stay integers unless they overflow.
Number multiply(const Number &a, const Number &b)
{
    if (a.isNull() || b.isNull())
        return {};
    qint64 product = 0;
    if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER && !__builtin_mul_overflow(a.integer, b.integer, &product))
        return {SQLITE_INTEGER, product, 0};
    return realNumber(a.toReal() * b.toReal());
}

Number subtract(const Number &a, const Number &b)
{
    if (a.isNull() || b.isNull())
        return {};
    qint64 difference = 0;
    if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER
        && !__builtin_sub_overflow(a.integer, b.integer, &difference))
        return {SQLITE_INTEGER, difference, 0};
    return realNumber(a.toReal() - b.toReal());
}

// As amount_sum steps: nulls passed over.
void add(AmountSum &sum, const Number &n)
{
    if (n.type == SQLITE_INTEGER)
        sum.add(n.integer);
    else if (n.type == SQLITE_FLOAT)
        sum.add(n.real);
}

QVariant result(const AmountSum &sum)
{
    return sum.isEmpty() ? QVariant() : QVariant(sum.total().toDouble());
}

// Thrown when a value is of a kind the pass does not copy SQLite's handling
// of (text in a number column, a number or blob in a text column): the
// grouping statement then does the work.
struct NotPlain
{
};

Number numberAt(const GridSqliteStatement &s, int column)
{
    switch (s.type(column)) {
    case SQLITE_INTEGER:
        return {SQLITE_INTEGER, s.integer(column), 0};
    case SQLITE_FLOAT:
        return realNumber(s.number(column));
    case SQLITE_NULL:
        return {};
    default:
        throw NotPlain{};
    }
}

// Appends a text column folded as NOCASE compares (ASCII letters only), with
// its length first so that no two key lists run together. False for null.
bool appendFolded(QByteArray &key, const GridSqliteStatement &s, int column)
{
    const int type = s.type(column);
    if (type == SQLITE_NULL)
        return false;
    if (type != SQLITE_TEXT)
        throw NotPlain{};
    const QByteArrayView text = s.utf8(column);
    const qsizetype length = text.size();
    const qsizetype at = key.size();
    key.resize(at + qsizetype(sizeof length) + length);
    char *out = key.data() + at;
    std::memcpy(out, &length, sizeof length);
    out += sizeof length;
    for (char c : text)
        *out++ = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
    return true;
}

bool productKey(QByteArray &key, const GridSqliteStatement &s, int first)
{
    key.resize(0);
    for (int c = first; c < first + 4; ++c)
        if (!appendFolded(key, s, c))
            return false;
    return true;
}

struct PersonTotals
{
    QVariant person;
    AmountSum quantity;
    AmountSum amount;
    AmountSum cost;
    AmountSum profit;
};

// The per-person sums of the request's sales in one pass over the rows, each
// costed through a hash of the cost table, in SQLite's arithmetic and the
// amount_sum addition: what personTotals() gives, without a join per row.
std::vector<std::unique_ptr<PersonTotals>> addUp(const PersonProfitQuery::Request &request, const QString &costTable)
{
    const QSqlDatabase db = Sql::connection();
    QHash<QByteArray, Number> costs;
    QByteArray key;
    {
        GridSqliteStatement s(db, QStringLiteral("select 商品大类, 商品名称, 商品规格, 商品编码, 单件成本 from %1").arg(costTable));
        while (s.next()) {
            if (!productKey(key, s, 0))
                continue; // joins no sale
            if (costs.contains(key))
                throw NotPlain{}; // a sale would join twice
            costs.insert(key, numberAt(s, 4));
        }
    }

    std::vector<std::unique_ptr<PersonTotals>> totals;
    QHash<QByteArray, qsizetype> people;
    int nullPerson = -1;
    QByteArray personKey;
    const SqlCondition sales = PersonProfitQuery::salesRows(request);
    GridSqliteStatement s(db, sales.sql, sales.binds);
    while (s.next()) {
        PersonTotals *t = nullptr;
        personKey.resize(0);
        if (appendFolded(personKey, s, 0)) {
            auto found = people.constFind(personKey);
            if (found == people.constEnd()) {
                totals.push_back(std::make_unique<PersonTotals>());
                totals.back()->person = QString::fromUtf8(s.utf8(0));
                found = people.insert(personKey, qsizetype(totals.size()) - 1);
            }
            t = totals[size_t(*found)].get();
        } else {
            if (nullPerson < 0) {
                totals.push_back(std::make_unique<PersonTotals>());
                nullPerson = int(totals.size()) - 1;
            }
            t = totals[size_t(nullPerson)].get();
        }
        const Number quantity = numberAt(s, 5);
        const Number amount = numberAt(s, 6);
        Number unitCost;
        if (productKey(key, s, 1))
            unitCost = costs.value(key);
        const Number cost = multiply(quantity, unitCost);
        add(t->quantity, quantity);
        add(t->amount, amount);
        add(t->cost, cost);
        add(t->profit, subtract(amount, cost));
    }
    return totals;
}

}

PersonProfitRun::PersonProfitRun(const PersonProfitQuery::Request &request)
    : m_request(request)
    , m_table(QStringLiteral("temp.profit_unit_cost_%1").arg(++g_runs))
    , m_totals(QStringLiteral("temp.profit_person_totals_%1").arg(g_runs))
{
    try {
        // Keys without a type (values kept as computed) and with the collation
        // of the movement columns, so the join and its index compare as the
        // sales columns do.
        Sql::exec(QStringLiteral("CREATE TEMP TABLE %1(商品大类 COLLATE NOCASE, 商品名称 COLLATE NOCASE,"
                                 " 商品规格 COLLATE NOCASE, 商品编码 COLLATE NOCASE, 单件成本)")
                      .arg(m_table));
        const SqlCondition costs = PersonProfitQuery::unitCosts(request);
        Sql::exec(QStringLiteral("INSERT INTO %1 ").arg(m_table) + costs.sql, costs.binds);
        Sql::exec(QStringLiteral("CREATE INDEX %1_keys ON %2(商品大类, 商品名称, 商品规格, 商品编码)")
                      .arg(m_table, m_table.mid(5)));
        Sql::exec(QStringLiteral("CREATE TEMP TABLE %1(人 COLLATE NOCASE, 数量, 金额, 成本, 利润)").arg(m_totals));
        fillTotals();
    } catch (...) {
        dropTables();
        throw;
    }
}

PersonProfitRun::~PersonProfitRun()
{
    dropTables();
}

void PersonProfitRun::dropTables()
{
    for (const QString &table : {m_totals, m_table}) {
        try {
            Sql::exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
        } catch (const Sql::Error &) {
            // The connection is gone or read-only: the table goes with it.
        }
    }
}

void PersonProfitRun::fillTotals()
{
    const QString insert = QStringLiteral("INSERT INTO %1(人, 数量, 金额, 成本, 利润) ").arg(m_totals);
    std::vector<std::unique_ptr<PersonTotals>> totals;
    try {
        totals = addUp(m_request, m_table);
    } catch (const NotPlain &) {
        const SqlCondition grouped = PersonProfitQuery::personTotals(m_request, m_table);
        Sql::exec(insert + grouped.sql, grouped.binds);
        return;
    }
    Sql::Transaction transaction;
    QSqlQuery q(Sql::connection());
    if (!q.prepare(insert + QStringLiteral("VALUES(?, ?, ?, ?, ?)")))
        throw Sql::Error(q.lastError().text(), q.lastQuery());
    for (const auto &t : totals) {
        const QVariantList values{t->person, result(t->quantity), result(t->amount), result(t->cost),
                                  result(t->profit)};
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            throw Sql::Error(q.lastError().text(), q.lastQuery());
    }
    transaction.commit();
}

SqlCondition PersonProfitRun::master() const
{
    return PersonProfitQuery::master(m_request, m_totals);
}

SqlCondition PersonProfitRun::detail() const
{
    return PersonProfitQuery::detail(m_request, m_table);
}

SqlCondition PersonProfitRun::detailOf(const QVariant &person) const
{
    return PersonProfitQuery::detailOf(m_request, m_table, person);
}
