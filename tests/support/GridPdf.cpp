/*
 * Sets up a high-resolution A4 PDF printer, asks GridPrinter for the orientation from the grid's
 * model and options, then returns what the grid's own print reports.
 */
#include "GridPdf.h"

#include "DataGrid.h"

#include <QPageSize>
#include <QPrinter>

bool printGridToPdf(const DataGrid &grid, const QString &path, const GridPrintOptions &options)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(GridPrinter(*grid.model(), options).orientationFor(printer));
    return grid.print(&printer, options);
}
