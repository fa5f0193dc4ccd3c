#include "ExcelImport.h"

#include "CellFormats.h"
#include "GridSqlite.h"
#include "Amount.h"
#include "Clock.h"
#include "ImportCellText.h"
#include "ImportReports.h"
#include "Messages.h"
#include "NumberText.h"
#include "ProductTotalsTable.h"
#include "ReadAhead.h"
#include "Schema.h"
#include "Sql.h"
#include "SheetRows.h"

#include <QDate>
#include <QHash>
#include <cmath>
#include <optional>

namespace {

const QString kQuantity = QStringLiteral("数量");
const QString kPrice = QStringLiteral("单价");
const QString kDate = QStringLiteral("日期");
const QString kShortName = QStringLiteral("简称");
const QString kTotal = QStringLiteral("合计");
const QString kPaid = QStringLiteral("已付金额");
const QString kOwed = QStringLiteral("欠款金额");

bool isIdTitle(const QString &text)
{
    return text == QLatin1String("ID") || text == QLatin1String("id") || text == QLatin1String("peoHYid");
}

bool isNumberTitle(const QString &title)
{
    return title.contains(kQuantity) || title.contains(kPrice) || title == kTotal || title == kPaid || title == kOwed;
}

// The mapped column of each template title, in template order.
struct Mapping {
    int dataStart = 0;
    QList<std::pair<QString, int>> columns; // title, column
    bool has(const QString &title) const
    {
        for (const auto &c : columns)
            if (c.first == title)
                return true;
        return false;
    }
    bool hasContaining(const QString &text) const
    {
        for (const auto &c : columns)
            if (c.first.contains(text))
                return true;
        return false;
    }
};

// Rows 1 to 5 of the sheet, where the title row is looked for.
struct HeadRows {
    QMap<int, SheetRow> rows;
    QString cell(int row, int column) const { return rows.value(row).text(column); }
    int columnCount() const
    {
        int columns = 0;
        for (const SheetRow &r : rows)
            if (!r.cells.isEmpty())
                columns = std::max(columns, r.cells.lastKey());
        return columns;
    }
};

// The title row and its columns. A workbook title equal to a template title
// maps to it; one that shares 数量 or 日期 with a template title maps to it
// unless that title also has an exact column. Only the title row maps: words
// in a heading above the table feed nothing.
std::optional<Mapping> findTitleRow(const HeadRows &sheet, const ImportTemplate &tmpl, int *gauge)
{
    const int columns = sheet.columnCount();
    for (int h = 1; h <= 5; ++h) {
        Mapping mapping;
        bool exactFound = false;
        int exactCount = 0;
        for (const ImportField &f : tmpl.fields) {
            int exact = 0;
            int similar = 0;
            for (int c = 1; c <= columns; ++c) {
                const QString t = sheet.cell(h, c);
                if (t.isEmpty() || isIdTitle(t) || isIdTitle(f.title))
                    continue;
                if (t == f.title)
                    exact = c;
                else if ((t.contains(kQuantity) && f.title.contains(kQuantity))
                         || (t.contains(kDate) && f.title.contains(kDate)))
                    similar = c;
            }
            if (exact) {
                exactFound = true;
                ++exactCount;
            }
            if (exact || similar)
                mapping.columns << std::make_pair(f.title, exact ? exact : similar);
        }
        if (exactFound) {
            *gauge += exactCount;
            mapping.dataStart = h + 1;
            return mapping;
        }
    }
    return std::nullopt;
}

QString missingColumnMessage(const QString &name, bool quoted)
{
    const QString shown = quoted ? QLatin1Char('"') + name + QLatin1Char('"') : name;
    return QStringLiteral("EXCEL中缺少列名") + shown + QStringLiteral("，请先在EXCEL中增加此列名后，再重新导入");
}

// The first required column the mapping lacks, as its message; empty when none.
QString missingColumn(const ImportTemplate &tmpl, const Mapping &mapping)
{
    if (tmpl.hasTitle(QStringLiteral("商品大类")))
        for (const char *key : {"商品大类", "商品名称", "商品规格", "商品编码"})
            if (!mapping.has(QString::fromUtf8(key)))
                return missingColumnMessage(QString::fromUtf8(key), true);
    if (!tmpl.titleContaining(kShortName).isEmpty() && !mapping.hasContaining(kShortName))
        return missingColumnMessage(
            PartnerNames::kindWord(PartnerNames::Kind(tmpl.partnerType)) + kShortName, false);
    if (tmpl.movementImport) {
        const QString quantity = tmpl.titleContaining(kQuantity);
        if (!quantity.isEmpty() && !mapping.hasContaining(kQuantity))
            return missingColumnMessage(quantity, false);
        for (const char *price : {"进货单价", "退货单价", "出货单价"})
            if (tmpl.hasTitle(QString::fromUtf8(price)) && !mapping.has(QString::fromUtf8(price)))
                return missingColumnMessage(QString::fromUtf8(price), true);
    }
    return {};
}

// A row that cannot be imported: the run is cancelled.
struct RowRefusal {
    qint64 row; // as the file writes it, which may lie beyond any sheet
    QString title;
    QString what;  // "为空", "的值"x"不是数字", ...
    bool empty;
};

QString refusalDetail(const RowRefusal &r)
{
    return QStringLiteral("EXCEL第%1行记录%2%3,导入取消,请在EXCEL中%4后再导入;")
        .arg(r.row)
        .arg(r.title, r.what, r.empty ? QStringLiteral("输入好") : QStringLiteral("改好"));
}

QString refusalSummary(const RowRefusal &r)
{
    if (r.empty)
        return QStringLiteral("导入不成功,EXCEL第%1行有空白的%2").arg(r.row).arg(r.title);
    return QStringLiteral("导入不成功,EXCEL第%1行记录%2%3").arg(r.row).arg(r.title, r.what);
}

class RowReader
{
public:
    RowReader(const ImportTemplate &tmpl, const Mapping &mapping, QDate dayZero)
        : m_template(tmpl), m_mapping(mapping), m_dayZero(dayZero)
    {
        // The open file's declared lengths, read once for the whole sheet.
        for (const ImportField &f : m_template.fields)
            m_lengths.insert(f.column, Schema::maxLength(m_template.table, f.column));
        m_quantityTitle = m_template.titleContaining(kQuantity);
        for (const char *p : {"进货单价", "退货单价", "出货单价"})
            if (m_template.hasTitle(QString::fromUtf8(p)))
                m_priceTitle = QString::fromUtf8(p);
        m_dateTitle = m_template.titleContaining(kDate);
        m_hasTotal = m_template.hasTitle(kTotal);
        m_hasPaid = m_template.hasTitle(kPaid);
        m_hasOwed = m_template.hasTitle(kOwed);
        m_today = Clock::get().now().date().toString(QStringLiteral("yyyy-MM-dd"));
    }

