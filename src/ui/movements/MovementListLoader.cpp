/*
 * Loads a purchase or sales movement list, in normal or return mode, into a DataGrid. It keeps the
 * statement in Shown so the list can be refreshed later. load builds and runs the statement,
 * restores the saved column widths and decorates a non-empty list. rerunAfterAdd inserts just the
 * new row when it can and otherwise reruns the whole statement. rerun and relayout apply the saved
 * layout again after a refresh.
 */
#include "MovementListLoader.h"

#include "ColumnLayout.h"
#include "DataGrid.h"
#include "GridSqlSource.h"
#include "Messages.h"
#include "SqlError.h"

namespace MovementListLoader {


QString layoutFile(Side side, bool returnMode)
{
    // Each side and mode has its own layout file, so the four lists keep separate column settings.
    if (side == Side::Purchases)
        return returnMode ? QStringLiteral("cgthcolumn.ini") : QStringLiteral("cgjhcolumn.ini");
    return returnMode ? QStringLiteral("xsthcolumn.ini") : QStringLiteral("xschcolumn.ini");
}

namespace {

// On an SQL error the message is shown and the grid is emptied, so rows from an earlier query
// never remain. The false result marks Shown invalid.
bool run(DataGrid &grid, const QString &sql, const QVariantList &binds, Side side)
{
    try {
        // Every list is one movement table's rows newest first.
        grid.setSource(GridSqlSource::newestFirst(sql, binds, QStringLiteral("id"),
                                                  side == Side::Purchases ? QStringLiteral("yprk") : QStringLiteral("ypck")));
        return true;
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
        grid.setRows({}, {});
        return false;
    }
}

// Footers, hidden columns and the date marker of a list that has rows.
void decorate(DataGrid &grid, Side side, bool returnMode, const QString &caption)
{
    const bool purchases = side == Side::Purchases;
    // The caption goes in column 1's footer. The 商品大类 footer is cleared only when that column
    // exists and is not column 1.
    const int captionColumn = 1;
    const int classColumn = grid.columnOf(QStringLiteral("商品大类"));
    if (classColumn != captionColumn && classColumn >= 0)
        grid.clearFooter(classColumn);
    grid.setFooterText(captionColumn, caption);
    QStringList sums;
    // Return lists sum the return quantity and total and hide the paid, owed, in/out quantity and
    // 合计 columns. Normal lists sum quantity, total, paid and owed.
    if (returnMode) {
        sums = {QStringLiteral("退货数量"), QStringLiteral("退货合计")};
        grid.hideColumns({QStringLiteral("已付金额"), QStringLiteral("欠款金额"),
                          purchases ? QStringLiteral("入库数量") : QStringLiteral("出库数量"), QStringLiteral("合计")});
    } else {
        sums = {purchases ? QStringLiteral("进货数量") : QStringLiteral("出货数量"), QStringLiteral("合计"),
                QStringLiteral("已付金额"), QStringLiteral("欠款金额")};
    }
    for (const QString &field : sums)
        grid.setFooterSum(grid.columnOf(field));
    // Newest first: the first click on the date sorts ascending.
    grid.setSortMarker(5, GridSortMarker::Descending);
}

}

// The saved layout and the decoration of a list whose rows are in place.
void relayout(DataGrid &grid, Side side, bool returnMode, const Shown &shown);

QString load(DataGrid &grid, const MovementListQuery::Request &request, Shown *shown)
{
    const MovementListQuery::Statement s = MovementListQuery::build(request);
    shown->sql = s.sql;
    shown->binds = s.binds;
    shown->caption = s.caption;
    // Shown is filled before running, so a failed load still holds the statement for rerun.
    shown->valid = run(grid, s.sql, s.binds, request.side);
    if (!shown->valid)
        return s.caption;
    // Return mode hides paid and owed even when there are no rows, since decorate runs only for a
    // non-empty list.
    if (request.returnMode)
        grid.hideColumns({QStringLiteral("已付金额"), QStringLiteral("欠款金额")});
    restoreColumnLayout(grid, layoutFile(request.side, request.returnMode), ColumnLayout::kMovementWidths);
    grid.setColumnVisible(0, false);
    grid.setFooterText(1, s.footerCaption);
    // An empty list keeps only footerCaption in column 1, with no sums or sort marker.
    if (grid.rowCount() > 0)
        decorate(grid, request.side, request.returnMode, s.caption);
    return s.caption;
}

void rerunAfterAdd(DataGrid &grid, Side side, bool returnMode, const Shown &shown, qint64 newId)
{
    bool inserted = false;
    try {
        // When the shown statement never loaded, or insertNewestRow fails or throws, the whole
        // statement runs again instead.
        inserted = shown.valid && grid.insertNewestRow(newId);
    } catch (const Sql::Error &) {
        inserted = false;
    }
    if (!inserted) {
        rerun(grid, side, returnMode, shown);
        return;
    }
    relayout(grid, side, returnMode, shown);
}

void rerun(DataGrid &grid, Side side, bool returnMode, const Shown &shown)
{
    // A failed rerun leaves the grid empty and skips relayout.
    if (!run(grid, shown.sql, shown.binds, side))
        return;
    relayout(grid, side, returnMode, shown);
}

void relayout(DataGrid &grid, Side side, bool returnMode, const Shown &shown)
{
    // Unlike load, this reads the layout through loadColumnLayout without the movement widths,
    // then hides column 0 again.
    loadColumnLayout(grid, layoutFile(side, returnMode));
    grid.setColumnVisible(0, false);
    if (grid.rowCount() > 0)
        decorate(grid, side, returnMode, shown.caption);
}

}
