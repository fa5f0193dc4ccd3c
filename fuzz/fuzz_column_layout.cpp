// A column layout file's bytes (smnewcolumn/cgjhcolumn.ini), applied to the
// purchase list as the page applies it when it opens, and the list then drawn
// cell by cell with its footer (the layout carries titles, widths and formats).
#include "ColumnLayout.h"
#include "FuzzSupport.h"
#include "DataGrid.h"

#include <QAbstractItemModel>
#include <QTableView>

namespace {

void loadPurchases(DataGrid &grid)
{
    static const QStringList fields{"id", "商品大类", "商品名称", "商品规格", "商品编码", "进货日期", "进货数量",
                                    "进货单价", "合计", "已付金额", "欠款金额", "供货商", "进货人", "备注"};
    QList<QVariantList> rows;
    for (int id = 3; id >= 1; --id) {
        QVariantList row;
        for (const QString &f : fields) {
            if (f == QLatin1String("id"))
                row.append(id);
            else if (f == QStringLiteral("合计") || f == QStringLiteral("进货数量") || f == QStringLiteral("进货单价"))
                row.append(id * 10.25);
            else if (f == QStringLiteral("进货日期"))
                row.append(QStringLiteral("2024-03-0%1").arg(id));
            else
                row.append(f + QString::number(id));
        }
        rows.append(row);
    }
    grid.setRows(fields, rows);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::start(true);
    const QString name = QStringLiteral("cgjhcolumn.ini");
    FuzzSupport::writeFile(ColumnLayout::filePath(name), data, size);
    DataGrid grid;
    loadPurchases(grid);
    if (!loadColumnLayout(grid, name))
        return 0;
    const QAbstractItemModel *model = grid.view()->model();
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            (void)model->data(model->index(r, c)).toString();
    grid.resize(800, 300);
    grid.grab();
    return 0;
}
