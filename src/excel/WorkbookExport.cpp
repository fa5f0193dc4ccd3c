#include "WorkbookExport.h"

#include "AppPaths.h"
#include "Clock.h"
#include "Desktop.h"
#include "FileCalls.h"
#include "GridDataSource.h"
#include "Messages.h"
#include "OsErrorText.h"
#include "PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace {

// Internal ids never go into an export.
bool skippedField(const QString &name)
{
    static const QStringList skipped = {"id", "ID", "是否出库", "peoHYid", "peoid", "PID", "peotype"};
    return skipped.contains(name);
}

// Codes, sizes and phone numbers keep their leading zeros as text.
bool textField(const QString &name)
{
    static const QStringList text = {"商品编码", "会员卡号", "手机", "联系电话", "赠品编码", "商品规格"};
    return text.contains(name);
}

// A date or a date with its time, as the lists hold them (ISO text or a
// date value); nullopt for anything else.
std::optional<QDateTime> dateValue(const QVariant &value, bool *withTime)
{
    *withTime = false;
    if (value.userType() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    if (value.userType() == QMetaType::QDateTime) {
        *withTime = true;
        return value.toDateTime();
    }
    if (value.userType() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd")); date.isValid())
        return QDateTime(date, QTime(0, 0));
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm"}) {
        const QDateTime moment = QDateTime::fromString(text, QString::fromLatin1(format));
        if (moment.isValid()) {
            *withTime = true;
            return moment;
        }
    }
    return std::nullopt;
}

}

WorkbookExport::WorkbookExport() = default;

WorkbookExport::~WorkbookExport()
{
    if (m_workbook)
        close();
}

void WorkbookExport::createFile()
{
    if (m_workbook)
        return;
    const QString folder = AppPaths::filePath(QStringLiteral("导出"));
    errno = 0;
    if (!PrivateFiles::makeFolder(folder)) {
        // Found, but no folder: nothing failed that set a cause.
        sayNotCreated(errno ? errno : ENOTDIR);
        return;
    }
    // A new file, made here: never one already there nor through a link. Two
    // exports within a millisecond get numbered names.
    const QString stamp = Clock::get().now().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    for (int n = 1; m_fd < 0 && n <= 100; ++n) {
        m_path = folder + QStringLiteral("/导出-") + stamp
            + (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + QStringLiteral(".xlsx");
        m_fd = FileCalls::get().open(QFile::encodeName(m_path).constData(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, PrivateFiles::fileMode);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        sayNotCreated(errno);
        m_path.clear();
        return;
    }
    // The library opens the file again by name (this descriptor's name, so it
    // writes into the very file made here): the umask must not have taken the
    // owner's write bit.
    struct stat st;
    if (::fstat(m_fd, &st) != 0
        || (S_ISREG(st.st_mode) && (st.st_mode & 07777) != PrivateFiles::fileMode && !PrivateFiles::restrict(m_fd))) {
        sayNotCreated(errno);
        discard();
        return;
    }
    m_workbook = workbook_new(QByteArray("/proc/self/fd/" + QByteArray::number(m_fd)).constData());
    if (!m_workbook) {
        sayNotCreated(errno);
        discard();
        return;
    }
    m_sheet = workbook_add_worksheet(m_workbook, nullptr);
    lxw_format *text = workbook_add_format(m_workbook);
    format_set_num_format(text, "@");
    m_textFormat = text;
    lxw_format *date = workbook_add_format(m_workbook);
    format_set_num_format(date, "yyyy-mm-dd");
    m_dateFormat = date;
    lxw_format *dateTime = workbook_add_format(m_workbook);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
    m_dateTimeFormat = dateTime;
    if (!m_sheet) {
        workbook_close(m_workbook);
        m_workbook = nullptr;
        sayNotCreated(0);
        discard();
    }
}

void WorkbookExport::sayNotCreated(int error)
{
    Messages::get().box(QStringLiteral("无法在“导出”文件夹中写入工作簿：%1。")
                            .arg(error ? OsErrorText::describe(error) : QStringLiteral("工作簿库没有建成工作簿")),
                        QStringLiteral("提示"));
}

void WorkbookExport::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
    m_path.clear();
}

bool WorkbookExport::close()
{
    errno = 0;
    const lxw_error result = workbook_close(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
    int error = errno;
    bool written = result == LXW_NO_ERROR;
    // What the disk refuses late (a full disk, a network folder) shows at the
    // flush or the close.
    if (written && FileCalls::get().fsync(m_fd) != 0) {
        written = false;
        error = errno;
    }
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (written && closed != 0) {
        written = false;
        error = errno;
    }
    if (written)
        return true;
    m_failure = error ? OsErrorText::describe(error)
                      : QStringLiteral("工作簿库没有写成工作簿（错误代码 %1）").arg(int(result));
    // A workbook cut short is no workbook: nothing of it stays.
    discard();
    return false;
}

void WorkbookExport::writeText(int row, int column, const QString &text, bool asText)
{
    // A workbook cell holds 32,767 characters; the library refuses a longer
    // text and leaves the cell empty, so a long memo goes in cut to the most.
    constexpr qsizetype kMostCellChars = 32767;
    QString kept = text;
    if (kept.size() > kMostCellChars)
        kept.truncate(kept.at(kMostCellChars - 1).isHighSurrogate() ? kMostCellChars - 1 : kMostCellChars);
    const QByteArray utf8 = kept.toUtf8();
    worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), utf8.constData(),
                           asText ? static_cast<lxw_format *>(m_textFormat) : nullptr);
}

