#pragma once
#include <QHash>
#include <QString>

// Reads the first worksheet of an old binary .xls workbook (through libfreexl):
// every cell's text, numbers in their shortest general form, dates as
// "yyyy-MM-dd". Rows and columns count from 1.
class XlsReader
{
public:
    // False, with the reason, when the file is not a readable workbook.
    bool open(const QString &path, QString *error = nullptr);

    QString cell(int row, int column) const { return m_cells.value(key(row, column)); }
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }

private:
    static qint64 key(int row, int column) { return (qint64(row) << 20) | column; }

    QHash<qint64, QString> m_cells;
    int m_rows = 0;
    int m_columns = 0;
};