    // The row's values by template title; nullopt for a row with no value
    // under any mapped title. Throws RowRefusal.
    std::optional<QHash<QString, QVariant>> read(const SheetRow &line) const
    {
        const int row = line.number;
        QHash<QString, QString> cells;
        bool any = false;
        for (const auto &[title, column] : m_mapping.columns) {
            // Only the columns read are judged by their cells' values.
            const SheetCell cell = line.cells.value(column);
            if (cell.kind == SheetCell::Problem)
                throw RowRefusal{row, title, cell.problem(), false};
            cells.insert(title, cell.shown().trimmed());
            any = any || !cells.value(title).isEmpty();
        }
        if (!any)
            return std::nullopt;

        QHash<QString, QVariant> values;
        for (const ImportField &f : m_template.fields) {
            const QString v = cells.value(f.title);
            if (v.isEmpty()) {
                if (f.title.contains(kShortName) || f.title == QStringLiteral("商品编码"))
                    throw RowRefusal{row, f.title, QStringLiteral("为空"), true};
                if (f.title.contains(kQuantity) || f.title.contains(kPrice))
                    values.insert(f.title, 0.0);
                else if (f.title == QStringLiteral("商品大类") || f.title == QStringLiteral("商品名称"))
                    values.insert(f.title, QStringLiteral("未知"));
                else if (!isNumberTitle(f.title) && !f.title.contains(kDate))
                    values.insert(f.title, QStringLiteral(""));
                continue;
            }
            if (isNumberTitle(f.title)) {
                double number = 0;
                if (!ImportCellText::number(v, &number))
                    throw RowRefusal{row, f.title, QStringLiteral("的值\"%1\"不是数字").arg(v), false};
                if (m_template.returnMode && (f.title.contains(kQuantity) || f.title == kTotal))
                    number = -std::fabs(number);
                values.insert(f.title, number);
            } else if (f.title.contains(kDate)) {
                const std::optional<QDate> date = ImportCellText::date(v, m_dayZero);
                if (!date)
                    throw RowRefusal{row, f.title, QStringLiteral("的值\"%1\"不是有效的日期").arg(v), false};
                values.insert(f.title, date->toString(QStringLiteral("yyyy-MM-dd")));
            } else {
                const int limit = m_lengths.value(f.column);
                if (limit > 0 && v.size() > limit)
                    throw RowRefusal{row, f.title, QStringLiteral("超过%1个字").arg(limit), false};
                values.insert(f.title, v);
            }
        }
        fillAmounts(values, row);
        return values;
    }

private:
    // Totals from quantity × price, paid and owed from each other, computed
    // exactly from the cells and stored as a product of two boxes is shown:
    // to 15 significant digits (=10/3 × 12.99 is 43.3000000000000, not a
    // refusal of the sheet over a cell the user left empty). Only an amount
    // beyond any REAL refuses the row. Dates today.
    void fillAmounts(QHash<QString, QVariant> &values, int row) const
    {
        auto store = [&](const QString &title, double exactNearest) {
            // The shown text of the nearest double, read back: at most 15
            // significant digits, so its REAL holds it exactly.
            if (!std::isfinite(exactNearest))
                throw RowRefusal{row, title, QStringLiteral("的数值过大或位数过多,无法精确保存"), false};
            const double shown = NumberText::general(exactNearest).toDouble();
            values.insert(title, shown);
            return shown;
        };
        auto number = [&](const QString &title) { return values.value(title).toDouble(); };
        auto amount = [&](const QString &title) { return Amount::fromVariant(values.value(title)); };
        if (m_hasTotal && !values.contains(kTotal))
            store(kTotal, (amount(m_quantityTitle) * amount(m_priceTitle)).toDouble());
        const double total = number(kTotal);
        const bool negative = total < 0;
        if (m_hasPaid && !values.contains(kPaid)) {
            if (!values.contains(kOwed)) {
                store(kPaid, total);
            } else {
                Amount paid = Amount::fromDouble(total) - amount(kOwed);
                if (negative && paid.sign() > 0)
                    paid = -paid;
                store(kPaid, paid.toDouble());
            }
        }
        if (m_hasOwed && !values.contains(kOwed)) {
            const double paid = number(kPaid);
            if (paid == total) {
                values.insert(kOwed, 0.0);
            } else {
                Amount owed = Amount::fromDouble(total) - Amount::fromDouble(paid);
                if (negative && owed.sign() > 0)
                    owed = -owed;
                store(kOwed, owed.toDouble());
            }
        }
        if (!m_dateTitle.isEmpty() && !values.contains(m_dateTitle))
            values.insert(m_dateTitle, m_today);
    }

