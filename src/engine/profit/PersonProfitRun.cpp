#include "PersonProfitRun.h"

#include "Amount.h"
#include "ByteKeyIndex.h"
#include "GridSqlite.h"
#include "NumberText.h"
#include "Sql.h"
#include "SqliteNumber.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <cstring>
#include <algorithm>
#include <deque>
#include <memory>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace {

int g_runs = 0;

using Number = SqliteNumber;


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
        return Number::ofInteger(s.integer(column));
    case SQLITE_FLOAT:
        return Number::ofReal(s.number(column));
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

void insertTotals(const QString &table, const std::vector<std::unique_ptr<PersonTotals>> &totals)
{
    QSqlQuery q(Sql::connection());
    if (!q.prepare(QStringLiteral("INSERT INTO %1(人, 数量, 金额, 成本, 利润) VALUES(?, ?, ?, ?, ?)").arg(table)))
        throw Sql::Error(q.lastError().text(), q.lastQuery());
    for (const auto &t : totals) {
        const QVariantList values{t->person, result(t->quantity), result(t->amount), result(t->cost),
                                  result(t->profit)};
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            throw Sql::Error(q.lastError().text(), q.lastQuery());
    }
}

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
        const Number cost = quantity.times(unitCost);
        quantity.addTo(t->quantity);
        amount.addTo(t->amount);
        cost.addTo(t->cost);
        amount.minus(cost).addTo(t->profit);
    }
    return totals;
}


// ---- the whole run in one pass over each table, for runs without product
// boxes (the shortcuts among them): the unit cost of every product sold as
// UnitCostQuery's chain gives it at the profit pages' rounding, then the sums
// per person over the stored sales.

Number sumValue(const AmountSum &sum)
{
    return sum.isEmpty() ? Number{} : Number::ofReal(sum.total().toDouble());
}

struct ProductSums
{
    QString keys[4]; // as first read: the join compares without regard to case
    AmountSum allQuantity, allAmount;       // every purchase
    AmountSum periodQuantity, periodAmount; // purchases in the period
    AmountSum endQuantity, endAmount;       // purchases up to the period's end
    AmountSum positiveQuantity, positiveAmount; // purchase rows with a quantity above 0
    AmountSum soldQuantity;                 // the run's sales (the chain reads no sales amount)
    bool sold = false;
    Number unitCost;

    void computeUnitCost()
    {
        // Each sum is worked out only when the chain reaches it.
        const Number s1 = sumValue(soldQuantity);
        const Number q1 = sumValue(periodQuantity);
        if (!(q1.isNull() || q1.isZero() || q1.lessThan(s1))) {
            unitCost = sumValue(periodAmount).dividedBy(q1);
            return;
        }
        const Number q2 = sumValue(endQuantity);
        if (!(q2.isNull() || q2.isZero() || q2.lessThan(s1))) {
            unitCost = sumValue(endAmount).dividedBy(q2);
            return;
        }
        Number all = sumValue(allQuantity);
        if (!all.isNull())
            all = Number::ofReal(NumberText::roundHalfEven(all.real, 4));
        if (!(all.isNull() || all.isZero())) {
            unitCost = sumValue(allAmount).dividedBy(all);
            return;
        }
        const Number q3 = sumValue(positiveQuantity);
        unitCost = q3.isNull() || q3.isZero() ? Number::ofInteger(0) : sumValue(positiveAmount).dividedBy(q3);
    }
};

// A sale as the second half of the run needs it, in 32 bytes (a million
// sales are held at once).
class Sale
{
public:
    Sale(int person, int product, const Number &quantity, const Number &amount)
        : m_person(person), m_product(product), m_quantityType(quint8(quantity.type)),
          m_amountType(quint8(amount.type)), m_quantity(payload(quantity)), m_amount(payload(amount))
    {
    }
    int person() const { return m_person; }
    int product() const { return m_product; }
    Number quantity() const { return number(m_quantityType, m_quantity); }
    Number amount() const { return number(m_amountType, m_amount); }

private:
    union Payload {
        qint64 integer;
        double real;
    };
    static Payload payload(const Number &n)
    {
        Payload p;
        if (n.type == Number::Real)
            p.real = n.real;
        else
            p.integer = n.integer;
        return p;
    }
    static Number number(quint8 type, Payload p)
    {
        Number n;
        n.type = Number::Type(type);
        if (n.type == Number::Real)
            n.real = p.real;
        else
            n.integer = p.integer;
        return n;
    }
    int m_person;
    int m_product;
    quint8 m_quantityType;
    quint8 m_amountType;
    Payload m_quantity;
    Payload m_amount;
};
// In blocks, so that a growing list is never copied whole.
static_assert(sizeof(Sale) == 32);
using Sales = std::deque<Sale>;

