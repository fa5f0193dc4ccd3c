#pragma once
#include "MovementListQuery.h"

class DataGrid;

// Loads a purchase or sales record list into its grid: the statement, the
// column layout, the hidden columns, the caption in the footer, the sums and
// the date column's marker.
namespace MovementListLoader {

// What a page keeps of the list it shows, to run it again after an add.
struct Shown {
    QString sql;
    QVariantList binds;
    QString caption;
    bool valid = false;
};

QString layoutFile(Side side, bool returnMode);

// A failing statement shows its error and leaves the list empty; *shown is
// updated either way (valid only when loaded). Returns the caption.
QString load(DataGrid &grid, const MovementListQuery::Request &request, Shown *shown);

// Runs the shown list again (after an add), with the saved layout.
void rerun(DataGrid &grid, Side side, bool returnMode, const Shown &shown);
// The same after adding the row newId: a list in its own newest-first order
// only takes the new row in, instead of reading every row again.
void rerunAfterAdd(DataGrid &grid, Side side, bool returnMode, const Shown &shown, qint64 newId);

}
