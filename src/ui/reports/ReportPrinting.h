#pragma once
#include "PreparedReport.h"

#include <QString>

class QPrinter;

// Sending a prepared report to a printer (or a PDF printer) and into a workbook.
namespace ReportPrinting {

// Prints the printer's page range (all pages when none is chosen), as many
// copies as the printer is set to; each page on the report's own paper.
bool print(const PreparedReport &report, QPrinter &printer, QString *error);

// The rows and totals the report printed into a new workbook in the data
// folder's export folder, opened like every export. Returns its path, or
// empty when it could not be written (the export has said why).
QString exportToWorkbook(const PreparedReport &report);

}
