#include "XlsReader.h"

#include "NumberText.h"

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

QString cellText(const FreeXL_CellValue &value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return NumberText::general(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
    default:
        return {};
    }
}

}

bool XlsReader::open(const QString &path, QString *error)
{
    m_cells.clear();
    m_rows = m_columns = 0;
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    Handle handle;
    if (freexl_open(QFile::encodeName(path).constData(), &handle.xls) != FREEXL_OK)
        return fail(QStringLiteral("无法读取EXCEL文件：") + path);
    if (freexl_select_active_worksheet(handle.xls, 0) != FREEXL_OK)
        return fail(QStringLiteral("EXCEL文件中没有工作表：") + path);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(handle.xls, &rows, &columns) != FREEXL_OK)
        return fail(QStringLiteral("无法读取EXCEL工作表：") + path);
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(handle.xls, r, c, &value) != FREEXL_OK)
                continue;
            const QString text = cellText(value);
            if (text.isEmpty())
                continue;
            m_cells.insert(key(int(r) + 1, int(c) + 1), text);
            m_rows = std::max(m_rows, int(r) + 1);
            m_columns = std::max(m_columns, int(c) + 1);
        }
    return true;
}
