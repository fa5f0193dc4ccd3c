#include "GridExport.h"

#include "TOLEExcel.h"

void exportGridToWorkbook(const DataGrid &grid, const QStringList &title)
{
    TOLEExcel excel;
    excel.ConnectExcel();
    excel.setVisible(true);
    excel.Title = title;
    excel.ExportGrid(grid);
}
