#include "XlsReader.h"

#include <QFile>

bool XlsReader::open(const QString &path, QString *error)
{
    m_cells.clear();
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
    BiffSheet biff;
    QString reason;
    {
        const QByteArray bytes = file.readAll();
        file.close();
        if (!BiffSheet::read(bytes, &biff, &reason))
            return fail(reason.isEmpty() ? QStringLiteral("无法读取EXCEL文件：") + path : reason);
    }
    if (biff.hidden)
        return fail(hiddenSheetMessage(biff.name));
    m_date1904 = biff.date1904;
    m_cells.reserve(biff.cells.size());
    int lastRow = 0;
    for (auto &cell : biff.cells) {
        if (!cell.second.holdsValue())
            continue;
        const int row = int(cell.first >> 16);
        if (row != lastRow)
            ++m_rowCount;
        lastRow = row;
        m_cells.append(std::move(cell));
    }
    for (const CellProblem &p : std::as_const(biff.problems))
        if (!m_problems.contains(p.row))
            m_problems.insert(p.row, p);
    return true;
}

bool XlsReader::next(SheetRow *row)
{
    if (m_stopped)
        return false;
    // A broken place stops the reading at its row, before the row is given.
    const int nextRow = m_next < m_cells.size() ? int(m_cells.at(m_next).first >> 16) : INT_MAX;
    if (!m_problems.isEmpty() && m_problems.firstKey() <= nextRow) {
        m_problem = m_problems.first();
        m_stopped = true;
        return false;
    }
    if (m_next >= m_cells.size())
        return false;
    row->number = nextRow;
    row->cells.clear();
    for (; m_next < m_cells.size() && int(m_cells.at(m_next).first >> 16) == nextRow; ++m_next)
        row->cells.insert(int(m_cells.at(m_next).first & 0xFFFF), m_cells.at(m_next).second);
    return true;
}
