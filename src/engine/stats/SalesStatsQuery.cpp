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
// the numbers; the outer amounts are rounded to `places`.
SqlCondition calendar(const QString &part, const QString &numberAlias, int places, int count,
                      const SqlCondition &period)
{
    SqlCondition s;
    s.sql = kNumbers;
    s.binds << count;
    for (const char *side : {">= 0", "< 0"}) {
        const bool sales = QLatin1String(side) == QLatin1String(">= 0");
        s.sql += QStringLiteral(", %1 as (select %2(出库日期) as b, round(amount_sum(合计), 4) as amount from ypck "
                                "where 出库数量 %3")
                     .arg(sales ? QStringLiteral("xs") : QStringLiteral("th"), part, QLatin1String(side));
        s += period;
        s.sql += QStringLiteral(" group by %1(出库日期))").arg(part);
    }
    const QString p = QString::number(places);
    s.sql += QStringLiteral(
                 " select tabnum.a as %1, round(coalesce(xs.amount, 0), %2) + round(coalesce(th.amount, 0), %2) "
                 "as 实际销售金额, round(coalesce(xs.amount, 0), %2) as 销售出货金额, "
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

    SqlCondition s;
    s.sql = QStringLiteral("with period as (select %1 as g, 合计 from ypck where 1 = 1").arg(column);
    s += PeriodCondition(v, QStringLiteral("出库日期"));
    s.sql += QStringLiteral(
                 "), b as (select g, coalesce(round(amount_sum(合计), 4), 0) as 金额 from period group by g), "
                 "a as (select round(amount_sum(合计), 4) as 合计1 from period) "
                 "select b.g as %1, b.金额 as 销售金额, "
                 "iif(a.合计1 = 0, format(1, '###0.00%'), format(b.金额 / a.合计1, '###0.00%')) as 所占百分比 "
                 "from b, a order by b.g")
                 .arg(alias);
    return s;
}

int monthDays(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    return QDate(year, month, 1).daysInMonth();
}

}
