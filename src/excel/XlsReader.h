#pragma once
#include "BiffSheet.h"
#include "SheetRows.h"

#include <QList>

// The first worksheet of an old binary .xls workbook (BIFF5/BIFF8): texts
// through libfreexl, numbers, dates and formula results through BiffSheet.
// The format itself bounds the sheet (65536 rows, 256 columns), so the cells
// are read at open and handed out row by row.
class XlsReader : public SheetRows
{
public:
    // False, with the reason, when the file is not a workbook that can be read.
    bool open(const QString &path, QString *error = nullptr);

    bool next(SheetRow *row) override;
    const CellProblem *problem() const override { return m_stopped ? &m_problem : nullptr; }
    int rowCount() const override { return m_rowCount; }
    bool date1904() const override { return m_date1904; }

private:
    QList<SheetRow> m_rows; // ascending; a row may carry a problem at its end
    QMap<int, CellProblem> m_problems; // the first problem of a row, by row
    qsizetype m_next = 0;
    int m_rowCount = 0;
    bool m_date1904 = false;
    bool m_stopped = false;
    CellProblem m_problem;
};
