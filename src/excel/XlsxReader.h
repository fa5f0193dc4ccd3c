#pragma once
#include <QHash>
#include <QSet>
#include <QString>

// Reads the first worksheet of an .xlsx workbook: every cell's text (shared
// strings resolved, numbers as written in the file). Rows and columns count
// from 1.
class XlsxReader
{
public:
    // False, with the reason, when the file is not a readable workbook.
    bool open(const QString &path, QString *error = nullptr);

    QString cell(int row, int column) const { return m_cells.value(key(row, column)); }
    // True when the cell holds a number rather than text.
    bool isNumber(int row, int column) const { return m_numbers.contains(key(row, column)); }
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }

private:
    static qint64 key(int row, int column) { return (qint64(row) << 20) | column; }

    QHash<qint64, QString> m_cells;
    QSet<qint64> m_numbers;
    int m_rows = 0;
    int m_columns = 0;
};
