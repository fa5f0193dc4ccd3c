/*
 * Fills a lookup window's grid from a prepared statement and reads a grid row back as a product,
 * by column title.
 */
#include "ProductLookupGrid.h"

#include "DataGrid.h"
#include "Messages.h"
#include "SqlError.h"

bool loadLookupGrid(DataGrid *grid, const ProductLookup::GridQuery &query)
{
    try {
        // On a database error the message is shown and false is returned before any column width
        // changes.
        grid->setQuery(query.sql, query.binds, QString());
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
        return false;
    }
    // Room for a typical product text; the user can still drag a column wider.
    for (int column = 0; column < grid->columnCount(); ++column)
        grid->setColumnWidth(column, grid->fontMetrics().horizontalAdvance(QStringLiteral("商品名称商品名称")) + 16);
    grid->setSortMarker(0, GridSortMarker::Descending);
    return true;
}

ProductLookup::Product lookupGridRow(const DataGrid *grid, int row)
{
    // A row outside the grid, such as -1, gives a product with all four texts empty.
    if (row < 0 || row >= grid->rowCount())
        return {};
    return {grid->value(row, QStringLiteral("商品大类")).toString(), grid->value(row, QStringLiteral("商品名称")).toString(),
            grid->value(row, QStringLiteral("商品规格")).toString(), grid->value(row, QStringLiteral("商品编码")).toString()};
}
