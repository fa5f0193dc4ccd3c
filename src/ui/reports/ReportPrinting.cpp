/*
 * Turns a prepared report into printer pages and into a workbook. print works out the sequence of
 * pages to send from the printer's range and copy settings, then paints each one with
 * ReportPainter at the printer's resolution, switching the page layout before every page so each
 * keeps its own paper. exportToWorkbook flattens the report into headings, rows and title lines
 * through ReportOutput and hands them to WorkbookExport as an in-memory grid.
 */
#include "ReportPrinting.h"

#include "GridMemorySource.h"
#include "ReportOutput.h"
#include "ReportPainter.h"
#include "WorkbookExport.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace ReportPrinting {

bool print(const PreparedReport &report, QPrinter &printer, QString *error)
{
    if (report.pages.isEmpty()) {
        if (error)
            *error = QStringLiteral("报表没有页");
        return false;
    }
    // The range is clamped to the report: with 5 pages, a range of 3 to 0 prints 3..5, and a range
    // of 7 to 9 prints only page 5.
    int from = 1, to = report.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = qBound(1, printer.fromPage(), report.pageCount());
        to = qBound(from, printer.toPage() > 0 ? printer.toPage() : report.pageCount(), report.pageCount());
    }
    // A printer that makes its own copies gets the pages once; otherwise they go as often as asked.
    const int copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    const bool collate = printer.collateCopies();
    // Collated copies repeat the whole run and uncollated ones repeat each page: pages 1..3 with 2
    // copies give 1,2,3,1,2,3 or 1,1,2,2,3,3. The order is never empty, because pages exist, from
    // is at most to, and copies is at least 1.
    QList<int> order;
    for (int c = 0; c < (collate ? copies : 1); ++c)
        for (int p = from; p <= to; ++p)
            for (int k = 0; k < (collate ? 1 : copies); ++k)
                order << p;

    // Full-page mode puts the painter's origin at the paper corner rather than the printable area.
    printer.setFullPage(true);
    // Set before begin() so the first sheet already has the first page's paper.
    printer.setPageLayout(ReportOutput::pageLayout(report.pages.at(order.first() - 1)));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("无法开始打印");
        return false;
    }
    for (int i = 0; i < order.size(); ++i) {
        const PreparedPage &page = report.pages.at(order.at(i) - 1);
        if (i > 0) {
            // The layout changes before newPage() so the sheet that starts takes this page's
            // paper.
            printer.setPageLayout(ReportOutput::pageLayout(page));
            printer.newPage();
        }
        // Dots per millimetre; for example, 600 dpi gives about 23.6.
        ReportPainter::paintPage(painter, page, printer.resolution() / 25.4);
    }
    painter.end();
    return true;
}

QString exportToWorkbook(const PreparedReport &report)
{
    const ReportOutput::Table table = ReportOutput::table(report);
    const GridMemorySource source(table.headings, table.rows);
    WorkbookExport workbook;
    workbook.createFile();
    if (!workbook.fileCreated())
        return {};
    workbook.setOpenWhenFinished(true);
    workbook.titleLines = table.titleLines;
    workbook.exportDataSet(source);
    return workbook.filePath();
}

}
