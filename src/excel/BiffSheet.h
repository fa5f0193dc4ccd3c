#pragma once
#include "SheetRows.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <atomic>

// The first worksheet (in tab order) of an old binary .xls workbook, read from
// the BIFF5/BIFF8 records of the compound file's "Workbook" stream: every text
// (shared strings, labels), number, logical value and formula result as the
// spreadsheet shows it, by the cell's number format and the date system.
// Nothing is trusted: every length, index, chain and position is checked
// against the bytes that are there, so a damaged file is refused, or its sheet
// stops at a problem after the last row it holds (a record running past the
// stream, a sheet without its end, an end record with a body or cells after
// it), never read beyond.
struct BiffSheet {
    static qint64 key(int row, int column) { return (qint64(row) << 16) | column; }

    QString name;        // of the sheet read
    bool hidden = false; // the user cannot see that tab
    bool date1904 = false;
    // Cells in row and column order, rows and columns from 1; a cell that
    // cannot be given carries its problem (see SheetCell).
    QList<std::pair<qint64, SheetCell>> cells;
    QMap<qint64, CellProblem> problems; // where the file itself is broken, by place

    // False, with the reason, when the bytes are no BIFF5/BIFF8 workbook in a
    // compound file (every .xls since Excel 5; older ones are not read). The
    // file's bytes are let go once its workbook stream is out. Once `stop` is
    // set the reading ends soon, false with an empty reason.
    static bool read(QByteArray file, BiffSheet *sheet, QString *error, const std::atomic<bool> *stop = nullptr);
};
