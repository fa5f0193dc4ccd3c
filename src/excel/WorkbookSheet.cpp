#include "WorkbookSheet.h"

#include "XlsReader.h"
#include "XlsxReader.h"

#include <QFileInfo>

QString columnLetters(int column)
{
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters;
}

QString missingResultReason()
{
    return QStringLiteral("的公式没有保存计算结果(请先在EXCEL中打开此工作簿并保存)");
}

QString staleResultReason()
{
    return QStringLiteral("的公式结果没有经过计算(此工作簿要求打开时重新计算所有公式,"
                          "请先在EXCEL中打开此工作簿,重新计算并保存后再导入)");
}

QString invalidNumberReason()
{
    return QStringLiteral("不是有效的数字");
}

QString hiddenSheetMessage(const QString &sheetName)
{
    return QStringLiteral("EXCEL文件的第一个工作表\"%1\"是隐藏的,不能导入;请在EXCEL中取消隐藏此工作表,"
                          "或把要导入的工作表移到最前面后再导入")
        .arg(sheetName);
}

std::unique_ptr<SheetRows> SheetRows::open(const QString &path, QString *error, const std::atomic<bool> *stop)
{
    if (QFileInfo(path).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0) {
        auto reader = std::make_unique<XlsReader>();
        if (!reader->open(path, error, stop))
            return nullptr;
        return reader;
    }
    auto reader = std::make_unique<XlsxReader>();
    if (!reader->open(path, error, stop))
        return nullptr;
    return reader;
}

std::unique_ptr<WorkbookSheet> WorkbookSheet::open(const QString &path, QString *error)
{
    const std::unique_ptr<SheetRows> rows = SheetRows::open(path, error);
    if (!rows)
        return nullptr;
    auto sheet = std::make_unique<WorkbookSheet>();
    SheetRow row;
    while (rows->next(&row))
        for (auto it = row.cells.cbegin(); it != row.cells.cend(); ++it) {
            if (it->kind == SheetCell::Problem) {
                if (error)
                    *error = QStringLiteral("EXCEL第%1行%2列%3").arg(row.number).arg(columnLetters(it.key()), it->problem());
                return nullptr;
            }
            sheet->m_cells.insert(key(row.number, it.key()), *it);
            sheet->m_rows = std::max(sheet->m_rows, row.number);
            sheet->m_columns = std::max(sheet->m_columns, it.key());
        }
    if (const CellProblem *p = rows->problem()) {
        if (error)
            *error = QStringLiteral("EXCEL第%1行%2%3").arg(p->row).arg(p->column ? columnLetters(p->column) + QStringLiteral("列")
                                                                                 : QString(), p->reason);
        return nullptr;
    }
    return sheet;
}
