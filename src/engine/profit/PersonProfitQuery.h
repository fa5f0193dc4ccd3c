#pragma once
#include "PeriodCondition.h"
#include "SqlCondition.h"

#include <QString>
#include <QVariant>

// The statements of the customer and employee profit pages: the period's
// sales grouped by customer (客户) or by the operator who entered them
// (出库人), each sale costed at its product's unit cost of the period
// (UnitCostQuery, profit-page rounding).
//
// The unit costs are worked out once per run into a table (unitCosts(), kept
// by PersonProfitRun); the master and detail statements join the sales to
// that table, so each reads the sales rows once.
//
// Master, per customer: 客户, 销售数量合计, 销售金额合计, 销售成本, 客户利润,
// 联系电话, 手机, 公司名, 地址 (from the customer's partner row), best profit
// first. Per employee: 员工, 销售数量合计, 销售金额合计, 销售成本, 员工利润,
// 员工名 (the userName of the user whose id is the operator text), by 员工
// descending.
// Detail, one row per sale, newest first: 客户 (员工 and 客户 on the employee
// page), 商品大类 ... 出货日期, 出货数量, 出货单价, 出货合计, 销售成本, 利润,
// 已付金额, 欠款金额, 出货人 (customer page), 备注. The link field of master and
// detail is linkField().
//
// Every typed text is a bound substring test ("like ? escape '\'"); an empty
// text tests nothing. The customer and seller tests also restrict the sales
// that decide which average purchase price applies (UnitCostQuery's sales
// filter), so a filtered run can cost a product differently.
namespace PersonProfitQuery {

enum class Grouping { Customer, Employee };

struct Request
{
    Grouping grouping = Grouping::Customer;
    PeriodValues period;
    QString productClass;
    QString productName;
    QString productSpec;
    QString productCode;
    QString customer;
    QString seller;
    // The shortcuts: every customer and seller, whatever stands in the boxes.
    bool everyone = false;
};

// The unit cost of every product the request's product boxes let through:
// 商品大类, 商品名称, 商品规格, 商品编码, 单件成本.
SqlCondition unitCosts(const Request &request);

// The sales of the request, one row each: the person (客户 or 出库人), the
// four product keys, 出库数量, 合计, 已付金额, 欠款金额.
SqlCondition salesRows(const Request &request);
// The same sales added up per person (grouped as the column compares): the
// person, then amount_sum of 出库数量, of 合计, of 出库数量 × 单件成本 and of
// 合计 − 出库数量 × 单件成本, costed through costTable (rows of unitCosts()).
SqlCondition personTotals(const Request &request, const QString &costTable);
// The master rows over totalsTable, a table of those sums per person with the
// columns 人 (COLLATE NOCASE), 数量, 金额, 成本, 利润.
SqlCondition master(const Request &request, const QString &totalsTable);

// Statements over costTable, a table holding the rows of unitCosts().
// The sales of every master row (prints).
SqlCondition detail(const Request &request, const QString &costTable);
// The sales of one master row, whose link value is person (compared as the
// column compares, without regard to case; a null matches a null), with the
// sale's id last as "id".
SqlCondition detailOf(const Request &request, const QString &costTable, const QVariant &person);
// The ids of detailOf()'s rows, in its order, from the sales alone (an
// index of the person and the date answers it without reading the rows).
SqlCondition detailKeysOf(const Request &request, const QVariant &person);
// detailOf()'s rows again, for a list keyed by detailKeysOf() that reads a
// page of them by their ids: the person is tested on each row read, where
// detailOf() lists the person's ids first (faster to read whole, slow for
// each page).
SqlCondition detailRowsOf(const Request &request, const QString &costTable, const QVariant &person);

// "客户" or "员工".
QString linkField(Grouping grouping);
// "客户利润" or "员工利润".
QString profitField(Grouping grouping);

}
