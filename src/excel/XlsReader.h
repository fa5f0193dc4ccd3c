#pragma once
#include "BiffSheet.h"
#include "SheetRows.h"

#include <QList>

// The first worksheet of an old binary .xls workbook (BIFF5/BIFF8), read whole
// by BiffSheet at open (the format bounds a sheet to 65536 rows of 256
// columns) and handed out row by row.
class XlsReader : public SheetRows
{
public:
    // False, with the reason, when the file is not a workbook that can be read.
    // Only a regular file within WorkbookLimits::kMaxFileBytes is read. Once
    // `stop` is set the opening ends soon, false.
    bool open(const QString &path, QString *error = nullptr, const std::atomic<bool> *stop = nullptr);

    bool next(SheetRow *row) override;
    const CellProblem *problem() const override { return m_stopped ? &m_problem : nullptr; }
    int rowCount() const override { return m_rowCount; }
    bool date1904() const override { return m_date1904; }

private:
    QList<std::pair<qint64, SheetCell>> m_cells; // in place order, each holding a value
    QMap<qint64, CellProblem> m_problems;        // the first problem of a row, by row
    qsizetype m_next = 0;
    int m_rowCount = 0;
    bool m_date1904 = false;
    bool m_stopped = false;
    CellProblem m_problem;
};