    const ImportTemplate &m_template;
    const Mapping &m_mapping;
    QHash<QString, int> m_lengths;
    const QDate m_dayZero;
    QString m_quantityTitle, m_priceTitle, m_dateTitle;
    bool m_hasTotal = false, m_hasPaid = false, m_hasOwed = false;
    QString m_today; // the run's day, for rows without a date
};

// The partner of this kind already holding the short name: "客户简称:"x" 主联系人:"y",此联系人已存在,不导入".
QString existingPartner(const ImportTemplate &tmpl, const QString &shortName)
{
    Sql::Rows q = Sql::run(QStringLiteral("SELECT Peocode, PeoContPeoname FROM KhGHS WHERE Peocode = ? AND Peotype = ? "
                                          "LIMIT 1"),
                           {shortName, QString::number(tmpl.partnerType)});
    if (!q.next())
        return {};
    return PartnerNames::kindWord(PartnerNames::Kind(tmpl.partnerType))
        + QStringLiteral("简称:\"%1\" 主联系人:\"%2\",此联系人已存在,不导入").arg(q.value(0).toString(), q.value(1).toString());
}

// The template's INSERT, prepared once for the whole sheet and run straight
// on SQLite's handle: through QSqlQuery the binding cost as much as the insert.
class RowInsert
{
public:
    explicit RowInsert(const ImportTemplate &tmpl) : m_template(tmpl), m_statement(Sql::connection(), statement(tmpl)) {}

