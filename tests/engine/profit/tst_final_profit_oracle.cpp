#include "CommissionQuery.h"
#include "CommissionRun.h"
#include "FinalProfitQuery.h"
#include "PeriodCondition.h"
#include "RandomMovements.h"
#include "Sql.h"
#include "TestDatabase.h"
#include "UnitCostQuery.h"

#include <QtTest>

// The statements the final profit summary and the commission table ran
// before they read each table once (and before the commission's sales were
// added up in passes of their own): the oracle.
namespace OldStatements {


namespace {

// "(select coalesce(<sum>, 0) as <alias> from <table> where <test> <period>) as <name>"
SqlCondition total(const QString &sum, const QString &alias, const QString &table, const SqlCondition &test,
                   const SqlCondition &period, const QString &name)
{
    SqlCondition s;
    s.sql = QStringLiteral("(select coalesce(%1, 0) as %2 from %3 where ").arg(sum, alias, table);
    s += test;
    s += period;
    s += QStringLiteral(") as ") + name;
    return s;
}

SqlCondition activityOfType(const QString &type)
{
    return {QStringLiteral("活动名称 like ? escape '\\'"), {Sql::containsPattern(type)}};
}

SqlCondition plain(const QString &sql)
{
    return {sql, {}};
}

}

SqlCondition finalProfit(const PeriodValues &period)
{
    const SqlCondition z = PeriodCondition(period, QStringLiteral("日期"));
    const SqlCondition p = PeriodCondition(period, QStringLiteral("入库日期"));
    const SqlCondition s = PeriodCondition(period, QStringLiteral("出库日期"));

    UnitCostQuery::Options o = UnitCostQuery::optionsFor(UnitCostQuery::Site::ProfitPages);
    o.periodIn = p;
    o.periodEndIn = PeriodEndCondition(period, QStringLiteral("入库日期"));
    o.periodOut = s;
    const UnitCostQuery cost(o);

    SqlCondition q;
    q.sql = QStringLiteral("with ");
    q += cost.commonTables();
    // Products without sales in the period give a null profit, which sum passes over.
    q += QStringLiteral(", profit as (select coalesce(amount_sum(round(ypck1.出库金额1 - ") + UnitCostQuery::chain()
        + QStringLiteral(" * ypck1.出库数量1, 2)), 0) as 累计利润 from spxx");
    for (const char *alias : {"yprkall", "yprk1", "yprk2", "yprk3", "ypck1"})
        q += UnitCostQuery::leftJoin(QLatin1String(alias));
    q += QStringLiteral(")");

    q += QStringLiteral(
        " select round(a.经营收入, 4) as 经营收入, round(b.经营支出, 4) as 经营支出,"
        " round(c.采购进货, 4) as 采购进货, round(d.采购退货, 4) as 采购退货,"
        " round(e.销售出货, 4) as 销售出货, round(f.销售退货, 4) as 销售退货,"
        " round(g.累计利润, 4) as 商品利润,"
        " round(g.累计利润 + a.经营收入 - b.经营支出, 4) as 经营利润,"
        " round(a.经营收入 + e.销售出货 + d.采购退货, 4) as 累计收入,"
        " round(b.经营支出 + c.采购进货 + f.销售退货, 4) as 累计支出,"
        " round(a.经营收入 + e.销售出货 + d.采购退货 - b.经营支出 - c.采购进货 - f.销售退货, 4) as 最终收益"
        " from ");
    const QString paid = QStringLiteral("amount_sum(已付金额)");
    const QString paidBack = QStringLiteral("abs(amount_sum(已付金额))");
    q += total(QStringLiteral("amount_sum(金额)"), QStringLiteral("经营收入"), QStringLiteral("zjsz"),
               activityOfType(QStringLiteral("经营收入")), z, QStringLiteral("a"));
    q += QStringLiteral(", ");
    q += total(QStringLiteral("abs(amount_sum(金额))"), QStringLiteral("经营支出"), QStringLiteral("zjsz"),
               activityOfType(QStringLiteral("经营支出")), z, QStringLiteral("b"));
    q += QStringLiteral(", ");
    q += total(paid, QStringLiteral("采购进货"), QStringLiteral("yprk"), plain(QStringLiteral("合计 >= 0")), p,
               QStringLiteral("c"));
    q += QStringLiteral(", ");
    q += total(paidBack, QStringLiteral("采购退货"), QStringLiteral("yprk"), plain(QStringLiteral("合计 < 0")), p,
               QStringLiteral("d"));
    q += QStringLiteral(", ");
    q += total(paid, QStringLiteral("销售出货"), QStringLiteral("ypck"), plain(QStringLiteral("合计 >= 0")), s,
               QStringLiteral("e"));
    q += QStringLiteral(", ");
    q += total(paidBack, QStringLiteral("销售退货"), QStringLiteral("ypck"), plain(QStringLiteral("合计 < 0")), s,
               QStringLiteral("f"));
    q += QStringLiteral(", profit as g");
    return q;
}


namespace {
SqlCondition commission(CommissionQuery::Method method, double rate, const PeriodValues &period)
{
    const SqlCondition sales = PeriodCondition(period, QStringLiteral("出库日期"));
    const SqlCondition repayments = PeriodCondition(period, QStringLiteral("HKRQ"));

    UnitCostQuery::Options o = UnitCostQuery::optionsFor(UnitCostQuery::Site::Commission);
    o.periodIn = PeriodCondition(period, QStringLiteral("入库日期"));
    o.periodEndIn = PeriodEndCondition(period, QStringLiteral("入库日期"));
    o.periodOut = sales;

    const QString base = method == CommissionQuery::Method::Repayments ? QStringLiteral("hk.还款金额")
                                                      : QStringLiteral("zb.") + CommissionQuery::baseField(method);
    SqlCondition s;
    s.sql = QStringLiteral("select ckr.出库人 as 员工, userinfo.userName as 员工名, zb.销售数量合计, zb.销售金额合计,"
                           " zb.已付金额合计, zb.员工利润, hk.还款金额, round(%1 * ?, 5) as 提成金额 from ")
                .arg(base);
    s.binds << rate;
    // Every operator of the period's sales and repayment records, once each.
    // coalesce() drops the column's NOCASE collation, so each grouping and
    // join key states it again: "wang" and "Wang" are one employee.
    s += QStringLiteral("(select coalesce(出库人, '') collate nocase as 出库人 from (select 出库人 from ypck where 1=1");
    s += sales;
    s += QStringLiteral(" union all select JSR as 出库人 from hkjl where 1=1");
    s += repayments;
    s += QStringLiteral(") group by coalesce(出库人, '') collate nocase) as ckr");
    // The employee's sales, costed.
    s += QStringLiteral(" left join (select coalesce(lr.出库人, '') collate nocase as 出库人,"
                        " round(amount_sum(lr.出库数量), 3) as 销售数量合计, round(amount_sum(lr.合计), 3) as 销售金额合计,"
                        " round(coalesce(amount_sum(lr.已付金额), 0), 3) as 已付金额合计,"
                        " amount_sum(lr.合计 - lr.出库数量 * spcb.单件成本) as 员工利润"
                        " from (select 出库人, 商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计, 已付金额"
                        " from ypck where 1=1");
    s += sales;
    s += QStringLiteral(") as lr left join (");
    s += UnitCostQuery(o).costTable();
    s += QStringLiteral(") as spcb on ") + UnitCostQuery::keysEqual(QStringLiteral("lr"), QStringLiteral("spcb"));
    s += QStringLiteral(" group by coalesce(lr.出库人, '') collate nocase) as zb on zb.出库人 = ckr.出库人");
    s += QStringLiteral(" left join userinfo on ckr.出库人 = userinfo.userId");
    // Customer repayments only.
    s += QStringLiteral(" left join (select coalesce(JSR, '') collate nocase as jsr, round(coalesce(amount_sum(HKJE), 0), 3) as 还款金额"
                        " from hkjl where HDLX = '客户还款'");
    s += repayments;
    s += QStringLiteral(" group by coalesce(JSR, '') collate nocase) as hk on ckr.出库人 = hk.jsr");
    s += QStringLiteral(" order by ckr.出库人 desc");
    return s;
}

}

}

