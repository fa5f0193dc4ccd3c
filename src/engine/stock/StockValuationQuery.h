#pragma once
#include "PeriodCondition.h"
#include "SqlCondition.h"

#include <QStringList>

// The one statement behind the stock and profit page: per product its
// purchases, sales, stock, stock value, sales cost and profit, for the chosen
// period, up to the end of the period, and over all time. Built on the
// unit cost chain (UnitCostQuery) with quantity sums rounded to 4 places.
// The sums over all time and over the positive purchase rows come from the
// running product totals (ProductTotalsTable); the period's rows and the rows
// after its end are read through the date indexes, and the sums up to the
// period's end are the totals less the rows after it, worked out exactly.
//
// Columns, in this order (the grid binds them by name):
//   商品大类 商品名称 商品规格 商品编码
//   累计进货数量 进货数量 累计进货金额 进货金额 累计出货数量 出货数量 累计出货金额 出货金额
//   当前库存数 库存数 当前库存金额 库存金额 利润率 单件成本 销售成本 累计销售成本 累计利润 利润
//   利润率数值 (the profit rate as a number, for sorting; the page hides it)
// 利润率 is the text Str(rate) + "%" (" 25.4%", "-12.5%", " 0%"), null when
// the product was never sold. Rows are ordered by class, name, size and code.
namespace StockValuationQuery {

struct Request
{
    PeriodValues period;       // checked by the caller (checkPeriod)
    QString productClass;      // texts as typed; trimmed here, matched as "contains"
    QString productName;
    QString productSpec;       // empty: no size condition at all
    QString productCode;
    QString customer;          // the person filter: the period's sales columns only
    QString seller;
    bool stockAboveZero = false; // the stock items: 当前库存数 > 0, = 0, < 0
    bool stockZero = false;
    bool stockBelowZero = false;
    bool allProducts = false;  // the all-products shortcuts: no filter at all
};

SqlCondition build(const Request &request);

// The field names of the statement, in order.
QStringList fields();

inline const QString kRateNumberField = QStringLiteral("利润率数值");

}
