/*
 * Adds up the commission table's per-operator sales in C++ and stores the sums in a temporary
 * table of its own, which statement then reads. The constructor creates the table, then runs
 * computeAllTime (unit costs from the running totals) or computeInOnePass (the sales are held,
 * then the purchases of their products are summed). m_fromTable is set only when a pass finished;
 * otherwise statement returns CommissionQuery::build's statement. Each pass reads ypck in
 * row-number parts on separate connections, keeps operator sums per part and merges them before
 * storing.
 */
#include "CommissionRun.h"

#include "CostPasses.h"
#include "SqliteStatement.h"
#include "HeldSale.h"
#include "OperatorNumbering.h"
#include "PlainRow.h"
#include "ProductNumbering.h"
#include "ReadConnections.h"
#include "Sql.h"

#include <sqlite3.h>
#include <vector>

namespace {

// Counts the runs so each gets a table name of its own, e.g. temp.commission_sales_3 for the
// third; two live runs never share a table.
int g_runs = 0;

using PlainRow::NotPlain;

bool allTime(const PeriodValues &period)
{
    // All time means no purchase period, no purchase end and no sales period; only then do the
    // running totals give the exact sums.
    return PeriodCondition(period, QStringLiteral("入库日期")).isEmpty()
        && PeriodEndCondition(period, QStringLiteral("入库日期")).isEmpty()
        && PeriodCondition(period, QStringLiteral("出库日期")).isEmpty();
}

// The period's sales, one row each: the operator ('' for none), the four
// product keys, 出库数量, 合计, 已付金额.
SqlCondition salesRows(const PeriodValues &period)
{
    const SqlCondition inPeriod = PeriodCondition(period, QStringLiteral("lr.出库日期"));
    // The passes read these columns by position: the operator at 0, the keys at 1 to 4, the
    // quantity at 5 and the amount at 6.
    SqlCondition s{QStringLiteral("select coalesce(lr.出库人, ''), lr.商品大类, lr.商品名称, lr.商品规格, lr.商品编码,"
                                  " lr.出库数量, lr.合计, lr.已付金额 from %1 where 1=1")
                       .arg(CostPasses::salesSource(inPeriod)),
                   {}};
    s += inPeriod;
    return s;
}

// What one part of the sales reads when its costs are not known yet.
struct SalesPart
{
    ProductNumbering::Part products;
    OperatorNumbering::Part operators;
    HeldSales sales;
};

}

CommissionRun::CommissionRun(CommissionQuery::Method method, double rate, const PeriodValues &period)
    : m_method(method)
    , m_rate(rate)
    , m_period(period)
    , m_table(QStringLiteral("temp.commission_sales_%1").arg(++g_runs))
{
    try {
        // NOCASE on 人 matches the case-insensitive grouping that statement applies to the
        // operators.
        Sql::exec(QStringLiteral("CREATE TEMP TABLE %1(人 COLLATE NOCASE, 数量, 金额, 已付, 利润)").arg(m_table));
        try {
            if (allTime(period))
                computeAllTime();
            else
                computeInOnePass();
            // Reached only when a pass stored its sums; NotPlain skips it and leaves the flag
            // false.
            m_fromTable = true;
        } catch (const NotPlain &) {
            // Whatever the pass wrote is cleared, and the run then answers with
            // CommissionQuery::build, which does not read this table.
            Sql::exec(QStringLiteral("DELETE FROM %1").arg(m_table));
        }
    } catch (...) {
        // Any other failure, including a Sql::Error from creating the table, drops the table
        // before rethrowing, so nothing outlives the constructor.
        dropTable();
        throw;
    }
}

CommissionRun::~CommissionRun()
{
    dropTable();
}

void CommissionRun::dropTable()
{
    try {
        Sql::exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_table));
    } catch (const Sql::Error &) {
        // The connection is gone or read-only: the table goes with it.
    }
}

void CommissionRun::computeAllTime()
{
    // Every sum the unit cost needs is a running total per product: the sales
    // are read once, each costed as it is read.
    ProductNumbering products;
    CostPasses::readRunningTotals(products);
    // One unit cost per product number, looked up below by the number that products.find returns.
    const std::vector<SqliteNumber> unitCosts = products.unitCosts(false);

    const SqlCondition rows = salesRows(m_period);
    const std::vector<SqlCondition> parts = CostPasses::rowParts(QStringLiteral("ypck"), QStringLiteral("lr"));
    std::vector<OperatorNumbering::Part> read(parts.size());
    ReadConnections::runParts(int(parts.size()), [&](int part, sqlite3 *handle) {
        const SqlCondition own = rows + parts[size_t(part)];
        OperatorNumbering::Part &operators = read[size_t(part)];
        QByteArray key;
        SqliteStatement s(handle, own.sql, own.binds);
        while (s.next()) {
            const int person = operators.of(s);
            if (!PlainRow::productKey(key, s, 1))
                throw NotPlain{};
            const int product = products.find(key);
            if (product < 0)
                throw NotPlain{}; // the running totals do not know it: let the rows decide
            // Only the quantity, the amount and the unit cost feed the operator's sums.
            operators.sums(person).addSale(PlainRow::number(s, 5), PlainRow::number(s, 6), unitCosts[size_t(product)]);
        }
    });
    OperatorNumbering operators;
    // Parts are merged in part order once all of them have finished; each part wrote only its own
    // entry of read.
    for (const OperatorNumbering::Part &part : read)
        operators.take(part);
    operators.store(m_table);
}

