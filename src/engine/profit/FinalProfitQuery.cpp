#include "FinalProfitQuery.h"

#include "Amount.h"
#include "SqliteStatement.h"
#include "ReadConnections.h"

#include "SettingsKeys.h"
#include "Sql.h"
#include "UnitCostPass.h"
#include "UnitCostQuery.h"

#include <QRegularExpression>

#include <array>
#include <cmath>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace FinalProfitQuery {

namespace {

// Whether the period's rows of a table are better read by one scan of the
// table than through its date index: the index fetches each row by a seek of
// its own, and beyond about a sixteenth of the rows (a year of ten) that costs
// more than reading them all in order (0.21 s against 0.13 s for a year of a
// million sales). Counted on the date index, a few milliseconds.
bool scanWholeTable(const QString &table, const SqlCondition &period)
{
    if (period.isEmpty())
        return false; // nothing to choose: every row is read
    SqlCondition inPeriod{QStringLiteral("select count(*) from %1 where 1=1").arg(table), {}};
    inPeriod += period;
    const qint64 rows = Sql::scalar(QStringLiteral("select max(rowid) from %1").arg(table)).toLongLong();
    return rows > 0 && Sql::scalar(inPeriod.sql, inPeriod.binds).toLongLong() * 16 > rows;
}

// The exact sums of one scan split into parts of row numbers, read side by
// side (ReadConnections) and added up exactly: what amount_sum over the whole
// scan gives, a null where no part found a value, 0 then.
QVariantList paidInParts(const QString &table, const SqlCondition &period)
{
    const std::vector<std::pair<qint64, qint64>> ranges = ReadConnections::rowRanges(table, ReadConnections::partCount());
    std::vector<std::array<std::optional<Amount>, 2>> sums(ranges.size());
    ReadConnections::runParts(int(ranges.size()), [&](int part, sqlite3 *handle) {
        SqlCondition rows{QStringLiteral("select amount_sum_text(iif(合计 >= 0, 已付金额, null)),"
                                         " amount_sum_text(iif(合计 < 0, 已付金额, null)) from %1 not indexed"
                                         " where rowid between ? and ?")
                              .arg(table),
                          {ranges[size_t(part)].first, ranges[size_t(part)].second}};
        rows += period;
        SqliteStatement s(handle, rows.sql, rows.binds);
        if (!s.next())
            return;
        for (int c = 0; c < 2; ++c)
            if (s.type(c) != SQLITE_NULL)
                sums[size_t(part)][size_t(c)] = Amount::parse(s.value(c).toString());
    });
    QVariantList paid{0, 0};
    for (int c = 0; c < 2; ++c) {
        std::optional<Amount> total;
        for (const auto &part : sums) {
            if (!part[size_t(c)])
                continue;
            if (total)
                *total += *part[size_t(c)];
            else
                total = part[size_t(c)];
        }
        if (total)
            paid[c] = c == 0 ? total->toDouble() : std::abs(total->toDouble());
    }
    return paid;
}

// Paid amounts of the period's rows: movements (合计 >= 0) and returns (合计 < 0,
// shown without sign). A period holding many of the table's rows is read by
// one scan of the table, in parts side by side.
SqlCondition paidAmounts(const QString &table, const QString &movements, const QString &returns,
                         const SqlCondition &period)
{
    SqlCondition s;
    if (scanWholeTable(table, period)) {
        const QVariantList paid = paidInParts(table, period);
        return {QStringLiteral("(select ? as %1, ? as %2)").arg(movements, returns), paid};
    }
    s.sql = QStringLiteral("(select coalesce(amount_sum(iif(合计 >= 0, 已付金额, null)), 0) as %1,"
                           " coalesce(abs(amount_sum(iif(合计 < 0, 已付金额, null))), 0) as %2 from %3 where 1=1")
                .arg(movements, returns, table);
    s += period;
    s += QStringLiteral(")");
    return s;
}

void appendSummary(SqlCondition &q, const SqlCondition &z, const SqlCondition &p, const SqlCondition &s);

// Over all time, every figure of the chain is a total of all rows of a
// product: read from the running totals (one row per product) rather than
// from the movement rows. A sum of no values is null, as amount_sum gives it;
// each total's text is the exact sum, so amount_value gives amount_sum's number.
QString profitFromTotals(const UnitCostQuery::Options &o)
{
    auto total = [](const QString &column) {
        return QStringLiteral("iif(t.%1_count = 0, null, amount_value(t.%1))").arg(column);
    };
    auto rounded = [](const QString &sum, bool round) {
        return round ? QStringLiteral("round(%1, 4)").arg(sum) : sum;
    };
    // Only products with sales rows and four keys, as the sales grouping and its join give them.
    const QString b = QStringLiteral("ftb as materialized (select ") + total(QStringLiteral("purchase_quantity"))
        + QStringLiteral(" as qa, ") + total(QStringLiteral("purchase_amount")) + QStringLiteral(" as aa, ")
        + total(QStringLiteral("sales_quantity")) + QStringLiteral(" as qs, ") + total(QStringLiteral("sales_amount"))
        + QStringLiteral(" as sa, iif(t.bought_rows = 0, null, amount_value(t.bought_quantity)) as qp,"
                         " iif(t.bought_amount_count = 0, null, amount_value(t.bought_amount)) as ap from %1 as t"
                         " where t.sales_rows > 0")
              .arg(QString::fromUtf8(StoredNames::kProductTotalsTable))
        + UnitCostPass::keysPresent(QStringLiteral("t")) + QStringLiteral(")");
    const bool r = o.roundOtherSums;
    const QString q3 = rounded(QStringLiteral("qp"), r);
    const QString v = QStringLiteral("ftv as materialized (select ") + rounded(QStringLiteral("qa"), o.roundTotalPurchaseSum)
        + QStringLiteral(" as 累计入库数量, aa as 累计入库金额, ") + rounded(QStringLiteral("qa"), r)
        + QStringLiteral(" as 入库数量1, aa as 入库金额1, ") + rounded(QStringLiteral("qa"), r)
        + QStringLiteral(" as 入库数量2, aa as 入库金额2, iif(%1 > 0, %1, null) as 入库数量3, iif(%1 > 0, ap, null) as 入库金额3, ")
              .arg(q3)
        + rounded(QStringLiteral("qs"), r) + QStringLiteral(" as 出库数量1, sa as 出库金额1 from ftb)");
    static const QRegularExpression tables(QStringLiteral("\\b(?:yprkall|yprk1|yprk2|yprk3|ypck1)\\."));
    QString chain = UnitCostQuery::chain();
    chain.replace(tables, QStringLiteral("ftv."));
    return b + QStringLiteral(", ") + v
        + QStringLiteral(", profit as (select coalesce(amount_sum(round(ftv.出库金额1 - ") + chain
        + QStringLiteral(" * ftv.出库数量1, 2)), 0) as 累计利润 from ftv)");
}

}

