#pragma once
#include "PersonProfitQuery.h"

#include <QString>

class DataGrid;

// Titles, footers and formats of the profit pages' two grids after a run.
namespace PersonProfitColumns {

// Master: the four sum columns titled with the period caption in front (the
// employee profit column "<period>员工业绩(利润)"); with rows, "合计" under the
// first column, left-aligned sums under the next four, "#0.##" for cost and
// profit, and the descending marker on the profit column.
void applyMaster(DataGrid &grid, PersonProfitQuery::Grouping grouping, const QString &periodCaption);
// Detail, with rows: "合计" under the first column, sums under 出货数量,
// 出货合计, 销售成本, 利润, 已付金额 and 欠款金额, "#0.##" for 销售成本 and 利润,
// the descending marker on 出货日期.
void applyDetail(DataGrid &grid);

// The caption above the grids: "<period>客户利润" / "<period>员工销售业绩(利润)",
// preceded by "客户:<customer>" and then by "出货人:<seller>" when those
// filters applied.
QString caption(PersonProfitQuery::Grouping grouping, const QString &periodCaption, const QString &customer,
                const QString &seller);

}
