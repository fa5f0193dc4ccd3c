#pragma once
#include <QMap>
#include <QString>
#include <atomic>
#include <memory>

// One cell as the spreadsheet shows it: text as written, numbers in their
// shortest general form, day numbers under a date or time format as
// "yyyy-MM-dd" (with "HH:mm" or "HH:mm:ss" where the format shows a time),
// logical values as "True"/"False".
//
// A cell whose value cannot be given (an error value, a formula without its
// result) carries the reason instead of a text; it is judged only where its
// column is read, so a broken cell beside the table stops nothing. A formula
// whose stored result is the empty text is an empty cell, in both formats.
struct SheetCell {
    // Problem: text is the reason (it reads after the row and the column's
    // title).
    enum Kind { Text, Number, Date, Boolean, Problem };
    SheetCell() = default;
    SheetCell(QString shown, Kind of = Text) : text(std::move(shown)), kind(of) {}
    static SheetCell problemOf(QString reason) { return {std::move(reason), Problem}; }
    QString text;
    Kind kind = Text;
    QString shown() const { return kind == Problem ? QString() : text; }
    QString problem() const { return kind == Problem ? text : QString(); }
    bool holdsValue() const { return !text.isEmpty() || kind == Problem; }
};

// A row that holds at least one value (or a cell that cannot be given);
// columns count from 1.
struct SheetRow {
    int number = 0;
    QMap<int, SheetCell> cells;
    QString text(int column) const { return cells.value(column).shown(); }
};

// A place where the file itself is broken (a shared string that does not exist,
// a cell written twice, rows out of order, ...): the reading stops there.
// column 0: the row as a whole. reason reads after the row and the column's
// title. The row as the file writes it, which may lie beyond any sheet.
struct CellProblem {
    qint64 row = 0;
    int column = 0;
    QString reason;
};

// Where a sheet whose end is missing or damaged stops: after the last row read
// (row 1 and on when none was); the rows before are no whole sheet.
CellProblem unreadableAfter(int lastRow);
// The reason given for a formula cell whose file holds no result for it.
QString missingResultReason();
// The reason given for a formula cell of a workbook that marks all its stored
// results as stale (to be computed again when it is opened).
QString staleResultReason();
// The reason given for a number that is no number (NaN, an infinity).
QString invalidNumberReason();

namespace WorkbookLimits {
// No part of a workbook is inflated beyond this, so a small file cannot make
// the reader allocate or parse gigabytes; an import this large is no shop's list.
constexpr qint64 kMaxPartBytes = 128 * 1024 * 1024;
// Nor is a workbook file larger than this read (the .xls holds its sheet in
// one stream, an .xlsx its parts compressed).
constexpr qint64 kMaxFileBytes = kMaxPartBytes;
// No spreadsheet program nests a part's elements a tenth this deep; the XML
// parser keeps every element still open (about 180 bytes each), so a small
// file of nothing but opening tags would otherwise take gigabytes.
constexpr int kMaxDepth = 256;
// A spreadsheet program keeps a number format to 255 characters; a longer
// code is read only this far.
constexpr qsizetype kMaxFormatCode = 1024;
// The largest sheet a spreadsheet program can make.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
}

// The rows of a workbook's first worksheet (the first in the workbook's own tab
// order), streamed in ascending order; rows without any value are passed over.
//
//   QString error;
//   const std::unique_ptr<SheetRows> rows = SheetRows::open(path, &error, &stop);
//   SheetRow row;
//   while (rows->next(&row)) ...
//   if (rows->problem()) ... the reading stopped at a cell it cannot give
class SheetRows
{
public:
    virtual ~SheetRows() = default;

    // Opens an .xls (by its suffix) or .xlsx file; nullptr, with the reason in
    // Chinese, when the file is not a workbook that can be read exactly. Only
    // a regular file is opened (a pipe or a device is refused unopened). The
    // opening reads the whole sheet; `stop`, when given, is looked at while
    // it does, and once set the opening ends soon with nullptr.
    static std::unique_ptr<SheetRows> open(const QString &path, QString *error = nullptr,
                                           const std::atomic<bool> *stop = nullptr);

    // The next row holding a value; false at the end or at a problem.
    virtual bool next(SheetRow *row) = 0;
    // Why next() stopped early; nullptr when it reached the end.
    virtual const CellProblem *problem() const = 0;
    // The number of rows holding a value (not the largest row number), over
    // the whole sheet.
    virtual int rowCount() const = 0;
    // True for the 1904 date system (day numbers counted from 1904-01-01).
    virtual bool date1904() const = 0;
};

// A column's letters ("A", "AB") for messages about a column without a title.
QString columnLetters(int column);
// The refusal of a workbook whose first worksheet is a hidden tab: the import
// reads only that sheet, and never one the user cannot see.
QString hiddenSheetMessage(const QString &sheetName);
