#pragma once
#include "SqlCondition.h"

#include <QString>

// The statements of the four sales statistics pages, over the stock-out table
// ypck (sales have 出库数量 >= 0, returns 出库数量 < 0 with a negative 合计).
// Periods are half-open ranges on the stored date text with bound values, so
// the date index serves and a stored time of day never drops a row. Callers
// check the year and month texts (checkPeriod) before building.
namespace SalesStatsQuery {

// The words the person pages' lists end with.
inline const QString kAllYears = QStringLiteral("所有年");
inline const QString kAllMonths = QStringLiteral("所有月份");

// One row per month 1 to 12 of the year: 月份, 实际销售金额, 销售出货金额,
// 销售退货金额 (amounts rounded to 2 places, 实际销售金额 their exact sum as
// the nearest double; months without sales show 0).
// No rows at all while ypck is empty.
SqlCondition monthly(const QString &year);

// One row per day of the month: 日 and the same three amounts, rounded to 3
// places. No rows while ypck is empty.
SqlCondition daily(const QString &year, const QString &month);

// The grouping of the person pages.
enum class Person { Employee, Customer };

// One row per operator (员工) or customer (客户) of the period: 销售金额, the
// sum of 合计 (sales and returns together), and 所占百分比, its share of the
// period's total as format(x, '###0.00%'); every share reads 100.00% when the
// total is 0. year may be kAllYears and month kAllMonths.
SqlCondition person(Person person, const QString &year, const QString &month);

// The number of days of a month by the Gregorian calendar; 0 outside 1 to 12.
int monthDays(int year, int month);

}
