#include "XlsReader.h"

#include "BoundedRead.h"

#include <QDir>
#include <limits>

bool XlsReader::open(const QString &path, QString *error, const std::atomic<bool> *stop)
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
    // Never a pipe or a device (a pipe waits forever, /dev/zero never ends).
    BoundedRead file = BoundedRead::file(path, WorkbookLimits::kMaxFileBytes);
    if (!file.ok())
        return fail(file.problem(QStringLiteral("EXCEL文件“%1”").arg(QDir::toNativeSeparators(path))));
    if (stop && stop->load())
        return fail(QString());
    BiffSheet biff;
    QString reason;
    QByteArray bytes = file.bytes();
    file = BoundedRead();
    if (!BiffSheet::read(std::move(bytes), &biff, &reason, stop))
        return fail(reason.isEmpty() && !(stop && stop->load()) ? QStringLiteral("无法读取EXCEL文件：") + path : reason);
    if (biff.hidden)
        return fail(hiddenSheetMessage(biff.name));
    m_date1904 = biff.date1904;
    // Taken over, not copied: the cells are most of what the reading holds.
    m_cells = std::move(biff.cells);
    m_cells.removeIf([](const std::pair<qint64, SheetCell> &cell) { return !cell.second.holdsValue(); });
    int lastRow = 0;
    for (const auto &cell : std::as_const(m_cells)) {
        const int row = int(cell.first >> 16);
        if (row != lastRow)
            ++m_rowCount;
        lastRow = row;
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
    const qint64 nextRow = m_next < m_cells.size() ? (m_cells.at(m_next).first >> 16) : std::numeric_limits<qint64>::max();
    if (!m_problems.isEmpty() && m_problems.firstKey() <= nextRow) {
        m_problem = m_problems.first();
        m_stopped = true;
        return false;
    }
    if (m_next >= m_cells.size())
        return false;
    row->number = int(nextRow);
    row->cells.clear();
    for (; m_next < m_cells.size() && (m_cells.at(m_next).first >> 16) == nextRow; ++m_next) {
        // A row is given whole only when its cells lie together: each place
        // once, in place order, as BiffSheet leaves them.
        Q_ASSERT(m_next == 0 || m_cells.at(m_next - 1).first < m_cells.at(m_next).first);
        row->cells.insert(int(m_cells.at(m_next).first & 0xFFFF), m_cells.at(m_next).second);
    }
    return true;
}
