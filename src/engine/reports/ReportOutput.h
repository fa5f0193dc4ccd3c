#pragma once
#include "PreparedReport.h"

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <QVariantList>

class ReportProgress;

// What a prepared report becomes outside the preview: a PDF file, or the
// rows and totals it printed as a table for a workbook.
namespace ReportOutput {

// The paper of one prepared page, without margins (the page draws its own).
QPageLayout pageLayout(const PreparedPage &page);

// Writes pages fromPage..toPage (1-based; 0 for the last) as PDF, each page on
// its own paper. Written through a scratch file, so a failed write leaves
// what was at path. A progress hears the pages written and may stop the
// write between pages: false then with an empty error, path as it was.
bool writePdf(const PreparedReport &report, const QString &path, QString *error, int fromPage = 1, int toPage = 0,
              ReportProgress *progress = nullptr);

struct Table {
    QStringList titleLines; // title and header texts above the columns
    QStringList headings;   // one per column
    // Group, master, detail and summary bands in the order printed: a number
    // the report printed (a numeric field, a number format) as a double, every
    // other cell its printed text (a code stays text).
    QList<QVariantList> rows;
};

// The columns are the text objects of the master band, left to right, then
// those of the detail band; every other printed text goes under the column
// of its kind it overlaps most. Headings come from the lowest line of the page
// header (the title when there is no page header), the detail columns' from
// the detail header.
Table table(const PreparedReport &report);

}