struct PersonSums
{
    AmountSum quantity, amount, cost, profit;
};

void addUpPart(Sales::const_iterator first, Sales::const_iterator last, const std::vector<Number> &unitCosts,
               std::vector<PersonSums> &sums)
{
    for (auto sale = first; sale != last; ++sale) {
        PersonSums &t = sums[size_t(sale->person())];
        const Number quantity = sale->quantity();
        const Number amount = sale->amount();
        const Number cost = quantity.times(unitCosts[size_t(sale->product())]);
        quantity.addTo(t.quantity);
        amount.addTo(t.amount);
        cost.addTo(t.cost);
        amount.minus(cost).addTo(t.profit);
    }
}

void addPart(AmountSum &into, const AmountSum &part)
{
    if (!part.isEmpty())
        into.add(part.total());
}

// Each sale's cost and profit added to its person's sums. The sums are exact,
// so parts of the sales may be added up side by side and their totals then
// added: the result is the same as adding one sale after another.
void addUpSales(const Sales &sales, const std::vector<Number> &unitCosts,
                std::vector<std::unique_ptr<PersonTotals>> &totals)
{
    // Split also for a few sales, so that every run goes the same way.
    const size_t parts = std::clamp<size_t>(std::min<size_t>(std::thread::hardware_concurrency(), sales.size()), 1, 4);
    std::vector<std::vector<PersonSums>> sums(parts);
    for (auto &s : sums)
        s.resize(totals.size());
    const size_t step = (sales.size() + parts - 1) / parts;
    auto partRange = [&](size_t part) {
        const size_t from = std::min(sales.size(), part * step);
        const size_t to = std::min(sales.size(), from + step);
        return std::pair{sales.begin() + qsizetype(from), sales.begin() + qsizetype(to)};
    };
    std::vector<std::thread> helpers;
    for (size_t part = 1; part < parts; ++part)
        helpers.emplace_back([&, part] {
            const auto [first, last] = partRange(part);
            addUpPart(first, last, unitCosts, sums[part]);
        });
    const auto [first, last] = partRange(0);
    addUpPart(first, last, unitCosts, sums[0]);
    for (std::thread &helper : helpers)
        helper.join();
    for (size_t person = 0; person < totals.size(); ++person) {
        PersonTotals &t = *totals[person];
        for (const auto &part : sums) {
            const PersonSums &p = part[person];
            addPart(t.quantity, p.quantity);
            addPart(t.amount, p.amount);
            addPart(t.cost, p.cost);
            addPart(t.profit, p.profit);
        }
    }
}

bool hasProductBoxes(const PersonProfitQuery::Request &r)
{
    return !(r.productClass.trimmed().isEmpty() && r.productName.trimmed().isEmpty()
             && r.productSpec.trimmed().isEmpty() && r.productCode.trimmed().isEmpty());
}

// "(1=1 and ...)": a period condition as a value of the row.
SqlCondition asValue(const SqlCondition &condition)
{
    return SqlCondition{QStringLiteral("(1=1"), {}} + condition + SqlCondition{QStringLiteral(")"), {}};
}

}

