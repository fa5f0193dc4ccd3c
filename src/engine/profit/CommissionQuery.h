#pragma once
#include "PeriodCondition.h"
#include "SqlCondition.h"

#include <QString>

class GridDataSource;

// The employee commission table: for a period, one row per operator text
// found in the period's sales or repayment records (either kind), ordered by
// 员工 descending:
//   员工, 员工名 (userName of the user whose id is 员工), 销售数量合计,
//   销售金额合计, 已付金额合计, 员工利润 (sales at the period's unit cost,
//   nothing rounded), 还款金额 (customer repayments handled), 提成金额 =
//   round(base x rate, 5), the base chosen by the method.
// Figures an employee has no row for stay null, so does the commission on
// them.
namespace CommissionQuery {

// The order of the method radio group and of the stored setting RBYGTC.
enum class Method { SalesAmount = 0, PaidAmount = 1, Profit = 2, Quantity = 3, Repayments = 4 };

// The result column the commission is taken on.
QString baseField(Method method);
// The word in the commission column's title ("按销售额", ...).
QString titleWord(Method method);

SqlCondition build(Method method, double rate, const PeriodValues &period);

// False when a 提成金额 of the table's rows is not a finite number (a rate
// such as 1e308 takes it past the largest double): such a table is not shown.
bool commissionsFinite(const GridDataSource &rows);

// The end both forms of the statement share, after the operators `ckr` and
// their sales `zb`: the user names, the customer repayments under the
// period's condition `repayments`, the order.
SqlCondition namesAndRepayments(const SqlCondition &repayments);

}