    void insert(const QHash<QString, QVariant> &values)
    {
        QVariantList binds;
        binds.reserve(m_template.fields.size() + 1);
        for (const ImportField &f : m_template.fields)
            binds << values.value(f.title);
        if (m_template.partnerType != 0)
            binds << QString::number(m_template.partnerType);
        m_statement.runWith(binds);
    }

private:
    static QString statement(const ImportTemplate &tmpl)
    {
        QStringList columns;
        for (const ImportField &f : tmpl.fields)
            columns << f.column;
        if (tmpl.partnerType != 0)
            columns << QStringLiteral("Peotype");
        const QString marks = QStringLiteral("?, ").repeated(int(columns.size())).chopped(2);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tmpl.table, columns.join(QStringLiteral(", ")), marks);
    }

    const ImportTemplate &m_template;
    GridSqliteStatement m_statement;
};

// A data row as read and checked: its values by template title, or none for
// a row with no value under any mapped title.
struct ReadRow {
    int number = 0;
    std::optional<QHash<QString, QVariant>> values;
};

// The user stopped the run.
struct StopRequest {
};

// How a refusal names a cell's column: by its title when it is imported, else
// by its letters.
QString columnName(const std::optional<Mapping> &mapping, int column)
{
    if (column <= 0)
        return {};
    if (mapping)
        for (const auto &[title, c] : mapping->columns)
            if (c == column)
                return title;
    return columnLetters(column) + QStringLiteral("列");
}

// A report row written after the run's own transaction was rolled back; a
// database that refuses it as well has already been reported.
void addReportQuietly(const QString &summary, const QString &cancelled)
{
    try {
        ImportReports::add(summary, cancelled, {});
    } catch (const Sql::Error &) {
    }
}

}

ExcelImport::Outcome ExcelImport::stoppedBeforeReading(const QString &path)
{
    Messages::get().dialog(QStringLiteral("导入已取消,没有导入任何记录"));
    addReportQuietly(QStringLiteral("导入不成功,%1文件的导入被取消").arg(path),
                     QStringLiteral(" 导入被取消,没有导入任何记录"));
    return Outcome::Stopped;
}

