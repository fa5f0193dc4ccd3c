/*
 * Builds an export table from a DataGrid's visible columns and its rows, then hands the table to a
 * new workbook, set to open when finished, under the given title lines.
 */
#include "GridExport.h"

#include "DataGrid.h"
#include "WorkbookExport.h"

ExportTable gridExportTable(const DataGrid &grid)
{
    ExportTable table;
    table.rows = grid.source();
    for (const GridColumn &column : grid.columns())
        if (column.visible)
            table.columns.append({column.field, column.title});
    return table;
}

void exportGridToWorkbook(const DataGrid &grid, const QStringList &title)
{
    WorkbookExport excel;
    excel.createFile();
    excel.setOpenWhenFinished(true);
    excel.titleLines = title;
    excel.exportTable(gridExportTable(grid));
}
