/*
 * Holds the message texts shared by the sheet readers and picks a reader for a workbook file by
 * its suffix alone.
 */
#include "SheetRows.h"

#include "XlsReader.h"
#include "XlsxReader.h"

#include <QFileInfo>
#include <algorithm>

QString columnLetters(int column)
{
    QString letters;
    // Bijective base 26 with no zero digit: column 28 gives 'B' from (27 % 26) then c = 1, which
    // gives 'A', so "AB"; a column of 0 or below gives an empty string.
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters;
}

CellProblem unreadableAfter(int lastRow)
{
    // Column 0 marks the row as a whole; with no row read yet, it points at row 1 and uses the
    // wording for that row and those after it.
    return {std::max(lastRow, 1), 0,
            lastRow > 0 ? QStringLiteral("之后的内容无法读取,文件可能已损坏")
                        : QStringLiteral("及之后的内容无法读取,文件可能已损坏")};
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
    // Only an "xls" suffix, in any case, picks the .xls reader; every other suffix, or none, goes
    // to the .xlsx reader.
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