QStringList fields()
{
    return {QStringLiteral("经营收入"), QStringLiteral("经营支出"), QStringLiteral("采购进货"), QStringLiteral("采购退货"),
            QStringLiteral("销售出货"), QStringLiteral("销售退货"), QStringLiteral("商品利润"), QStringLiteral("经营利润"),
            QStringLiteral("累计收入"), QStringLiteral("累计支出"), QStringLiteral("最终收益")};
}

// The unit cost figures come from one read of each table (UnitCostPass, on
// the product indexes alone), or over all time from the running totals per
// product, so that the sales rows are read once, for their paid amounts; the paid amounts of each table are one read of
// its rows with conditional sums, and so are zjsz's two types.
SqlCondition build(const PeriodValues &period)
{
    const SqlCondition z = PeriodCondition(period, QStringLiteral("日期"));
    const SqlCondition p = PeriodCondition(period, QStringLiteral("入库日期"));
    const SqlCondition s = PeriodCondition(period, QStringLiteral("出库日期"));

    UnitCostQuery::Options o = UnitCostQuery::optionsFor(UnitCostQuery::Site::ProfitPages);
    o.periodIn = p;
    o.periodEndIn = PeriodEndCondition(period, QStringLiteral("入库日期"));
    o.periodOut = s;
    const UnitCostPass cost(o);

    SqlCondition q;
    q.sql = QStringLiteral("with ");
    if (o.periodIn.isEmpty() && o.periodEndIn.isEmpty() && o.periodOut.isEmpty() && o.salesFilter.isEmpty()) {
        q.sql += profitFromTotals(o);
        appendSummary(q, z, p, s);
        return q;
    }
    q += cost.salesTable();
    q += QStringLiteral(", ");
    // The purchases of a period: the totals less what came after it, so only
    // the period's purchases and the later ones are read (a year at a million
    // sales: 0.4 s for every purchase's sums before).
    const PeriodBounds bounds = periodBounds(period);
    q += bounds.isValid() ? cost.purchaseTableFromTotals(bounds.afterLast) : cost.purchaseTable();
    // Products without sales in the period have no ypck1 row and no profit.
    q += QStringLiteral(", profit as (select coalesce(amount_sum(round(ypck1.出库金额1 - ") + UnitCostQuery::chain()
        + QStringLiteral(" * ypck1.出库数量1, 2)), 0) as 累计利润 from ypck1") + UnitCostPass::purchaseJoins(QStringLiteral("ypck1"))
        + QStringLiteral(" where 1=1") + UnitCostPass::keysPresent(QStringLiteral("ypck1")) + QStringLiteral(")");
    appendSummary(q, z, p, s);
    return q;
}

namespace {

void appendSummary(SqlCondition &q, const SqlCondition &z, const SqlCondition &p, const SqlCondition &s)
{
    q += QStringLiteral(
        " select round(a.经营收入, 4) as 经营收入, round(a.经营支出, 4) as 经营支出,"
        " round(c.采购进货, 4) as 采购进货, round(c.采购退货, 4) as 采购退货,"
        " round(e.销售出货, 4) as 销售出货, round(e.销售退货, 4) as 销售退货,"
        " round(g.累计利润, 4) as 商品利润,"
        " round(g.累计利润 + a.经营收入 - a.经营支出, 4) as 经营利润,"
        " round(a.经营收入 + e.销售出货 + c.采购退货, 4) as 累计收入,"
        " round(a.经营支出 + c.采购进货 + e.销售退货, 4) as 累计支出,"
        " round(a.经营收入 + e.销售出货 + c.采购退货 - a.经营支出 - c.采购进货 - e.销售退货, 4) as 最终收益"
        " from (select coalesce(amount_sum(iif(活动名称 like ? escape '\\', 金额, null)), 0) as 经营收入,"
        " coalesce(abs(amount_sum(iif(活动名称 like ? escape '\\', 金额, null))), 0) as 经营支出 from zjsz where 1=1");
    q.binds << Sql::containsPattern(QStringLiteral("经营收入")) << Sql::containsPattern(QStringLiteral("经营支出"));
    q += z;
    q += QStringLiteral(") as a, ");
    q += paidAmounts(QStringLiteral("yprk"), QStringLiteral("采购进货"), QStringLiteral("采购退货"), p);
    q += QStringLiteral(" as c, ");
    q += paidAmounts(QStringLiteral("ypck"), QStringLiteral("销售出货"), QStringLiteral("销售退货"), s);
    q += QStringLiteral(" as e, profit as g");
}

}

}
