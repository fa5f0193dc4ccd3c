#include "PersonProfitRun.h"

#include "CostPasses.h"
#include "SqliteStatement.h"
#include "HeldSale.h"
#include "PeopleNumbering.h"
#include "PlainRow.h"
#include "ProductNumbering.h"
#include "ReadConnections.h"
#include "Sql.h"

#include <QHash>
#include <sqlite3.h>
#include <vector>

namespace {

int g_runs = 0;

using Number = SqliteNumber;
using PlainRow::NotPlain;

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

// What one part of the sales reads when its costs are not known yet.
struct SalesPart
{
    ProductNumbering::Part products;
    PeopleNumbering::Part people;
    HeldSales sales;
};

}

void PersonProfitRun::computeInOnePass()
{
    // The run's sales first: only the products they name are costed.
    const SqlCondition salesRows = PersonProfitQuery::salesRows(m_request);
    const std::vector<SqlCondition> salesParts = CostPasses::rowParts(QStringLiteral("ypck"), QStringLiteral("lr"));
    std::vector<SalesPart> read(salesParts.size());
    ReadConnections::runParts(int(salesParts.size()), [&](int part, sqlite3 *handle) {
        const SqlCondition rows = salesRows + salesParts[size_t(part)];
        SalesPart &own = read[size_t(part)];
        SqliteStatement s(handle, rows.sql, rows.binds);
        while (s.next()) {
            const int person = own.people.of(s);
            ProductCostSums &p = own.products.of(s, 1);
            const Number quantity = PlainRow::number(s, 5);
            p.sold = true;
            quantity.addTo(p.soldQuantity);
            own.sales.emplace_back(person, own.products.last(), quantity, PlainRow::number(s, 6));
        }
    });

    ProductNumbering products;
    std::vector<std::vector<int>> productMaps;
    for (SalesPart &part : read)
        productMaps.push_back(products.take(part.products));

    // Every purchase of those products.
    CostPasses::addPurchases(products, m_request.period);
    const std::vector<Number> unitCosts = products.storeUnitCosts(m_table);

    // The held sales costed, the parts side by side.
    CostPasses::sideBySide(read.size(), [&](size_t part) {
        SalesPart &own = read[part];
        const std::vector<int> &map = productMaps[part];
        for (const HeldSale &sale : own.sales)
            own.people.sums(sale.person())
                .addSale(sale.quantity(), sale.amount(), unitCosts[size_t(map[size_t(sale.product())])]);
    });

    PeopleNumbering people;
    for (const SalesPart &part : read)
        people.take(part.people);
    read.clear();
    m_detailSums = people.store(m_totals);
}

void PersonProfitRun::computeAllTime()
{
    // Over all time, for everyone, every sum the unit cost needs is a running
    // total per product (the exact sums the rows would give): the sales are
    // read once, and each costed as it is read.
    ProductNumbering products;
    CostPasses::readRunningTotals(products);
    const std::vector<Number> unitCosts = products.storeUnitCosts(m_table);

    const SqlCondition salesRows = PersonProfitQuery::salesRows(m_request);
    const std::vector<SqlCondition> parts = CostPasses::rowParts(QStringLiteral("ypck"), QStringLiteral("lr"));
    std::vector<PeopleNumbering::Part> read(parts.size());
    ReadConnections::runParts(int(parts.size()), [&](int part, sqlite3 *handle) {
        const SqlCondition rows = salesRows + parts[size_t(part)];
        PeopleNumbering::Part &own = read[size_t(part)];
        QByteArray key;
        SqliteStatement s(handle, rows.sql, rows.binds);
        while (s.next()) {
            const int person = own.of(s);
            if (!PlainRow::productKey(key, s, 1))
                throw NotPlain{};
            const int product = products.find(key);
            if (product < 0)
                throw NotPlain{}; // the running totals do not know it: let the rows decide
            own.sums(person).addSale(PlainRow::number(s, 5), PlainRow::number(s, 6), unitCosts[size_t(product)]);
        }
    });
    PeopleNumbering people;
    for (const PeopleNumbering::Part &part : read)
        people.take(part);
    m_detailSums = people.store(m_totals);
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
        // The product boxes only choose the sales: the LIKE tests fold letter
        // case as the product keys compare, so every spelling of a product
        // passes or fails alike and its unit cost stays that of all its rows.
        bool done = false;
        try {
            if (allTime(request) && everyone(request))
                computeAllTime();
            else
                computeInOnePass();
            done = true;
        } catch (const PlainRow::NotPlain &) {
            m_detailSums.clear();
            Sql::exec(QStringLiteral("DELETE FROM %1").arg(m_table));
            Sql::exec(QStringLiteral("DELETE FROM %1").arg(m_totals));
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
    // The sums per person in one pass over the sales, each costed through a
    // hash of the cost table, in SQLite's arithmetic and the amount_sum
    // addition: what personTotals() gives, without a join per row.
    try {
        const QSqlDatabase db = Sql::connection();
        QHash<QByteArray, Number> costs;
        QByteArray key;
        {
            SqliteStatement s(
                db, QStringLiteral("select 商品大类, 商品名称, 商品规格, 商品编码, 单件成本 from %1").arg(m_table));
            while (s.next()) {
                if (!PlainRow::productKey(key, s, 0))
                    continue; // joins no sale
                if (costs.contains(key))
                    throw NotPlain{}; // a sale would join twice
                costs.insert(key, PlainRow::number(s, 4));
            }
        }
        PeopleNumbering::Part read;
        const SqlCondition sales = PersonProfitQuery::salesRows(m_request);
        SqliteStatement s(db, sales.sql, sales.binds);
        while (s.next()) {
            const int person = read.of(s);
            Number unitCost;
            if (PlainRow::productKey(key, s, 1))
                unitCost = costs.value(key);
            read.sums(person).addSale(PlainRow::number(s, 5), PlainRow::number(s, 6), unitCost);
        }
        PeopleNumbering people;
        people.take(read);
        m_detailSums = people.store(m_totals);
    } catch (const NotPlain &) {
        m_detailSums.clear();
        Sql::exec(QStringLiteral("DELETE FROM %1").arg(m_totals));
        const SqlCondition grouped = PersonProfitQuery::personTotals(m_request, m_table);
        Sql::exec(QStringLiteral("INSERT INTO %1(人, 数量, 金额, 成本, 利润) ").arg(m_totals) + grouped.sql, grouped.binds);
    }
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
    const auto found = m_detailSums.constFind(PlainRow::personKey(person));
    if (found == m_detailSums.constEnd())
        return {};
    return {{QStringLiteral("出货数量"), found->quantity}, {QStringLiteral("出货合计"), found->amount},
            {QStringLiteral("销售成本"), found->cost},     {QStringLiteral("利润"), found->profit},
            {QStringLiteral("已付金额"), found->paid},     {QStringLiteral("欠款金额"), found->owed}};
}
