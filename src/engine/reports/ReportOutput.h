#pragma once
#include "PreparedReport.h"

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

// What a prepared report becomes outside the preview: a PDF file, or the
// rows and totals it printed as a table for a workbook.
namespace ReportOutput {

// The paper of one prepared page, without margins (the page draws its own).
QPageLayout pageLayout(const PreparedPage &page);

// Writes pages fromPage..toPage (1-based; 0 for the last) as PDF, each page on
// its own paper. Written through a scratch file, so a failed write leaves
// what was at path.
bool writePdf(const PreparedReport &report, const QString &path, QString *error, int fromPage = 1,
              int toPage = 0);

struct Table {
    QStringList titleLines; // title and header texts above the columns
    QStringList headings;   // one per column
    QList<QStringList> rows; // group, master, detail and summary bands in the order printed
};

// The columns are the text objects of the data bands, left to right; every
// other printed text goes under the column it overlaps most. Headings come from
// the lowest line of the page header (the title when there is no page header).
Table table(const PreparedReport &report);

}
