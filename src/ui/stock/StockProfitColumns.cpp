/*
 * Builds the stock and profit grid's columns from a fixed field list: titles with a group and a
 * caption made from the run's period and person, sum footers, the money format, and which columns
 * each view shows and how wide. apply replaces the whole column set, so applyFooters and applyView
 * must run after it. applyFooters picks columns by position and applyView by field name, both
 * relying on the order fields() returns.
 */
#include "StockProfitColumns.h"

#include "DataGrid.h"

namespace StockProfitColumns {

namespace {
// Amount, profit and rate fields: shown in the profit view only.
const QStringList kProfitOnly = {QStringLiteral("累计进货金额"), QStringLiteral("进货金额"), QStringLiteral("累计出货金额"),
                                 QStringLiteral("出货金额"), QStringLiteral("累计利润"), QStringLiteral("利润"),
                                 QStringLiteral("利润率"), QStringLiteral("当前库存金额"), QStringLiteral("库存金额")};
// Shown only in the profit view with sales cost switched on; hidden when the columns are first
// set.
const QStringList kSalesCost = {QStringLiteral("累计销售成本"), QStringLiteral("销售成本")};
// Key columns get the wider width in applyView.
const QStringList kKeys = {QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
                           QStringLiteral("商品编码")};
// Shared by the money columns' cells and their footers so both read alike.
const QString kMoneyFormat = QStringLiteral("#0.##");
// Only the sales-cost and profit columns take the money format; other amount columns keep the
// grid's default display.
const QStringList kMoneyColumns = {QStringLiteral("累计销售成本"), QStringLiteral("销售成本"), QStringLiteral("累计利润"),
                                   QStringLiteral("利润")};
}

const QList<QString> &fields()
{
    // Order is relied on by applyFooters: 0 is 商品大类, 4 to 20 are the number columns, 12 to 15 the
    // sales-cost and profit columns, 16 the rate.
    static const QList<QString> f = {
        QStringLiteral("商品大类"), QStringLiteral("商品名称"), QStringLiteral("商品规格"), QStringLiteral("商品编码"),
        QStringLiteral("累计进货数量"), QStringLiteral("进货数量"), QStringLiteral("累计进货金额"), QStringLiteral("进货金额"),
        QStringLiteral("累计出货数量"), QStringLiteral("出货数量"), QStringLiteral("累计出货金额"), QStringLiteral("出货金额"),
        QStringLiteral("累计销售成本"), QStringLiteral("销售成本"), QStringLiteral("累计利润"), QStringLiteral("利润"),
        QStringLiteral("利润率"), QStringLiteral("当前库存数"), QStringLiteral("库存数"), QStringLiteral("当前库存金额"),
        QStringLiteral("库存金额")};
    return f;
}

void apply(DataGrid &grid, const QString &period, const QString &person)
{
    // Text before the bar is the group shared by neighbouring columns, text after it the column's
    // own caption; with no person and period 本月, 出货数量 becomes 销售统计|本月出货数.
    const QHash<QString, QString> titles = {
        {QStringLiteral("累计进货数量"), QStringLiteral("进货统计|累计进货数")},
        {QStringLiteral("累计进货金额"), QStringLiteral("进货统计|累计进货金额")},
        {QStringLiteral("进货数量"), QStringLiteral("进货统计|") + period + QStringLiteral("进货数")},
        {QStringLiteral("进货金额"), QStringLiteral("进货统计|") + period + QStringLiteral("进货金额")},
        {QStringLiteral("出货数量"), QStringLiteral("销售统计|") + person + period + QStringLiteral("出货数")},
        {QStringLiteral("出货金额"), QStringLiteral("销售统计|") + person + period + QStringLiteral("出货金额")},
        {QStringLiteral("累计出货数量"), QStringLiteral("销售统计|累计出货数")},
        {QStringLiteral("累计出货金额"), QStringLiteral("销售统计|累计出货金额")},
        {QStringLiteral("当前库存数"), QStringLiteral("库存统计|当前库存数")},
        {QStringLiteral("当前库存金额"), QStringLiteral("库存统计|当前库存金额")},
        {QStringLiteral("库存数"), QStringLiteral("库存统计|") + period + QStringLiteral("库存数")},
        {QStringLiteral("库存金额"), QStringLiteral("库存统计|") + period + QStringLiteral("库存金额")},
        {QStringLiteral("累计利润"), QStringLiteral("利润统计|累计利润")},
        {QStringLiteral("利润率"), QStringLiteral("利润统计|利润率")},
        {QStringLiteral("利润"), QStringLiteral("利润统计|") + person + period + QStringLiteral("利润")},
        {QStringLiteral("销售成本"), QStringLiteral("销售成本统计|") + person + period + QStringLiteral("销售成本")},
        {QStringLiteral("累计销售成本"), QStringLiteral("销售成本统计|累计销售成本")},
    };
    QList<GridColumn> columns;
    for (const QString &field : fields()) {
        GridColumn c;
        c.field = field;
        // Only the four key fields have no entry, so they are titled with their own field name.
        c.title = titles.value(field, field);
        // applyView decides later whether these become visible.
        c.visible = !kSalesCost.contains(field);
        if (kMoneyColumns.contains(field))
            c.displayFormat = kMoneyFormat;
        columns.append(c);
    }
    grid.setColumns(columns);
}

void applyFooters(DataGrid &grid)
{
    grid.setFooterText(0, QStringLiteral("合计"));
    // Columns 4 to 20 are the quantities and amounts: 17 columns, 16 of them summed.
    for (int i = 4; i <= 20; ++i) {
        if (i == 16)
            continue; // the rate is no sum
        // Columns 12 to 15 are the same four fields as kMoneyColumns, so their sums match the
        // cells' format.
        const QString format = (i >= 12 && i <= 15) ? kMoneyFormat : QString();
        grid.setFooterSum(i, format, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Marks the first column as sorted descending.
    grid.setSortMarker(0, GridSortMarker::Descending);
}

void applyView(DataGrid &grid, bool stockView, bool salesCost)
{
    // Stock view: keys 120, others 90; profit view: keys 100, others 90, or 78 when the two
    // sales-cost columns are also shown.
    const int keyWidth = stockView ? 120 : 100;
    const int otherWidth = (!stockView && salesCost) ? 78 : 90;
    for (int i = 0; i < grid.columnCount(); ++i) {
        const QString field = grid.columns().at(i).field;
        bool visible = true;
        // Sales-cost fields are checked first; in the stock view only the keys and the quantity
        // columns stay visible.
        if (kSalesCost.contains(field))
            visible = !stockView && salesCost;
        else if (kProfitOnly.contains(field))
            visible = !stockView;
        grid.setColumnVisible(i, visible);
        grid.setColumnWidth(i, kKeys.contains(field) ? keyWidth : otherWidth);
    }
}

}
