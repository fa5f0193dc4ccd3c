#pragma once
#include "ProductLookupQueries.h"

class DataGrid;

// Loads a lookup statement into a lookup window's grid: the four columns in
// their order, the first column's title marked as sorted. False, with the
// grid as it was and the error shown, when the statement fails.
bool loadLookupGrid(DataGrid *grid, const ProductLookup::GridQuery &query);
// The product in a grid row (empty strings outside the rows).
ProductLookup::Product lookupGridRow(const DataGrid *grid, int row);
