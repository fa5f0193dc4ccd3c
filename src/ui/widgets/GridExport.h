#pragma once
#include "ExportTable.h"

#include <QStringList>

class DataGrid;

// The grid's visible columns under their titles, in the order shown, over the
// grid's rows in their current order.
ExportTable gridExportTable(const DataGrid &grid);

// What the lists' "导出EXCEL" buttons do: the grid's visible columns under the
// title lines, in a new workbook opened for the user.
void exportGridToWorkbook(const DataGrid &grid, const QStringList &title);
