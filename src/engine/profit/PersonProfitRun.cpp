#include "PersonProfitRun.h"

#include "Amount.h"
#include "ByteKeyIndex.h"
#include "GridSqlite.h"
#include "NumberText.h"
#include "ReadConnections.h"
#include "SettingsKeys.h"
#include "Sql.h"
#include "SqliteNumber.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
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

// A person's key as appendFolded makes it from the column.
QByteArray personKeyOf(const QVariant &person)
{
    QByteArray key;
    if (person.isNull())
        return key;
    const QByteArray text = person.toString().toUtf8();
    const qsizetype length = text.size();
    key.append(reinterpret_cast<const char *>(&length), sizeof length);
    for (char c : text)
        key.append(c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c);
    return key;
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
    return sum.isEmpty() ? Number{} : Number::ofReal(sum.toDouble());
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

// A sale's cost and profit added to its person's sums.
void addSale(PersonSums &t, const Number &quantity, const Number &amount, const Number &unitCost)
{
    const Number cost = quantity.times(unitCost);
    quantity.addTo(t.quantity);
    amount.addTo(t.amount);
    cost.addTo(t.cost);
    amount.minus(cost).addTo(t.profit);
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

// The products one part of a table's rows names, numbered in the part's own
// order, each with what the part adds up for it.
struct PartProducts
{
    ByteKeyIndex index;
    std::vector<QByteArray> keys; // folded, as the index holds them
    std::vector<std::unique_ptr<ProductSums>> sums;

    ProductSums &of(const GridSqliteStatement &s, int first, QByteArray &key)
    {
        if (!productKey(key, s, first))
            throw NotPlain{};
        bool added = false;
        const int at = index.indexOf(key, &added);
        if (added) {
            auto p = std::make_unique<ProductSums>();
            for (int c = 0; c < 4; ++c)
                p->keys[c] = QString::fromUtf8(s.utf8(first + c));
            sums.push_back(std::move(p));
            keys.push_back(key);
        }
        m_last = at;
        return *sums[size_t(at)];
    }
    int last() const { return m_last; }

private:
    int m_last = -1;
};

// The people one part of the sales names, numbered in the part's own order,
// with their sums: the two debt columns as a list of the person's sales adds
// them up, the others as the run costs the sales.
struct PartPeople
{
    ByteKeyIndex index;
    std::vector<QByteArray> keys;
    std::vector<QVariant> names; // as first read
    std::vector<AmountSum> paid, owed;
    std::vector<PersonSums> sums;

    // The person of the statement's row (column 0; 已付金额 and 欠款金额 at 7
    // and 8), whose debt columns are added.
    int of(const GridSqliteStatement &s)
    {
        m_key.resize(0);
        const bool named = appendFolded(m_key, s, 0);
        bool added = false;
        const int at = index.indexOf(m_key, &added);
        if (added) {
            keys.push_back(m_key);
            names.push_back(named ? QVariant(QString::fromUtf8(s.utf8(0))) : QVariant());
            paid.emplace_back();
            owed.emplace_back();
            sums.emplace_back();
        }
        paid[size_t(at)].add(s.number(7));
        owed[size_t(at)].add(s.number(8));
        return at;
    }

private:
    QByteArray m_key;
};

// What one part of the sales reads when its costs are not known yet.
struct SalesPart
{
    PartProducts products;
    PartPeople people;
    Sales sales;
};

// The rows of a table split into `parts` runs of row numbers, for
// ReadConnections::runParts: " and <alias>.rowid between ? and ?" for each part.
std::vector<SqlCondition> rowRanges(const QString &table, const QString &alias, int parts)
{
    const QSqlDatabase db = Sql::connection();
    // Apart, so that each is one step down the table's tree (together they
    // would read every row).
    GridSqliteStatement bounds(db, QStringLiteral("select (select min(rowid) from %1), (select max(rowid) from %1)").arg(table));
    if (!bounds.next() || bounds.type(0) == SQLITE_NULL)
        return {};
    const qint64 low = bounds.integer(0);
    const qint64 high = bounds.integer(1);
    __extension__ using Wide = __int128;
    const Wide span = Wide(high) - Wide(low) + 1;
    std::vector<SqlCondition> ranges;
    for (int part = 0; part < parts; ++part) {
        const qint64 from = qint64(Wide(low) + span * part / parts);
        const qint64 to = qint64(Wide(low) + span * (part + 1) / parts - 1);
        if (from > to)
            continue;
        ranges.push_back({QStringLiteral(" and %1.rowid between ? and ?").arg(alias), {from, to}});
    }
    return ranges;
}

// What one part of the purchases adds up for a product.
struct PurchaseSums
{
    AmountSum allQuantity, allAmount, periodQuantity, periodAmount, endQuantity, endAmount, positiveQuantity,
        positiveAmount;
};

void addPurchases(ProductSums &into, const PurchaseSums &part)
{
    into.allQuantity.add(part.allQuantity);
    into.allAmount.add(part.allAmount);
    into.periodQuantity.add(part.periodQuantity);
    into.periodAmount.add(part.periodAmount);
    into.endQuantity.add(part.endQuantity);
    into.endAmount.add(part.endAmount);
    into.positiveQuantity.add(part.positiveQuantity);
    into.positiveAmount.add(part.positiveAmount);
}

void addSums(ProductSums &into, const ProductSums &part)
{
    into.allQuantity.add(part.allQuantity);
    into.allAmount.add(part.allAmount);
    into.periodQuantity.add(part.periodQuantity);
    into.periodAmount.add(part.periodAmount);
    into.endQuantity.add(part.endQuantity);
    into.endAmount.add(part.endAmount);
    into.positiveQuantity.add(part.positiveQuantity);
    into.positiveAmount.add(part.positiveAmount);
    into.soldQuantity.add(part.soldQuantity);
    into.sold = into.sold || part.sold;
}

// Every product in one numbering, the parts' own numbers mapped onto it in
// the order of the parts (so a key's spelling is the first in row order).
struct AllProducts
{
    ByteKeyIndex index;
    std::vector<std::unique_ptr<ProductSums>> sums;

    std::vector<int> take(PartProducts &part)
    {
        std::vector<int> map(part.sums.size());
        for (size_t i = 0; i < part.sums.size(); ++i) {
            bool added = false;
            map[i] = index.indexOf(part.keys[i], &added);
            if (added)
                sums.push_back(std::move(part.sums[i]));
            else
                addSums(*sums[size_t(map[i])], *part.sums[i]);
        }
        return map;
    }

    // The unit cost of every product sold, into the cost table, and all of
    // them side by side for the loops that cost each sale.
    std::vector<Number> storeUnitCosts(const QString &table)
    {
        Sql::Transaction transaction;
        std::vector<Number> unitCosts(sums.size());
        {
            GridSqliteStatement insert(Sql::connection(), QStringLiteral("INSERT INTO %1 VALUES(?, ?, ?, ?, ?)").arg(table));
            for (size_t i = 0; i < sums.size(); ++i) {
                ProductSums &p = *sums[i];
                if (!p.sold)
                    continue; // no sale of the run joins it
                p.computeUnitCost();
                unitCosts[i] = p.unitCost;
                const Number &u = p.unitCost;
                insert.runWith({p.keys[0], p.keys[1], p.keys[2], p.keys[3],
                                u.type == Number::Integer ? QVariant(qlonglong(u.integer))
                                    : u.type == Number::Real ? QVariant(u.real) : QVariant()});
            }
        }
        transaction.commit();
        return unitCosts;
    }
};

// Every person in one numbering, the parts' numbers mapped onto it in the
// order of the parts, with the parts' sums added.
struct AllPeople
{
    ByteKeyIndex index;
    std::vector<std::unique_ptr<PersonTotals>> totals;
    std::vector<AmountSum> paid, owed;

    void take(const PartPeople &part)
    {
        for (size_t i = 0; i < part.keys.size(); ++i) {
            bool added = false;
            const size_t at = size_t(index.indexOf(part.keys[i], &added));
            if (added) {
                totals.push_back(std::make_unique<PersonTotals>());
                totals.back()->person = part.names[i];
                paid.emplace_back();
                owed.emplace_back();
            }
            PersonTotals &t = *totals[at];
            const PersonSums &p = part.sums[i];
            t.quantity.add(p.quantity);
            t.amount.add(p.amount);
            t.cost.add(p.cost);
            t.profit.add(p.profit);
            paid[at].add(part.paid[i]);
            owed[at].add(part.owed[i]);
        }
    }
};

// The sums per person into the totals table; what the lists of their sales
// show in their footers, by the person as the master rows give it back. Two
// people whose texts read back alike (bytes that are no UTF-8) get no footer
// sums: the list then adds its rows up itself.
QHash<QByteArray, PersonProfitRun::DetailSums> storeTotals(const QString &table, AllPeople &people)
{
    {
        Sql::Transaction transaction;
        insertTotals(table, people.totals);
        transaction.commit();
    }
    QHash<QByteArray, PersonProfitRun::DetailSums> sums;
    QSet<QByteArray> alike;
    for (size_t i = 0; i < people.totals.size(); ++i) {
        const PersonTotals &t = *people.totals[i];
        PersonProfitRun::DetailSums d;
        d.quantity = t.quantity.total();
        d.amount = t.amount.total();
        d.cost = t.cost.total();
        d.profit = t.profit.total();
        d.paid = people.paid[i].total();
        d.owed = people.owed[i].total();
        const QByteArray key = personKeyOf(t.person);
        if (sums.contains(key))
            alike.insert(key);
        sums.insert(key, d);
    }
    for (const QByteArray &key : alike)
        sums.remove(key);
    return sums;
}

bool allTime(const PersonProfitQuery::Request &r)
{
    return PeriodCondition(r.period, QStringLiteral("入库日期")).isEmpty()
        && PeriodEndCondition(r.period, QStringLiteral("入库日期")).isEmpty()
        && PeriodCondition(r.period, QStringLiteral("出库日期")).isEmpty();
}

bool everyone(const PersonProfitQuery::Request &r)
{
    return r.everyone || (r.customer.trimmed().isEmpty() && r.seller.trimmed().isEmpty());
}

// One running total of product_totals as the unit cost reads the sum of the
// rows: empty when no row gave a value. The chain reads a sum only as its
// nearest double, so the total enters as that double (read straight from its
// exact decimal text, which from_chars rounds correctly).
AmountSum runningTotal(const GridSqliteStatement &s, int column, int count)
{
    AmountSum sum;
    if (s.integer(count) == 0)
        return sum;
    const QByteArrayView text = s.utf8(column);
    double value = 0;
    const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; });
    if (plain && read.ec == std::errc() && read.ptr == text.data() + text.size()) {
        sum.add(value);
        return sum;
    }
    const std::optional<Amount> exact = Amount::parse(QString::fromUtf8(text));
    if (!exact)
        throw NotPlain{};
    sum.add(*exact);
    return sum;
}

}

