/*
 * Checks that SalesStatsQuery's monthly, daily and per-person statements return the same rows as
 * the former statements rebuilt here, over random shops. calendar numbers the months or days with
 * a recursive table and left-joins each number to that month's or day's sums of sales (quantity >=
 * 0) and returns (quantity < 0) in the period. person groups the period's sales by operator or
 * customer and gives each group's share of the whole. Each round refills the tables, compares
 * every pair through RandomMovements::agree, and the test stops after the first round that failed.
 */
#include "PeriodCondition.h"
#include "RandomMovements.h"
#include "SalesStatsQuery.h"
#include "TestDatabase.h"

#include <QtTest>

// The statements the statistics pages ran before they read the period once:
// the oracle.
namespace OldStatements {

namespace {

// Numbers 1 to ? as column a; no numbers while ypck has no row, so an empty
// table gives an empty list rather than a column of zeros.
const QString kNumbers = QStringLiteral(
    "with recursive tabnum(a) as (select 1 where exists (select 1 from ypck) "
    "union all select a + 1 from tabnum where a < ?)");

// Sales and returns grouped by `part` (month or day) within the period, next to
// the numbers; the outer amounts are rounded to `places`.
SqlCondition calendar(const QString &part, const QString &numberAlias, int places, int count,
                      const SqlCondition &period)
{
    SqlCondition s;
    s.sql = kNumbers;
    // This bind answers the "?" in kNumbers and must come first, because kNumbers opens the text
    // ahead of the period's binds; monthly passes 12, so tabnum runs 1 to 12.
    s.binds << count;
    // Two passes build xs from rows with quantity >= 0 and th from rows below zero, so a zero
    // quantity counts as a sale.
    for (const char *side : {">= 0", "< 0"}) {
        const bool sales = QLatin1String(side) == QLatin1String(">= 0");
        s.sql += QStringLiteral(", %1 as (select %2(出库日期) as b, round(amount_sum(合计), 4) as amount from ypck "
                                "where 出库数量 %3")
                     .arg(sales ? QStringLiteral("xs") : QStringLiteral("th"), part, QLatin1String(side));
        // The period's test is added once in each pass, so its binds appear twice, in text order.
        s += period;
        s.sql += QStringLiteral(" group by %1(出库日期))").arg(part);
    }
    const QString p = QString::number(places);
    // Numbers with no sales or returns still get a row: coalesce turns the missing sums into 0,
    // and the actual amount is the two rounded sums added.
    s.sql += QStringLiteral(
                 " select tabnum.a as %1, amount_value(amount_add(round(coalesce(xs.amount, 0), %2), "
                 "round(coalesce(th.amount, 0), %2))) as 实际销售金额, round(coalesce(xs.amount, 0), %2) as 销售出货金额, "
                 "round(coalesce(th.amount, 0), %2) as 销售退货金额 "
                 "from tabnum left join xs on tabnum.a = xs.b left join th on tabnum.a = th.b order by tabnum.a")
                 .arg(numberAlias, p);
    return s;
}

}

SqlCondition monthly(const QString &year)
{
    PeriodValues v;
    v.kind = PeriodKind::Year;
    v.monthOrYear = year;
    return calendar(QStringLiteral("month"), QStringLiteral("月份"), 2, 12,
                    PeriodCondition(v, QStringLiteral("出库日期")));
}

SqlCondition daily(const QString &year, const QString &month)
{
    PeriodValues v;
    v.kind = PeriodKind::Month;
    v.monthOrYear = month;
    v.yearOfMonth = year;
    // The year and month are trimmed before conversion, so " 2" and "2" give the same day count.
    return calendar(QStringLiteral("day"), QStringLiteral("日"), 3,
                    SalesStatsQuery::monthDays(year.trimmed().toInt(), month.trimmed().toInt()),
                    PeriodCondition(v, QStringLiteral("出库日期")));
}

SqlCondition person(SalesStatsQuery::Person person, const QString &year, const QString &month)
{
    PeriodValues v;
    // All years wins over any month value, which is then ignored.
    if (year == SalesStatsQuery::kAllYears) {
        v.kind = PeriodKind::All;
    } else if (month == SalesStatsQuery::kAllMonths) {
        v.kind = PeriodKind::Year;
        v.monthOrYear = year;
    } else {
        v.kind = PeriodKind::Month;
        v.monthOrYear = month;
        v.yearOfMonth = year;
    }
    const bool employee = person == SalesStatsQuery::Person::Employee;
    const QString column = employee ? QStringLiteral("出库人") : QStringLiteral("客户");
    const QString alias = employee ? QStringLiteral("员工") : QStringLiteral("客户");

    SqlCondition s;
    // The period's rows are read once here; "where 1 = 1" lets the period's test be appended as it
    // stands.
    s.sql = QStringLiteral("with period as (select %1 as g, 合计 from ypck where 1 = 1").arg(column);
    s += PeriodCondition(v, QStringLiteral("出库日期"));
    // The single-row total a is crossed with every group; when the total is zero the share is
    // formatted from 1 instead of dividing by it.
    s.sql += QStringLiteral(
                 "), b as (select g, coalesce(round(amount_sum(合计), 4), 0) as 金额 from period group by g), "
                 "a as (select round(amount_sum(合计), 4) as 合计1 from period) "
                 "select b.g as %1, b.金额 as 销售金额, "
                 "iif(a.合计1 = 0, format(1, '###0.00%'), format(b.金额 / a.合计1, '###0.00%')) as 所占百分比 "
                 "from b, a order by b.g")
                 .arg(alias);
    return s;
}

}

