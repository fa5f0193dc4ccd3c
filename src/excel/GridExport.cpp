/*
 * Connects to Excel, makes it visible, sets the title lines, then writes the grid's contents.
 */
#include "GridExport.h"

#include "WorkbookExport.h"

void exportGridToWorkbook(const DataGrid &grid, const QStringList &title)
{
    WorkbookExport excel;
    excel.connectExcel();
    excel.setVisible(true);
    excel.titleLines = title;
    excel.exportGrid(grid);
}
