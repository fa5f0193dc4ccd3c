/*
 * Sets titles, footers, number formats and sort markers on the profit pages' master and detail
 * grids after a run, and builds the caption shown above them. The master footers are placed by
 * column position 0–4, so they depend on the master statement's column order.
 */
#include "PersonProfitColumns.h"

#include "DataGrid.h"
#include "GridDataSource.h"

namespace PersonProfitColumns {

namespace {
const QString kFormat = QStringLiteral("#0.##");
}

void applyMaster(DataGrid &grid, PersonProfitQuery::Grouping grouping, const QString &periodCaption)
{
    using PersonProfitQuery::Grouping;
    for (const QString &field : {QStringLiteral("销售数量合计"), QStringLiteral("销售金额合计"), QStringLiteral("销售成本")})
        grid.setColumnTitle(grid.columnOf(field), periodCaption + field);
    // The profit column is found through the grouping's own field name; it is also the column
    // marked descending.
    const int profit = grid.columnOf(PersonProfitQuery::profitField(grouping));
    grid.setColumnTitle(profit, periodCaption
                                    + (grouping == Grouping::Customer ? QStringLiteral("客户利润")
                                                                      : QStringLiteral("员工业绩(利润)")));
    if (grid.rowCount() == 0)
        return;
    grid.setFooterText(0, QStringLiteral("合计"));
    // Columns 1 and 2 get plain sums and columns 3 and 4 get "#0.##" sums: c=1 gives an empty
    // format, c=3 gives kFormat.
    for (int c = 1; c <= 4; ++c)
        grid.setFooterSum(c, c >= 3 ? kFormat : QString(), Qt::AlignLeft);
    grid.setDisplayFormat(3, kFormat);
    grid.setDisplayFormat(4, kFormat);
    grid.setSortMarker(profit, GridSortMarker::Descending);
}

void applyDetail(DataGrid &grid)
{
    // A grid with no source, or with zero rows, is left untouched.
    if (grid.source() == nullptr || grid.source()->rowCount() == 0)
        return;
    grid.setFooterText(0, QStringLiteral("合计"));
    for (const QString &field : {QStringLiteral("出货数量"), QStringLiteral("出货合计"), QStringLiteral("已付金额"),
                                QStringLiteral("欠款金额")})
        grid.setFooterSum(grid.columnOf(field), {}, Qt::AlignLeft);
    for (const QString &field : {QStringLiteral("销售成本"), QStringLiteral("利润")}) {
        grid.setFooterSum(grid.columnOf(field), kFormat, Qt::AlignLeft);
        grid.setDisplayFormat(grid.columnOf(field), kFormat);
    }
    grid.setSortMarker(grid.columnOf(QStringLiteral("出货日期")), GridSortMarker::Descending);
}

QString caption(PersonProfitQuery::Grouping grouping, const QString &periodCaption, const QString &customer,
                const QString &seller)
{
    QString text = periodCaption
        + (grouping == PersonProfitQuery::Grouping::Customer ? QStringLiteral("客户利润")
                                                             : QStringLiteral("员工销售业绩(利润)"));
    // Each filter is prepended, so the seller ends up first. With both filters the result is
    // "出货人:S客户:C<period>客户利润"; blank or space-only filters add nothing.
    if (!customer.trimmed().isEmpty())
        text = QStringLiteral("客户:") + customer.trimmed() + text;
    if (!seller.trimmed().isEmpty())
        text = QStringLiteral("出货人:") + seller.trimmed() + text;
    return text;
}

}
