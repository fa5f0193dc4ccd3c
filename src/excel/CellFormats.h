#pragma once
#include "SheetRows.h"

#include <QDate>
#include <QHash>
#include <QString>

// What a cell's number format shows of the number: a date, a time of day or
// both, or the plain number. Shared by the .xlsx and .xls readers.
namespace CellFormats {

struct Shown {
    bool date = false;
    bool time = false;
    bool seconds = false;
    bool elapsed = false; // [h]: hours beyond a day
    bool plain() const { return !date && !time; }
};

// A format by its code; an empty code means the built-in format of that id
// (ids 14-22, 45-47 and the Chinese built-ins 27-36, 50-58 are dates and times).
// Only the first WorkbookLimits::kMaxFormatCode characters of a code are read.
Shown classify(int formatId, const QString &code);

// A workbook's number formats by id, each classified once when first asked
// for: a workbook may have thousands of cell formats sharing one long code.
class FormatTable
{
public:
    void add(int formatId, const QString &code);
    Shown shown(int formatId);

private:
    QHash<int, QString> m_codes;
    QHash<int, Shown> m_shown;
};
// The number as the format shows it (see SheetCell).
SheetCell numberCell(double value, Shown shown, bool date1904);
// A number that is no number (NaN, an infinity) is a problem cell.
// numberCell for a whole sheet: the numbers a sheet repeats (quantities,
// prices, days) are formatted once per format and their texts shared, so a
// sheet of 100,000 rows holds a few hundred number texts, not 300,000. The
// memo is emptied when full, so a sheet of all different numbers costs no more.
class NumberCells
{
public:
    explicit NumberCells(bool date1904) : m_date1904(date1904) {}
    SheetCell cell(double value, Shown shown);

private:
    bool m_date1904;
    QHash<std::pair<quint64, int>, SheetCell> m_known; // value's bits, format flags
};

// The first day of the workbook's day numbers (day 0) for dates given as plain
// numbers: 1899-12-30, or 1904-01-01 in the 1904 date system.
QDate dayZero(bool date1904);

}
