#pragma once
#include <QList>
#include <QString>

class DataGrid;
struct GridColumn;

// The columns of the stock and profit grid: the fixed column set, two-row
// titles with the period and person captions, footers and formats, and which
// columns each view shows.
namespace StockProfitColumns {

// The grid's fields in column order (21 columns; 单件成本 and the rate's
// number have none).
const QList<QString> &fields();

// Replaces the grid's column set with the fixed one, titled for the run.
void apply(DataGrid &grid, const QString &periodCaption, const QString &personCaption);
// "合计" under the first column, sums under the number columns.
void applyFooters(DataGrid &grid);
// Stock view: keys and quantities only. Profit view: everything, with the
// sales-cost columns as salesCost says.
void applyView(DataGrid &grid, bool stockView, bool salesCost);

}