class TestProfitOracle : public QObject
{
    Q_OBJECT
private slots:
    void sameFiguresAsBefore();
    void allTimeFromTotalsWithOddValues();
};

// Every period kind and every commission method over random shops.
void TestProfitOracle::sameFiguresAsBefore()
{
    TestDatabase database;
    QVERIFY(database.isOpen());
    using CommissionQuery::Method;
    QRandomGenerator random(2612);
    int summed = 0;
    for (int round = 0; round < 60; ++round) {
        RandomMovements::fill(random);
        auto check = [round](const QString &what, const SqlCondition &actual, const SqlCondition &expected) {
            RandomMovements::agree(round, what, actual, expected);
        };
        for (const PeriodValues &period : RandomMovements::periods()) {
            const QString name = RandomMovements::describe(period);
            check(QStringLiteral("final profit, ") + name, FinalProfitQuery::build(period),
                  OldStatements::finalProfit(period));
            const Method method = Method(round % 5);
            check(QStringLiteral("commission %1, ").arg(int(method)) + name, CommissionQuery::build(method, 0.03, period),
                  OldStatements::commission(method, 0.03, period));
            const CommissionRun run(method, 0.03, period);
            summed += run.summedInPasses() ? 1 : 0;
            // An operator written in several letter cases is one employee; the
            // former statement named it by whichever spelling its sort left
            // first, the run by the first in byte order.
            RandomMovements::agree(round, QStringLiteral("commission run %1, ").arg(int(method)) + name, run.statement(),
                                   OldStatements::commission(method, 0.03, period), {QStringLiteral("员工")});
        }
        if (QTest::currentTestFailed())
            return;
    }
    // The shops hold plain numbers: the commission runs add them up themselves.
    QVERIFY(summed > 0);
}

