#include "GridFit.h"

#include "DataGrid.h"

#include <QHeaderView>
#include <QTableView>

void fitColumnsToTexts(DataGrid &grid)
{
    const QFontMetrics title = grid.view()->horizontalHeader()->fontMetrics();
    const QFontMetrics cell = grid.view()->fontMetrics();
    constexpr int kPadding = 18; // room for the sort marker's margin and the cell borders
    for (int c = 0; c < grid.columnCount(); ++c) {
        const GridColumn &column = grid.columns().at(c);
        if (!column.visible || column.widthByUser) // a dragged width stands
            continue;
        const int needed = qMax(title.horizontalAdvance(column.title), cell.horizontalAdvance(grid.footerText(c)))
            + kPadding;
        if (needed > column.width)
            grid.setColumnWidth(c, needed);
    }
}
