#pragma once
#include "SheetRows.h"

#include <QHash>
#include <QString>
#include <memory>

// The first worksheet of a workbook held whole in memory: cell texts by row and
// column, counting from 1. For reading back small sheets (the exports); the
// import streams its rows through SheetRows instead.
class WorkbookSheet
{
public:
    QString cell(int row, int column) const { return m_cells.value(key(row, column)).shown(); }
    SheetCell::Kind kind(int row, int column) const { return m_cells.value(key(row, column)).kind; }
    // The last row and column that hold a value.
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }

    // Reads the first worksheet of an .xlsx or .xls file (chosen by the file's
    // suffix); nullptr, with the reason, when it cannot be read exactly.
    static std::unique_ptr<WorkbookSheet> open(const QString &path, QString *error = nullptr);

private:
    static qint64 key(int row, int column) { return (qint64(row) << 16) | column; }

    QHash<qint64, SheetCell> m_cells;
    int m_rows = 0;
    int m_columns = 0;
};