// Over all time the product profit and the commission's unit costs come from
// the running totals, and so do a period's purchase sums (less the rows after
// it): values the random shops never hold (numbers as text,
// text that is no number, nulls in the number columns, a product sold and
// never bought) and rows changed afterwards must give the figures of the
// statement over the rows.
void TestProfitOracle::allTimeFromTotalsWithOddValues()
{
    TestDatabase database;
    QVERIFY(database.isOpen());
    QRandomGenerator random(77);
    const QVariant none(QMetaType::fromType<QString>());
    const QVariantList odd{QStringLiteral("3"), QStringLiteral("1.5"), QStringLiteral("x"), QStringLiteral("-2"),
                           none, 0, 4, 2.2, -1.1, 0.00001};
    auto pick = [&] { return odd.at(int(random.bounded(int(odd.size())))); };
    for (int round = 0; round < 20; ++round) {
        RandomMovements::fill(random);
        for (int i = 0; i < 12; ++i) {
            const QString code = i % 5 == 0 ? QStringLiteral("c3") : i % 2 ? QStringLiteral("c1") : QStringLiteral("C1");
            if (i % 5 != 0) // c3 is sold and never bought
                Sql::exec(QStringLiteral("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 合计, 已付金额, 入库日期)"
                                         " VALUES('a', 'pen', 's', ?, ?, ?, ?, '2024-01-02')"),
                          {code, pick(), pick(), pick()});
            Sql::exec(QStringLiteral("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计, 已付金额, 出库日期)"
                                     " VALUES('A', 'Pen', 'S', ?, ?, ?, ?, '2024-01-03')"),
                      {code, pick(), pick(), pick()});
        }
        // Purchases without a date and after every period: a period's
        // purchases up to its end leave both out.
        for (const QVariant &day : {QVariant(none), QVariant(QStringLiteral("2031-05-06"))})
            Sql::exec(QStringLiteral("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 合计, 已付金额, 入库日期)"
                                     " VALUES('a', 'pen', 's', 'c1', ?, ?, ?, ?)"),
                      {pick(), pick(), pick(), day});
        Sql::exec(QStringLiteral("UPDATE ypck SET 出库数量 = ?, 合计 = ? WHERE rowid % 3 = 0"), {pick(), pick()});
        Sql::exec(QStringLiteral("UPDATE yprk SET 入库数量 = ?, 商品编码 = 'c2' WHERE rowid % 4 = 1"), {pick()});
        Sql::exec(QStringLiteral("DELETE FROM yprk WHERE rowid % 5 = 2"));
        const QString difference = RandomMovements::difference(FinalProfitQuery::build(PeriodValues{}),
                                                               OldStatements::finalProfit(PeriodValues{}));
        if (!difference.isEmpty())
            QFAIL(qPrintable(QStringLiteral("round %1: %2").arg(round).arg(difference)));
        for (const PeriodValues &period : RandomMovements::periods()) {
            const QString summary =
                RandomMovements::difference(FinalProfitQuery::build(period), OldStatements::finalProfit(period));
            if (!summary.isEmpty())
                QFAIL(qPrintable(QStringLiteral("round %1, final profit %2: %3")
                                     .arg(round).arg(RandomMovements::describe(period), summary)));
            const CommissionRun run(CommissionQuery::Method::Profit, 0.05, period);
            const QString commission = RandomMovements::difference(
                run.statement(), OldStatements::commission(CommissionQuery::Method::Profit, 0.05, period),
                {QStringLiteral("员工")});
            if (!commission.isEmpty())
                QFAIL(qPrintable(QStringLiteral("round %1, commission %2: %3")
                                     .arg(round).arg(RandomMovements::describe(period), commission)));
        }
    }
}

QTEST_MAIN(TestProfitOracle)
#include "tst_final_profit_oracle.moc"
