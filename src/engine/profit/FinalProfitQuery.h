#pragma once
#include "PeriodCondition.h"
#include "SqlCondition.h"

#include <QStringList>

// The one-row summary of a period under the income and expenses list: the
// business income and expenses of zjsz (entries whose activity names the type
// 经营收入 or 经营支出; daily and bank entries do not count), the paid amounts
// of purchases, sales and their returns, the product profit, and what follows
// from them. Every column is rounded to 4 places and is 0, never null, when
// nothing matches.
//
//   经营收入 经营支出 采购进货 采购退货 销售出货 销售退货
//   商品利润 经营利润 累计收入 累计支出 最终收益
//
// Purchases and sales count with 已付金额 (a repayment raises it), returns
// being the rows with 合计 < 0, shown without sign. 商品利润 sums over the
// products round(period sales amount - unit cost * period sales quantity, 2),
// the unit cost from UnitCostQuery (ProfitPages rounding) with the period end
// of this period. The period is taken on each table's own date column.
namespace FinalProfitQuery {

// The period must have passed checkPeriod.
SqlCondition build(const PeriodValues &period);

// The column names, in order.
QStringList fields();

}
