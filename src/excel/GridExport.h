#pragma once
#include <QStringList>

class DataGrid;

// What the lists' "导出EXCEL" buttons do: the grid's visible columns under the
// title lines, in a new workbook opened for the user.
void exportGridToWorkbook(const DataGrid &grid, const QStringList &title);