void PersonProfitRun::computeInOnePass()
{
    const int parts = ReadConnections::partCount();

    // The run's sales first: only the products they name are costed.
    const SqlCondition salesRows = PersonProfitQuery::salesRows(m_request);
    const std::vector<SqlCondition> ranges = rowRanges(QStringLiteral("ypck"), QStringLiteral("lr"), parts);
    std::vector<SalesPart> read(ranges.size());
    ReadConnections::runParts(int(ranges.size()), [&](int part, sqlite3 *handle) {
        const SqlCondition rows = salesRows + ranges[size_t(part)];
        SalesPart &own = read[size_t(part)];
        QByteArray key;
        GridSqliteStatement s(handle, rows.sql, rows.binds);
        while (s.next()) {
            const int person = own.people.of(s);
            ProductSums &p = own.products.of(s, 1, key);
            const Number quantity = numberAt(s, 5);
            p.sold = true;
            quantity.addTo(p.soldQuantity);
            own.sales.emplace_back(person, own.products.last(), quantity, numberAt(s, 6));
        }
    });

    AllProducts products;
    std::vector<std::vector<int>> productMaps;
    for (SalesPart &part : read)
        productMaps.push_back(products.take(part.products));

    // Every purchase of those products, each part adding into sums of its own.
    {
        SqlCondition purchases{QStringLiteral("select 商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 合计, "), {}};
        purchases += asValue(PeriodCondition(m_request.period, QStringLiteral("入库日期")));
        purchases += QStringLiteral(", ");
        purchases += asValue(PeriodEndCondition(m_request.period, QStringLiteral("入库日期")));
        purchases += QStringLiteral(" from yprk where 1=1");
        const std::vector<SqlCondition> ranges = rowRanges(QStringLiteral("yprk"), QStringLiteral("yprk"), parts);
        std::vector<std::vector<PurchaseSums>> sums(ranges.size());
        ReadConnections::runParts(int(ranges.size()), [&](int part, sqlite3 *handle) {
            const SqlCondition rows = purchases + ranges[size_t(part)];
            std::vector<PurchaseSums> &own = sums[size_t(part)];
            own.resize(products.sums.size());
            QByteArray key;
            GridSqliteStatement s(handle, rows.sql, rows.binds);
            while (s.next()) {
                if (!productKey(key, s, 0))
                    throw NotPlain{};
                const int product = products.index.find(key);
                if (product < 0)
                    continue; // no sale of the run names it
                PurchaseSums &p = own[size_t(product)];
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
        });
        for (const std::vector<PurchaseSums> &part : sums)
            for (size_t i = 0; i < part.size(); ++i)
                addPurchases(*products.sums[i], part[i]);
    }
    const std::vector<Number> unitCosts = products.storeUnitCosts(m_table);

    // The sums are exact, so the parts may be added up side by side and their
    // totals then added: the same result as one sale after another.
    auto addUpPart = [&](size_t part) {
        SalesPart &own = read[part];
        const std::vector<int> &map = productMaps[part];
        for (const Sale &sale : own.sales)
            addSale(own.people.sums[size_t(sale.person())], sale.quantity(), sale.amount(),
                    unitCosts[size_t(map[size_t(sale.product())])]);
    };
    std::vector<std::thread> helpers;
    for (size_t part = 1; part < read.size(); ++part)
        helpers.emplace_back(addUpPart, part);
    if (!read.empty())
        addUpPart(0);
    for (std::thread &helper : helpers)
        helper.join();

    AllPeople people;
    for (const SalesPart &part : read)
        people.take(part.people);
    read.clear();
    m_detailSums = storeTotals(m_totals, people);
}

void PersonProfitRun::computeAllTime()
{
    // Over all time, for everyone, every sum the unit cost needs is a running
    // total per product (the exact sums the rows would give): the sales are
    // read once, and each costed as it is read.
    AllProducts products;
    {
        GridSqliteStatement s(Sql::connection(),
                              QStringLiteral("select 商品大类, 商品名称, 商品规格, 商品编码, purchase_quantity,"
                                             " purchase_quantity_count, purchase_amount, purchase_amount_count,"
                                             " bought_rows, bought_quantity, bought_amount, bought_amount_count,"
                                             " sales_quantity, sales_quantity_count from %1 where sales_rows > 0")
                                  .arg(QString::fromUtf8(StoredNames::kProductTotalsTable)));
        PartProducts all;
        QByteArray key;
        while (s.next()) {
            ProductSums &p = all.of(s, 0, key);
            p.allQuantity = runningTotal(s, 4, 5);
            p.allAmount = runningTotal(s, 6, 7);
            p.periodQuantity = p.endQuantity = p.allQuantity;
            p.periodAmount = p.endAmount = p.allAmount;
            p.positiveQuantity = runningTotal(s, 9, 8);
            p.positiveAmount = runningTotal(s, 10, 11);
            p.soldQuantity = runningTotal(s, 12, 13);
            p.sold = true;
        }
        products.take(all);
    }
    const std::vector<Number> unitCosts = products.storeUnitCosts(m_table);

    const SqlCondition salesRows = PersonProfitQuery::salesRows(m_request);
    const std::vector<SqlCondition> ranges
        = rowRanges(QStringLiteral("ypck"), QStringLiteral("lr"), ReadConnections::partCount());
    std::vector<PartPeople> read(ranges.size());
    ReadConnections::runParts(int(ranges.size()), [&](int part, sqlite3 *handle) {
        const SqlCondition rows = salesRows + ranges[size_t(part)];
        PartPeople &own = read[size_t(part)];
        QByteArray key;
        GridSqliteStatement s(handle, rows.sql, rows.binds);
        while (s.next()) {
            const int person = own.of(s);
            if (!productKey(key, s, 1))
                throw NotPlain{};
            const int product = products.index.find(key);
            if (product < 0)
                throw NotPlain{}; // the running totals do not know it: let the rows decide
            addSale(own.sums[size_t(person)], numberAt(s, 5), numberAt(s, 6), unitCosts[size_t(product)]);
        }
    });
    AllPeople people;
    for (const PartPeople &part : read)
        people.take(part);
    m_detailSums = storeTotals(m_totals, people);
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
                if (allTime(request) && everyone(request))
                    computeAllTime();
                else
                    computeInOnePass();
                done = true;
            } catch (const NotPlain &) {
                m_detailSums.clear();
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

SqlCondition PersonProfitRun::detailKeysOf(const QVariant &person) const
{
    return PersonProfitQuery::detailKeysOf(m_request, person);
}

SqlCondition PersonProfitRun::detailRowsOf(const QVariant &person) const
{
    return PersonProfitQuery::detailRowsOf(m_request, m_table, person);
}

QHash<QString, Amount> PersonProfitRun::detailSums(const QVariant &person) const
{
    const auto found = m_detailSums.constFind(personKeyOf(person));
    if (found == m_detailSums.constEnd())
        return {};
    return {{QStringLiteral("出货数量"), found->quantity}, {QStringLiteral("出货合计"), found->amount},
            {QStringLiteral("销售成本"), found->cost},     {QStringLiteral("利润"), found->profit},
            {QStringLiteral("已付金额"), found->paid},     {QStringLiteral("欠款金额"), found->owed}};
}