void CommissionRun::computeInOnePass()
{
    // The period's sales first: only the products they name are costed.
    const SqlCondition rows = salesRows(m_period);
    const std::vector<SqlCondition> parts = CostPasses::rowParts(QStringLiteral("ypck"), QStringLiteral("lr"));
    std::vector<SalesPart> read(parts.size());
    ReadConnections::runParts(int(parts.size()), [&](int part, sqlite3 *handle) {
        const SqlCondition own = rows + parts[size_t(part)];
        SalesPart &sales = read[size_t(part)];
        SqliteStatement s(handle, own.sql, own.binds);
        while (s.next()) {
            const int person = sales.operators.of(s);
            // Products are numbered within the part; productMaps later turns these numbers into
            // the merged numbering.
            ProductCostSums &p = sales.products.of(s, 1);
            const SqliteNumber quantity = PlainRow::number(s, 5);
            p.sold = true;
            // The period's quantity sold goes into the product's sums, which the unit cost chain
            // needs.
            quantity.addTo(p.soldQuantity);
            sales.sales.emplace_back(person, sales.products.last(), quantity, PlainRow::number(s, 6));
        }
    });

    ProductNumbering products;
    std::vector<std::vector<int>> productMaps;
    for (SalesPart &part : read)
        productMaps.push_back(products.take(part.products));
    // Purchases are added only after every part is merged, so find sees each product that a sale
    // named.
    CostPasses::addPurchases(products, m_period);
    const std::vector<SqliteNumber> unitCosts = products.unitCosts(false);

    // Costing touches no database, only the held sales and unitCosts, so it runs on plain threads,
    // and each part adds only into its own operators.
    CostPasses::sideBySide(read.size(), [&](size_t part) {
        SalesPart &own = read[part];
        const std::vector<int> &map = productMaps[part];
        for (const HeldSale &sale : own.sales)
            own.operators.sums(sale.person())
                .addSale(sale.quantity(), sale.amount(), unitCosts[size_t(map[size_t(sale.product())])]);
    });
    OperatorNumbering operators;
    for (const SalesPart &part : read)
        operators.take(part.operators);
    operators.store(m_table);
}

SqlCondition CommissionRun::statement() const
{
    using CommissionQuery::Method;
    // A run that fell back has no table sums, so the statement computes everything in SQL.
    if (!m_fromTable)
        return CommissionQuery::build(m_method, m_rate, m_period);
    const SqlCondition repayments = PeriodCondition(m_period, QStringLiteral("HKRQ"));
    const QString base = m_method == Method::Repayments ? QStringLiteral("hk.还款金额")
                                                        : QStringLiteral("zb.") + CommissionQuery::baseField(m_method);
    SqlCondition s{QStringLiteral("select ckr.出库人 as 员工, userinfo.userName as 员工名, zb.销售数量合计, zb.销售金额合计,"
                                  " zb.已付金额合计, zb.员工利润, hk.还款金额, round(%1 * ?, 5) as 提成金额 from ")
                       .arg(base),
                   {m_rate}};
    // Every operator of the period's sales and repayment records, once each,
    // named by its first spelling in byte order (the run's table holds the
    // first of the sales).
    s += QStringLiteral("(select coalesce(min(出库人 collate binary), '') collate nocase as 出库人 from (select 人 as 出库人 from %1"
                        " union all select JSR as 出库人 from hkjl where 1=1")
             .arg(m_table);
    s += repayments;
    s += QStringLiteral(") group by coalesce(出库人, '') collate nocase) as ckr");
    // The operators' sales, added up by the run.
    s += QStringLiteral(" left join (select 人 as 出库人, round(数量, 3) as 销售数量合计, round(金额, 3) as 销售金额合计,"
                        " round(coalesce(已付, 0), 3) as 已付金额合计, 利润 as 员工利润 from %1) as zb on zb.出库人 = ckr.出库人")
             .arg(m_table);
    // The same tail as build, so both forms give the same names, repayments and order.
    s += CommissionQuery::namesAndRepayments(repayments);
    return s;
}