void WorkbookExport::writeValue(int row, int column, const QVariant &value, bool asText)
{
    if (!value.isValid() || value.isNull())
        return;
    const int type = value.userType();
    const bool number = type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong
        || type == QMetaType::UInt || type == QMetaType::ULongLong;
    if (number && !asText)
        worksheet_write_number(m_sheet, lxw_row_t(row - 1), lxw_col_t(column - 1), value.toDouble(), nullptr);
    else
        writeText(row, column, value.toString(), asText);
}

int WorkbookExport::writeTitleRows(int row)
{
    for (const QString &line : titleLines)
        writeText(row++, 2, line);
    return row;
}

int WorkbookExport::writeBlock(int row, const ExportHeaderBlock &block)
{
    const QList<std::pair<const QStringList *, int>> columns = {
        {&block.leftLines, 1}, {&block.centerLines, 3}, {&block.rightLines, 5}};
    for (const auto &[lines, column] : columns)
        for (int i = 0; i < lines->size(); ++i)
            writeText(row + i, column, lines->at(i));
    return row + block.lineCount() + 1;
}

void WorkbookExport::finish()
{
    if (!close()) {
        Messages::get().box(QStringLiteral("导出工作簿失败：%1。\n没有写完的文件已删除。").arg(m_failure),
                            QStringLiteral("提示"));
        return;
    }
    if (!m_openWhenFinished)
        return;
    // Without a program for workbooks the file is all the user gets: say
    // where it is, or the export looks as if nothing happened.
    if (!Desktop::get().openDocument(m_path))
        Messages::get().box(QStringLiteral("没有找到可以打开工作簿的程序，工作簿已保存在：\n")
                                + QDir::toNativeSeparators(m_path),
                            QStringLiteral("提示"));
}

