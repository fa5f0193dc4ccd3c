#pragma once
#include "GridPrinter.h"

#include <QString>

class DataGrid;

// Prints a grid to a PDF file as the print preview would print it (A4, the page
// turned for a wide list), so a test can read the printout back.
bool printGridToPdf(const DataGrid &grid, const QString &path, const GridPrintOptions &options);