ExcelImport::Outcome ExcelImport::run(SheetRows &rows, const QString &path)
{
    m_stored = m_skipped = 0;
    const int maximum = rows.rowCount() * 100 + int(m_template.fields.size());
    int gauge = 0;
    auto report = [&](int value) {
        gauge = value;
        if (progress)
            progress(gauge, maximum);
    };
    report(0);
    auto cancel = [&](const RowRefusal &refusal) {
        m_stored = m_skipped = 0;
        report(0);
        Messages::get().dialog(QStringLiteral("检测到") + refusalDetail(refusal));
        addReportQuietly(refusalSummary(refusal), QLatin1Char(' ') + refusalDetail(refusal));
        return Outcome::Cancelled;
    };

    // The title row is one of rows 1 to 5; the rows are read up to the first
    // one below them (or a cell that cannot be read).
    HeadRows head;
    std::optional<SheetRow> firstBelow;
    for (SheetRow row; rows.next(&row);) {
        if (row.number > 5) {
            firstBelow = row;
            break;
        }
        head.rows.insert(row.number, row);
    }
    const std::optional<Mapping> mapping = findTitleRow(head, m_template, &gauge);
    const CellProblem *problem = rows.problem();
    if (!mapping) {
        if (problem && problem->row <= 5)
            return cancel(RowRefusal{problem->row, columnName(mapping, problem->column), problem->reason, false});
        Messages::get().dialog(QStringLiteral("EXCEL中缺少要导入的表格对应的列名(标题行)，请先在EXCEL中增加列名(标题行)后，再重新导入"));
        return Outcome::NoTitleRow;
    }
    report(gauge);
    if (const QString missing = missingColumn(m_template, *mapping); !missing.isEmpty()) {
        Messages::get().dialog(missing);
        report(0);
        return Outcome::MissingColumn;
    }

    const RowReader reader(m_template, *mapping, CellFormats::dayZero(rows.date1904()));
    const QString shortName = m_template.titleContaining(kShortName);
    QString skippedText;
    // Said once the transaction is over: no window waits for a click while
    // the sheet's write is open.
    QStringList skippedNotices;
    try {
        Sql::Transaction transaction;
        ProductTotalsTable::BulkInsert totals(Sql::connection(), m_template.table);
        RowInsert insert(m_template);
        auto storeRow = [&](const ReadRow &line) {
            if (line.values) {
                const QString existing = m_template.partnerType != 0
                    ? existingPartner(m_template, line.values->value(shortName).toString())
                    : QString();
                if (!existing.isEmpty()) {
                    ++m_skipped;
                    skippedNotices << existing;
                    skippedText += QStringLiteral("EXCEL第%1行记录").arg(line.number) + existing;
                } else {
                    insert.insert(*line.values);
                    ++m_stored;
                }
            }
            report(gauge + 100);
            if (stopRequested && stopRequested())
                throw StopRequest{};
        };
        for (const SheetRow &line : std::as_const(head.rows))
            if (line.number >= mapping->dataStart)
                storeRow(ReadRow{line.number, reader.read(line)});
        if (firstBelow) {
            storeRow(ReadRow{firstBelow->number, reader.read(*firstBelow)});
            // The rest of the sheet is parsed in one thread and its rows
            // checked in another while the rows before are stored here; a
            // refusal arrives in its row's place, and a stop ends both.
            ReadAhead<SheetRow> parsed([&](const ReadAhead<SheetRow>::Put &put) {
                for (SheetRow row; rows.next(&row);)
                    if (!put(std::move(row)))
                        return;
            });
            ReadAhead<ReadRow> ahead([&](const ReadAhead<ReadRow>::Put &put) {
                for (SheetRow row; parsed.next(&row);)
                    if (!put(ReadRow{row.number, reader.read(row)}))
                        return;
            });
            for (ReadRow line; ahead.next(&line);)
                storeRow(line);
        }
        if (const CellProblem *p = rows.problem())
            throw RowRefusal{p->row, columnName(mapping, p->column), p->reason, false};
        totals.finish([&] {
            report(gauge);
            if (stopRequested && stopRequested())
                throw StopRequest{};
        });
        ImportReports::add(QStringLiteral("导入%1文件,成功%2条,失败%3条.").arg(path).arg(m_stored).arg(m_skipped), {},
                           skippedText);
        transaction.commit();
    } catch (const RowRefusal &refusal) {
        return cancel(refusal);
    } catch (const StopRequest &) {
        m_stored = m_skipped = 0;
        report(0);
        return stoppedBeforeReading(path);
    } catch (const Sql::Error &error) {
        m_stored = m_skipped = 0;
        report(0);
        Messages::get().dialog(QStringLiteral("导入失败,数据库写入出错,没有导入任何记录:") + error.message());
        addReportQuietly(QStringLiteral("导入不成功,%1文件写入数据库出错").arg(path),
                         QStringLiteral(" 数据库写入出错,没有导入任何记录:") + error.message());
        return Outcome::Failed;
    }
    report(maximum);
    for (const QString &notice : std::as_const(skippedNotices))
        Messages::get().dialog(notice);
    Messages::get().dialog(QStringLiteral("导入完成"));
    return Outcome::Completed;
}