void WorkbookExport::exportDataSet(const GridDataSource &rows)
{
    if (!m_workbook)
        return;
    int row = writeBlock(writeTitleRows(1), pageHeader);
    const QStringList fields = rows.fields();
    QList<int> exported;
    for (int f = 0; f < fields.size(); ++f)
        if (!skippedField(fields.at(f)))
            exported << f;
    for (int c = 0; c < exported.size(); ++c)
        writeText(row, c + 1, fields.at(exported.at(c)));
    ++row;
    for (int c = 0; c < exported.size(); ++c)
        if (fields.at(exported.at(c)).contains(QStringLiteral("日期")))
            worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), LXW_DEF_COL_WIDTH,
                                 static_cast<lxw_format *>(m_textFormat));
    for (int r = 0; r < rows.rowCount(); ++r, ++row) {
        for (int c = 0; c < exported.size(); ++c) {
            const QString name = fields.at(exported.at(c));
            const QVariant value = rows.value(r, exported.at(c));
            if (value.isNull())
                continue;
            QString text = value.toString();
            if (value.userType() == QMetaType::Bool || text == QLatin1String("True") || text == QLatin1String("False"))
                text = value.toBool() || text == QLatin1String("True") ? QStringLiteral("是") : QStringLiteral("否");
            const bool asText = textField(name) || name.contains(QStringLiteral("日期"));
            if (asText || value.userType() == QMetaType::QString || value.userType() == QMetaType::Bool)
                writeText(row, c + 1, text, asText);
            else
                writeValue(row, c + 1, value, false);
        }
    }
    writeBlock(row, pageFooter);
    finish();
}

void WorkbookExport::exportTable(const ExportTable &table)
{
    if (!m_workbook || !table.rows)
        return;
    const GridDataSource &rows = *table.rows;
    int row = writeBlock(writeTitleRows(1), pageHeader);
    const qsizetype columns = table.columns.size();
    QList<int> sourceColumns;
    for (const ExportColumn &column : table.columns)
        sourceColumns << rows.fieldIndex(column.field);
    // A banded title "band|title" is one heading cell of two lines, as the
    // grid shows it.
    lxw_format *twoLines = nullptr;
    for (int i = 0; i < columns; ++i) {
        QString title = table.columns.at(i).title;
        if (!title.contains(QLatin1Char('|'))) {
            writeText(row, i + 1, title);
            continue;
        }
        if (!twoLines) {
            twoLines = workbook_add_format(m_workbook);
            format_set_text_wrap(twoLines);
            worksheet_set_row(m_sheet, lxw_row_t(row - 1), 2 * LXW_DEF_ROW_HEIGHT, nullptr);
        }
        const QByteArray utf8 = title.replace(QLatin1Char('|'), QLatin1Char('\n')).toUtf8();
        worksheet_write_string(m_sheet, lxw_row_t(row - 1), lxw_col_t(i), utf8.constData(), twoLines);
    }
    ++row;
    // Date columns hold real dates (wide enough to show them); codes, sizes and
    // phone numbers stay text, so leading zeros stay.
    QList<int> dateWidths(columns, 0);
    for (int r = 0; r < rows.rowCount(); ++r, ++row)
        for (int i = 0; i < columns; ++i) {
            const QString &field = table.columns.at(i).field;
            const QVariant value = rows.value(r, sourceColumns.at(i));
            bool withTime = false;
            const std::optional<QDateTime> date =
                field.contains(QStringLiteral("日期")) ? dateValue(value, &withTime) : std::nullopt;
            if (date && !textField(field)) {
                lxw_datetime when{date->date().year(), date->date().month(), date->date().day(),
                                  date->time().hour(), date->time().minute(), double(date->time().second())};
                worksheet_write_datetime(m_sheet, lxw_row_t(row - 1), lxw_col_t(i), &when,
                                         static_cast<lxw_format *>(withTime ? m_dateTimeFormat : m_dateFormat));
                dateWidths[i] = std::max(dateWidths[i], withTime ? 20 : 11);
            } else {
                writeValue(row, i + 1, value, textField(field));
            }
        }
    for (int i = 0; i < columns; ++i)
        if (dateWidths.at(i))
            worksheet_set_column(m_sheet, lxw_col_t(i), lxw_col_t(i), dateWidths.at(i), nullptr);
    writeBlock(row, pageFooter);
    finish();
}
