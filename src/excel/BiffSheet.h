#pragma once
#include "SheetRows.h"

#include <QByteArray>
#include <QMap>
#include <QSet>

// What libfreexl does not give of an .xls workbook's first worksheet: it skips
// formula records (so their cached results would read as empty) and keeps no
// cell's number format (so a date could not be told from a number, nor a date
// from a date with a time). This walks the BIFF5/BIFF8 records of the file's
// "Workbook" stream and gives, for the first worksheet in tab order, every
// number and formula result as the spreadsheet shows it, the positions of the
// text cells (whose text libfreexl decodes), and the cells it cannot give.
//
// It also refuses what would make libfreexl misbehave: a sheet range beyond
// 65536 rows or 256 columns (libfreexl sizes its cell table from it unchecked)
// and day numbers beyond the year 9999 under a date format (libfreexl counts
// them out one day at a time).
struct BiffSheet {
    static qint64 key(int row, int column) { return (qint64(row) << 16) | column; }

    int sheetIndex = -1; // of the first worksheet among all sheets (libfreexl's numbering)
    bool date1904 = false;
    QMap<qint64, SheetCell> values; // numbers, logical values, formula results; rows and columns from 1
    QSet<qint64> texts;             // text cells: their text comes from libfreexl
    QMap<qint64, CellProblem> problems;

    // False, with the reason, when the bytes are no BIFF5/BIFF8 workbook in a
    // compound file (every .xls since Excel 5; older ones are not read).
    static bool read(const QByteArray &file, BiffSheet *sheet, QString *error);
};