void PersonProfitRun::computeInOnePass()
{
    const QSqlDatabase db = Sql::connection();
    std::vector<std::unique_ptr<ProductSums>> products;
    ByteKeyIndex productIndex;
    QByteArray key;
    auto productOf = [&](const GridSqliteStatement &s, int first) -> int {
        if (!productKey(key, s, first))
            throw NotPlain{};
        bool added = false;
        const int index = productIndex.indexOf(key, &added);
        if (added) {
            auto p = std::make_unique<ProductSums>();
            for (int c = 0; c < 4; ++c)
                p->keys[c] = QString::fromUtf8(s.utf8(first + c));
            products.push_back(std::move(p));
        }
        return index;
    };

    {
        SqlCondition purchases{QStringLiteral("select 商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 合计, "), {}};
        purchases += asValue(PeriodCondition(m_request.period, QStringLiteral("入库日期")));
        purchases += QStringLiteral(", ");
        purchases += asValue(PeriodEndCondition(m_request.period, QStringLiteral("入库日期")));
        purchases += QStringLiteral(" from yprk");
        GridSqliteStatement s(db, purchases.sql, purchases.binds);
        while (s.next()) {
            ProductSums &p = *products[size_t(productOf(s, 0))];
            const Number q = numberAt(s, 4);
            const Number t = numberAt(s, 5);
            q.addTo(p.allQuantity);
            t.addTo(p.allAmount);
            if (s.integer(6) != 0) {
                q.addTo(p.periodQuantity);
                t.addTo(p.periodAmount);
            }
            if (s.integer(7) != 0) {
                q.addTo(p.endQuantity);
                t.addTo(p.endAmount);
            }
            if (!q.isNull() && q.toReal() > 0) {
                q.addTo(p.positiveQuantity);
                t.addTo(p.positiveAmount);
            }
        }
    }

    std::vector<std::unique_ptr<PersonTotals>> totals;
    ByteKeyIndex people; // a null person is the empty key (a text's key holds its length)
    QByteArray personKey;
    Sales sales;
    {
        const SqlCondition rows = PersonProfitQuery::salesRows(m_request);
        GridSqliteStatement s(db, rows.sql, rows.binds);
        while (s.next()) {
            personKey.resize(0);
            const bool named = appendFolded(personKey, s, 0);
            bool added = false;
            const int person = people.indexOf(personKey, &added);
            if (added) {
                totals.push_back(std::make_unique<PersonTotals>());
                if (named)
                    totals.back()->person = QString::fromUtf8(s.utf8(0));
            }
            const int product = productOf(s, 1);
            const Number quantity = numberAt(s, 5);
            ProductSums &p = *products[size_t(product)];
            p.sold = true;
            quantity.addTo(p.soldQuantity);
            sales.emplace_back(person, product, quantity, numberAt(s, 6));
        }
    }

    Sql::Transaction transaction;
    QSqlQuery insertCost(db);
    if (!insertCost.prepare(QStringLiteral("INSERT INTO %1 VALUES(?, ?, ?, ?, ?)").arg(m_table)))
        throw Sql::Error(insertCost.lastError().text(), insertCost.lastQuery());
    for (const auto &p : products) {
        if (!p->sold)
            continue; // no sale of the run joins it
        p->computeUnitCost();
        for (int c = 0; c < 4; ++c)
            insertCost.bindValue(c, p->keys[c]);
        const Number &u = p->unitCost;
        insertCost.bindValue(4, u.type == Number::Integer ? QVariant(qlonglong(u.integer))
                                    : u.type == Number::Real ? QVariant(u.real) : QVariant());
        if (!insertCost.exec())
            throw Sql::Error(insertCost.lastError().text(), insertCost.lastQuery());
    }
    // The costs side by side: the loop below reads one per sale.
    std::vector<Number> unitCosts(products.size());
    for (size_t i = 0; i < products.size(); ++i)
        unitCosts[i] = products[i]->unitCost;
    addUpSales(sales, unitCosts, totals);
    insertTotals(m_totals, totals);
    transaction.commit();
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
        Sql::exec(QStringLiteral("CREATE TEMP TABLE %1(人 COLLATE NOCASE, 数量, 金额, 成本, 利润)").arg(m_totals));
        bool done = false;
        if (!hasProductBoxes(request)) {
            try {
                computeInOnePass();
                done = true;
            } catch (const NotPlain &) {
                Sql::exec(QStringLiteral("DELETE FROM %1").arg(m_table));
                Sql::exec(QStringLiteral("DELETE FROM %1").arg(m_totals));
            }
        }
        if (!done) {
            const SqlCondition costs = PersonProfitQuery::unitCosts(request);
            Sql::exec(QStringLiteral("INSERT INTO %1 ").arg(m_table) + costs.sql, costs.binds);
        }
        Sql::exec(QStringLiteral("CREATE INDEX %1_keys ON %2(商品大类, 商品名称, 商品规格, 商品编码)")
                      .arg(m_table, m_table.mid(5)));
        if (!done)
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
    std::vector<std::unique_ptr<PersonTotals>> totals;
    try {
        totals = addUp(m_request, m_table);
    } catch (const NotPlain &) {
        const SqlCondition grouped = PersonProfitQuery::personTotals(m_request, m_table);
        Sql::exec(QStringLiteral("INSERT INTO %1(人, 数量, 金额, 成本, 利润) ").arg(m_totals) + grouped.sql, grouped.binds);
        return;
    }
    Sql::Transaction transaction;
    insertTotals(m_totals, totals);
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
