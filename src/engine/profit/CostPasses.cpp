/*
 * Holds the reads that profit and commission runs share. A run first numbers its products, either
 * from the per-product running totals or from its own sales. The purchases of those products are
 * then summed in rowid ranges, each range read on a connection of its own, and the results are
 * added into the products' sums. The sales source goes through the date index when the period is
 * narrow, and costing that needs no database runs on plain threads, one per part.
 */
#include "CostPasses.h"

#include "SqliteStatement.h"
#include "PlainRow.h"
#include "ProductNumbering.h"
#include "ReadConnections.h"
#include "SettingsKeys.h"
#include "Sql.h"

#include <sqlite3.h>
#include <thread>

namespace CostPasses {

namespace {

// "(1=1 and ...)": a period condition as a value of the row.
SqlCondition asValue(const SqlCondition &condition)
{
    // An empty condition becomes (1=1), which is true, so with no period every purchase counts as
    // in the period and as up to its end.
    return SqlCondition{QStringLiteral("(1=1"), {}} + condition + SqlCondition{QStringLiteral(")"), {}};
}

}

std::vector<SqlCondition> rowParts(const QString &table, const QString &alias)
{
    std::vector<SqlCondition> parts;
    for (const auto &[from, to] : ReadConnections::rowRanges(table, ReadConnections::partCount()))
        parts.push_back({QStringLiteral(" and %1.rowid between ? and ?").arg(alias), {from, to}});
    return parts;
}

QString salesSource(const SqlCondition &period)
{
    const QString table = QStringLiteral("ypck as lr");
    if (period.isEmpty())
        return table;
    // A row fetched by its number costs a few read in order: the index pays
    // up to about a fifth of the table. The count stops there.
    Sql::Rows span = Sql::run(QStringLiteral("select (select max(rowid) from ypck) - (select min(rowid) from ypck) + 1"));
    const qint64 rows = span.next() ? span.value(0).toLongLong() : 0;
    // Example: a span of 1,000,000 gives a limit of 200,000. The count then stops at 200,001, and
    // the index is used only when at most 200,000 rows fall in the period.
    const qint64 limit = rows / 5;
    SqlCondition count{QStringLiteral("select count(*) from (select 1 from ypck as lr indexed by ypck_date where 1=1"), {}};
    count += period;
    count += SqlCondition{QStringLiteral(" limit ?)"), {limit + 1}};
    return Sql::scalar(count.sql, count.binds).toLongLong() <= limit ? table + QStringLiteral(" indexed by ypck_date")
                                                                      : table;
}

void readRunningTotals(ProductNumbering &products)
{
    SqliteStatement s(Sql::connection(),
                      QStringLiteral("select 商品大类, 商品名称, 商品规格, 商品编码, purchase_quantity,"
                                     " purchase_quantity_count, purchase_amount, purchase_amount_count,"
                                     " bought_rows, bought_quantity, bought_amount, bought_amount_count,"
                                     " sales_quantity, sales_quantity_count from %1 where sales_rows > 0")
                          .arg(QString::fromUtf8(StoredNames::kProductTotalsTable)));
    ProductNumbering::Part all;
    while (s.next()) {
        ProductCostSums &p = all.of(s, 0);
        PurchaseSums &sums = p.purchases;
        sums.allQuantity = ProductCostSums::runningTotal(s, 4, 5);
        sums.allAmount = ProductCostSums::runningTotal(s, 6, 7);
        // Over all time, the period's sums and the sums up to its end equal the totals over all
        // rows.
        sums.periodQuantity = sums.endQuantity = sums.allQuantity;
        sums.periodAmount = sums.endAmount = sums.allAmount;
        // runningTotal takes a value column and then its count column; bought_rows serves as the
        // count of bought_quantity.
        sums.positiveQuantity = ProductCostSums::runningTotal(s, 9, 8);
        sums.positiveAmount = ProductCostSums::runningTotal(s, 10, 11);
        p.soldQuantity = ProductCostSums::runningTotal(s, 12, 13);
        p.sold = true;
    }
    products.take(all);
}

void addPurchases(ProductNumbering &products, const PeriodValues &period)
{
    SqlCondition purchases{QStringLiteral("select 商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 合计, "), {}};
    purchases += asValue(PeriodCondition(period, QStringLiteral("入库日期")));
    purchases += QStringLiteral(", ");
    purchases += asValue(PeriodEndCondition(period, QStringLiteral("入库日期")));
    purchases += QStringLiteral(" from yprk where 1=1");
    const std::vector<SqlCondition> parts = rowParts(QStringLiteral("yprk"), QStringLiteral("yprk"));
    std::vector<std::vector<PurchaseSums>> sums(parts.size());
    ReadConnections::runParts(int(parts.size()), [&](int part, sqlite3 *handle) {
        const SqlCondition rows = purchases + parts[size_t(part)];
        std::vector<PurchaseSums> &own = sums[size_t(part)];
        // Sized to the numbered products before reading: products is not changed while the parts
        // run, and find returns only existing numbers.
        own.resize(products.size());
        QByteArray key;
        SqliteStatement s(handle, rows.sql, rows.binds);
        while (s.next()) {
            if (!PlainRow::productKey(key, s, 0))
                throw PlainRow::NotPlain{};
            const int product = products.find(key);
            if (product < 0)
                continue; // no sale of the run names it
            // Columns 6 and 7 are the wrapped period and period-end conditions, 1 or 0 for each
            // row.
            own[size_t(product)].addRow(PlainRow::number(s, 4), PlainRow::number(s, 5), s.integer(6) != 0,
                                        s.integer(7) != 0);
        }
    });
    // Part sums are added into the products only after every part has finished.
    for (const std::vector<PurchaseSums> &part : sums)
        for (size_t i = 0; i < part.size(); ++i)
            products.at(i).purchases.add(part[i]);
}

void sideBySide(size_t parts, const std::function<void(size_t part)> &work)
{
    std::vector<std::thread> helpers;
    // Parts from 1 on get threads and part 0 runs in the caller, so a count of 1 starts no thread
    // and a count of 0 does nothing.
    for (size_t part = 1; part < parts; ++part)
        helpers.emplace_back(work, part);
    if (parts > 0)
        work(0);
    for (std::thread &helper : helpers)
        helper.join();
}

}
