#pragma once

class DataGrid;

// Widens every shown column whose title or footer text does not fit, after a
// page has put its own titles and footers on the default columns (the
// defaults are measured on the field names and the first rows).
void fitColumnsToTexts(DataGrid &grid);
