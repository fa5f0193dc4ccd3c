#pragma once

class DataGrid;

// Raises the least width of every shown column whose title or footer text
// does not fit, after a page has put its own titles and footers on the
// default columns. The grid shows columns fitted to their content anyway;
// this makes the fitted width the column's own (kept in a saved layout).
// Widths the user dragged are left alone.
void fitColumnsToTexts(DataGrid &grid);
