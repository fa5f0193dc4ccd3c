#pragma once
#include "ImportTemplate.h"

#include <QString>
#include <functional>

class SheetRows;

// Appends the rows of a workbook's first sheet to the template's table, reading
// them one by one as the sheet streams them.
//
// The title row is the first of rows 1 to 5 holding a title of the template
// exactly; within that row a title containing 数量 (or 日期) also feeds the
// template's quantity (date) field. What a field is comes from its role
// (ImportRole), never from its title. Each data row below it is checked and converted
// (numbers, dates, text lengths, return signs, defaults); partners already
// present (same short name and kind, also earlier rows of the same sheet) are
// skipped and listed. A cell the reader cannot give exactly (a formula without
// its result, a broken shared string, a cell written twice) cancels the run,
// named by its row and its column's title. The whole sheet is written in one
// transaction together with its report row in DRBG: a run that is cancelled,
// stopped or fails stores no row of the sheet. Every message goes through
// Messages, and none while the transaction is open: the skipped partners are
// said after the sheet is stored (not at all when nothing was stored).
class ExcelImport
{
public:
    enum class Outcome {
        NoTitleRow,    // no report row
        MissingColumn, // no report row
        Cancelled,     // a row could not be imported: nothing stored, report row written
        Failed,        // the database refused a write: nothing stored, report row written
        Stopped,       // stopRequested said so: nothing stored, report row written
        Completed,     // rows stored, report row written
    };

    explicit ExcelImport(ImportTemplate tmpl) : m_template(std::move(tmpl)) {}

    // Gauge: value and maximum (rows holding a value × 100 + the number of
    // template fields).
    std::function<void(int value, int maximum)> progress;
    // Asked after every row; true stops the run, storing nothing.
    std::function<bool()> stopRequested;

    Outcome run(SheetRows &rows, const QString &path);
    // The user stopped the run while the workbook was still being opened:
    // said and reported as a stop during the rows (nothing was stored).
    static Outcome stoppedBeforeReading(const QString &path);

    int storedRows() const { return m_stored; }
    int skippedRows() const { return m_skipped; }

private:
    ImportTemplate m_template;
    int m_stored = 0;
    int m_skipped = 0;
};
