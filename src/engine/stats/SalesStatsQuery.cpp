#include "SalesStatsQuery.h"

#include "PeriodCondition.h"

#include <QDate>

namespace SalesStatsQuery {

namespace {

// Numbers 1 to ? as column a; no numbers while ypck has no row, so an empty
// table gives an empty list rather than a column of zeros.
const QString kNumbers = QStringLiteral(
    "with recursive tabnum(a) as (select 1 where exists (select 1 from ypck) "
    "union all select a + 1 from tabnum where a < ?)");

// Sales and returns grouped by `part` (month or day) within the period, next to
// the numbers, in one pass over the period's rows (a row with no quantity is
// neither); the outer amounts are rounded to `places`.
SqlCondition calendar(const QString &part, const QString &numberAlias, int places, int count,
                      const SqlCondition &period)
{
    SqlCondition s;
    s.sql = kNumbers;
    s.binds << count;
    s.sql += QStringLiteral(", m as (select %1(出库日期) as b,"
                            " round(amount_sum(iif(出库数量 >= 0, 合计, null)), 4) as xs,"
                            " round(amount_sum(iif(出库数量 < 0, 合计, null)), 4) as th"
                            " from ypck where 1=1")
                 .arg(part);
    s += period;
    s.sql += QStringLiteral(" group by %1(出库日期))").arg(part);
    // 实际销售金额 adds the two rounded figures exactly and gives the double
    // nearest the sum: added as doubles, -437.1 came out -437.10000000000014.
    const QString p = QString::number(places);
    s.sql += QStringLiteral(
                 " select tabnum.a as %1, amount_value(amount_add(round(coalesce(m.xs, 0), %2), "
                 "round(coalesce(m.th, 0), %2))) as 实际销售金额, round(coalesce(m.xs, 0), %2) as 销售出货金额, "
                 "round(coalesce(m.th, 0), %2) as 销售退货金额 "
                 "from tabnum left join m on tabnum.a = m.b order by tabnum.a")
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
    return calendar(QStringLiteral("day"), QStringLiteral("日"), 3,
                    monthDays(year.trimmed().toInt(), month.trimmed().toInt()),
                    PeriodCondition(v, QStringLiteral("出库日期")));
}

SqlCondition person(Person person, const QString &year, const QString &month)
{
    PeriodValues v;
    if (year == kAllYears) {
        v.kind = PeriodKind::All;
    } else if (month == kAllMonths) {
        v.kind = PeriodKind::Year;
        v.monthOrYear = year;
    } else {
        v.kind = PeriodKind::Month;
        v.monthOrYear = month;
        v.yearOfMonth = year;
    }
    const bool employee = person == Person::Employee;
    const QString column = employee ? QStringLiteral("出库人") : QStringLiteral("客户");
    const QString alias = employee ? QStringLiteral("员工") : QStringLiteral("客户");

    // One pass over the period's rows: each person's exact sum as text, the
    // period's total added up exactly from those, each person's amount read
    // back from its text (a text added alone is the same double as the sum).
    SqlCondition s;
    s.sql = QStringLiteral("with b as (select %1 as g, amount_sum_text(合计) as t from ypck where 1=1").arg(column);
    s += PeriodCondition(v, QStringLiteral("出库日期"));
    s.sql += QStringLiteral(
                 " group by %1), "
                 "a as (select round(amount_sum(t), 4) as 合计1 from b), "
                 "c as (select g, coalesce(round(amount_sum(t), 4), 0) as 金额 from b group by g) "
                 "select c.g as %2, c.金额 as 销售金额, "
                 "iif(a.合计1 = 0, format(1, '###0.00%'), format(c.金额 / a.合计1, '###0.00%')) as 所占百分比 "
                 "from c, a order by c.g")
                 .arg(column, alias);
    return s;
}

int monthDays(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    return QDate(year, month, 1).daysInMonth();
}

}
