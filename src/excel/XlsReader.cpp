#include "XlsReader.h"

#include <QFile>
#include <freexl.h>

namespace {

// Closes the handle however the read ends (freexl wants a close even after a
// failed open).
struct Handle {
    const void *xls = nullptr;
    ~Handle()
    {
        if (xls)
            freexl_close(xls);
    }
};

}

bool XlsReader::open(const QString &path, QString *error)
{
    m_rows.clear();
    m_problems.clear();
    m_next = m_rowCount = 0;
    m_stopped = false;
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("无法读取EXCEL文件：") + path);
    if (file.size() > WorkbookLimits::kMaxPartBytes)
        return fail(QStringLiteral("EXCEL文件超过%1MB,不能导入").arg(WorkbookLimits::kMaxPartBytes / (1024 * 1024)));
    const QByteArray bytes = file.readAll();
    file.close();

    // Checked before libfreexl sees the file: see BiffSheet.
    BiffSheet biff;
    QString reason;
    if (!BiffSheet::read(bytes, &biff, &reason))
        return fail(reason.isEmpty() ? QStringLiteral("无法读取EXCEL文件：") + path : reason);
    m_date1904 = biff.date1904;

    // libfreexl refuses the whole file for one broken cell (a shared string
    // that does not exist): that cell is named at least.
    auto freexlFailed = [&](const QString &reason) {
        if (biff.problems.isEmpty())
            return fail(reason);
        const CellProblem &p = biff.problems.first();
        return fail(QStringLiteral("EXCEL第%1行%2列%3,不能导入").arg(p.row).arg(columnLetters(p.column), p.reason));
    };
    Handle handle;
    if (freexl_open(QFile::encodeName(path).constData(), &handle.xls) != FREEXL_OK)
        return freexlFailed(QStringLiteral("无法读取EXCEL文件：") + path);
    if (freexl_select_active_worksheet(handle.xls, unsigned(biff.sheetIndex)) != FREEXL_OK)
        return freexlFailed(QStringLiteral("EXCEL文件中的工作表无法读取：") + path);

    QMap<qint64, SheetCell> cells = biff.values;
    for (const qint64 k : std::as_const(biff.texts)) {
        FreeXL_CellValue value;
        if (freexl_get_cell_value(handle.xls, unsigned(k >> 16) - 1, quint16(k & 0xFFFF) - 1, &value) != FREEXL_OK)
            continue;
        if ((value.type == FREEXL_CELL_TEXT || value.type == FREEXL_CELL_SST_TEXT) && value.value.text_value)
            cells.insert(k, {QString::fromUtf8(value.value.text_value), SheetCell::Text});
    }
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        if (it->text.isEmpty())
            continue;
        const int row = int(it.key() >> 16);
        if (m_rows.isEmpty() || m_rows.last().number != row)
            m_rows.append(SheetRow{row, {}});
        m_rows.last().cells.insert(int(it.key() & 0xFFFF), *it);
    }
    m_rowCount = int(m_rows.size());
    for (const CellProblem &p : std::as_const(biff.problems))
        if (!m_problems.contains(p.row))
            m_problems.insert(p.row, p);
    return true;
}

bool XlsReader::next(SheetRow *row)
{
    if (m_stopped)
        return false;
    // A bad cell stops the reading at its row, before the row is given.
    const int nextRow = m_next < m_rows.size() ? m_rows.at(m_next).number : INT_MAX;
    if (!m_problems.isEmpty() && m_problems.firstKey() <= nextRow) {
        m_problem = m_problems.first();
        m_stopped = true;
        return false;
    }
    if (m_next >= m_rows.size())
        return false;
    *row = m_rows.at(m_next++);
    return true;
}