class TestSalesStatsOracle : public QObject
{
    Q_OBJECT
private slots:
    void sameFiguresAsBefore();
};

// Calendar pages of both years and of months on the year's edge, the person
// pages for all time, a year and a month, over random shops.
void TestSalesStatsOracle::sameFiguresAsBefore()
{
    TestDatabase database;
    QVERIFY(database.isOpen());
    using SalesStatsQuery::Person;
    // A fixed seed makes every run fill the same shops.
    QRandomGenerator random(1812);
    for (int round = 0; round < 60; ++round) {
        RandomMovements::fill(random);
        auto check = [round](const QString &what, const SqlCondition &actual, const SqlCondition &expected) {
            RandomMovements::agree(round, what, actual, expected);
        };
        // Both years, since the random dates run from December 2023 into January 2025.
        for (const char *year : {"2023", "2024"})
            check(QStringLiteral("monthly ") + QLatin1String(year), SalesStatsQuery::monthly(QLatin1String(year)),
                  OldStatements::monthly(QLatin1String(year)));
        // January and December sit on the year's edges and February is that of a leap year.
        for (const char *month : {"1", "2", "12"})
            check(QStringLiteral("daily ") + QLatin1String(month),
                  SalesStatsQuery::daily(QStringLiteral("2024"), QLatin1String(month)),
                  OldStatements::daily(QStringLiteral("2024"), QLatin1String(month)));
        const QList<QPair<QString, QString>> periods = {{SalesStatsQuery::kAllYears, SalesStatsQuery::kAllMonths},
                                                        {QStringLiteral("2024"), SalesStatsQuery::kAllMonths},
                                                        {QStringLiteral("2024"), QStringLiteral("1")},
                                                        {QStringLiteral("2023"), QStringLiteral("12")}};
        for (const Person person : {Person::Employee, Person::Customer})
            for (const auto &[year, month] : periods)
                check(QStringLiteral("person %1 %2 %3").arg(int(person)).arg(year, month),
                      SalesStatsQuery::person(person, year, month), OldStatements::person(person, year, month));
        // Stopping here keeps one fault from being reported again for every later round.
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_MAIN(TestSalesStatsOracle)
#include "tst_sales_stats_oracle.moc"
