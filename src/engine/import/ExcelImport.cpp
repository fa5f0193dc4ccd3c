#include "ExcelImport.h"

#include "CellFormats.h"
#include "SqliteStatement.h"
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
#include <cmath>
#include <optional>

namespace {

// A row's values by the position of their template field; a value not
// (yet) given is invalid.
using FieldValues = QVariantList;

// A workbook title holding this word stands for the field of the role when no
// title equals the field's own; empty for roles without one.
QString standInWord(ImportRole role)
{
    switch (role) {
    case ImportRole::Quantity:
        return QStringLiteral("数量");
    case ImportRole::Date:
        return QStringLiteral("日期");
    default:
        return {};
    }
}

bool isNumber(ImportRole role)
{
    switch (role) {
    case ImportRole::Quantity:
    case ImportRole::UnitPrice:
    case ImportRole::Total:
    case ImportRole::Paid:
    case ImportRole::Owed:
        return true;
    default:
        return false;
    }
}

// The sheet column of each template field, by the field's position.
struct Mapping {
    int dataStart = 0;
    QList<int> columns; // 0: the workbook has no column for the field
    bool has(int field) const { return columns.at(field) > 0; }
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

// The title row and its columns. A workbook title equal to a field's title
// maps to the field; one holding the stand-in word of the field's role (数量,
// 日期) maps to it unless the field also has an exact column. Only the title
// row maps: words in a heading above the table feed nothing.
std::optional<Mapping> findTitleRow(const HeadRows &sheet, const ImportTemplate &tmpl, int *gauge)
{
    const int columns = sheet.columnCount();
    for (int h = 1; h <= 5; ++h) {
        Mapping mapping;
        bool exactFound = false;
        int exactCount = 0;
        for (const ImportField &f : tmpl.fields) {
            const QString word = standInWord(f.role);
            int exact = 0;
            int similar = 0;
            for (int c = 1; c <= columns; ++c) {
                const QString t = sheet.cell(h, c);
                if (t.isEmpty())
                    continue;
                if (t == f.title)
                    exact = c;
                else if (!word.isEmpty() && t.contains(word))
                    similar = c;
            }
            if (exact) {
                exactFound = true;
                ++exactCount;
            }
            mapping.columns << (exact ? exact : similar);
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

// The first required column the mapping lacks, in template order, as its
// message; empty when none.
QString missingColumn(const ImportTemplate &tmpl, const Mapping &mapping)
{
    for (int i = 0; i < tmpl.fields.size(); ++i) {
        const ImportField &f = tmpl.fields.at(i);
        if (ImportTemplates::isRequired(f.role) && !mapping.has(i)) {
            // The product keys and the price are named in quotes, the others bare.
            const bool quoted = f.role != ImportRole::ShortName && f.role != ImportRole::Quantity;
            return missingColumnMessage(f.title, quoted);
        }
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
            m_lengths << Schema::maxLength(m_template.table, f.column);
        m_quantity = m_template.indexOf(ImportRole::Quantity);
        m_price = m_template.indexOf(ImportRole::UnitPrice);
        m_date = m_template.indexOf(ImportRole::Date);
        m_total = m_template.indexOf(ImportRole::Total);
        m_paid = m_template.indexOf(ImportRole::Paid);
        m_owed = m_template.indexOf(ImportRole::Owed);
        m_today = Clock::get().now().date().toString(QStringLiteral("yyyy-MM-dd"));
    }

    // The row's values; nullopt for a row with no value under any mapped
    // title. Throws RowRefusal.
    std::optional<FieldValues> read(const SheetRow &line) const
    {
        const int row = line.number;
        const qsizetype count = m_template.fields.size();
        QStringList cells(count); // empty for a field without a column
        bool any = false;
        for (qsizetype i = 0; i < count; ++i) {
            const int column = m_mapping.columns.at(i);
            if (column == 0)
                continue;
            // Only the columns read are judged by their cells' values.
            const SheetCell cell = line.cells.value(column);
            if (cell.kind == SheetCell::Problem)
                throw RowRefusal{row, m_template.fields.at(i).title, cell.problem(), false};
            cells[i] = cell.shown().trimmed();
            any = any || !cells.at(i).isEmpty();
        }
        if (!any)
            return std::nullopt;

        FieldValues values(count);
        for (qsizetype i = 0; i < count; ++i) {
            const ImportField &f = m_template.fields.at(i);
            const QString &v = cells.at(i);
            if (v.isEmpty()) {
                values[i] = emptyValue(f, row);
                continue;
            }
            if (isNumber(f.role)) {
                double number = 0;
                if (!ImportCellText::number(v, &number))
                    throw RowRefusal{row, f.title, QStringLiteral("的值\"%1\"不是数字").arg(v), false};
                if (m_template.returnMode && (f.role == ImportRole::Quantity || f.role == ImportRole::Total))
                    number = -std::fabs(number);
                values[i] = number;
            } else if (f.role == ImportRole::Date) {
                const std::optional<QDate> date = ImportCellText::date(v, m_dayZero);
                if (!date)
                    throw RowRefusal{row, f.title, QStringLiteral("的值\"%1\"不是有效的日期").arg(v), false};
                values[i] = date->toString(QStringLiteral("yyyy-MM-dd"));
            } else {
                const int limit = m_lengths.at(i);
                if (limit > 0 && v.size() > limit)
                    throw RowRefusal{row, f.title, QStringLiteral("超过%1个字").arg(limit), false};
                values[i] = v;
            }
        }
        fillAmounts(values, row);
        return values;
    }

private:
    // What an empty cell gives; invalid for the values worked out afterwards
    // (dates and amounts).
    static QVariant emptyValue(const ImportField &f, int row)
    {
        switch (f.role) {
        case ImportRole::ShortName:
        case ImportRole::ProductCode:
            throw RowRefusal{row, f.title, QStringLiteral("为空"), true};
        case ImportRole::Quantity:
        case ImportRole::UnitPrice:
            return 0.0;
        case ImportRole::ProductClass:
        case ImportRole::ProductName:
            return QStringLiteral("未知");
        case ImportRole::Text:
        case ImportRole::ProductSpec:
            return QStringLiteral("");
        case ImportRole::Date:
        case ImportRole::Total:
        case ImportRole::Paid:
        case ImportRole::Owed:
            break;
        }
        return {};
    }

    // Totals from quantity × price, paid and owed from each other, computed
    // exactly from the cells and stored as a product of two boxes is shown:
    // to 15 significant digits (=10/3 × 12.99 is 43.3000000000000, not a
    // refusal of the sheet over a cell the user left empty). Only an amount
    // beyond any REAL refuses the row. Dates today.
    void fillAmounts(FieldValues &values, int row) const
    {
        // A field the template lacks (-1) is never given.
        auto given = [&](int field) { return field >= 0 && values.at(field).isValid(); };
        auto store = [&](int field, double exactNearest) {
            // The shown text of the nearest double, read back: at most 15
            // significant digits, so its REAL holds it exactly.
            if (!std::isfinite(exactNearest))
                throw RowRefusal{row, m_template.fields.at(field).title,
                                 QStringLiteral("的数值过大或位数过多,无法精确保存"), false};
            const double shown = NumberText::general(exactNearest).toDouble();
            values[field] = shown;
            return shown;
        };
        auto number = [&](int field) { return values.value(field).toDouble(); };
        auto amount = [&](int field) { return Amount::fromVariant(values.value(field)); };
        if (m_total >= 0 && !given(m_total))
            store(m_total, (amount(m_quantity) * amount(m_price)).toDouble());
        const double total = number(m_total);
        const bool negative = total < 0;
        if (m_paid >= 0 && !given(m_paid)) {
            if (!given(m_owed)) {
                store(m_paid, total);
            } else {
                Amount paid = Amount::fromDouble(total) - amount(m_owed);
                if (negative && paid.sign() > 0)
                    paid = -paid;
                store(m_paid, paid.toDouble());
            }
        }
        if (m_owed >= 0 && !given(m_owed)) {
            const double paid = number(m_paid);
            if (paid == total) {
                values[m_owed] = 0.0;
            } else {
                Amount owed = Amount::fromDouble(total) - Amount::fromDouble(paid);
                if (negative && owed.sign() > 0)
                    owed = -owed;
                store(m_owed, owed.toDouble());
            }
        }
        if (m_date >= 0 && !given(m_date))
            values[m_date] = m_today;
    }

    const ImportTemplate &m_template;
    const Mapping &m_mapping;
    QList<int> m_lengths; // by field
    const QDate m_dayZero;
    // The fields of the roles the amounts and dates are worked out from; -1: none.
    int m_quantity = -1, m_price = -1, m_date = -1, m_total = -1, m_paid = -1, m_owed = -1;
    QString m_today; // the run's day, for rows without a date
};

// The partner of this kind already holding the short name: "客户简称:"x" 主联系人:"y",此联系人已存在,不导入".
QString existingPartner(PartnerNames::Kind kind, const QString &shortName)
{
    Sql::Rows q = Sql::run(QStringLiteral("SELECT Peocode, PeoContPeoname FROM KhGHS WHERE Peocode = ? AND Peotype = ? "
                                          "LIMIT 1"),
                           {shortName, PartnerNames::kindCode(kind)});
    if (!q.next())
        return {};
    return PartnerNames::kindWord(kind)
        + QStringLiteral("简称:\"%1\" 主联系人:\"%2\",此联系人已存在,不导入")
              .arg(q.value(0).toString(), q.value(1).toString());
}

// The template's INSERT, prepared once for the whole sheet and run straight
// on SQLite's handle: through QSqlQuery the binding cost as much as the insert.
class RowInsert
{
public:
    explicit RowInsert(const ImportTemplate &tmpl) : m_template(tmpl), m_statement(Sql::connection(), statement(tmpl)) {}

    void insert(const FieldValues &values)
    {
        QVariantList binds = values;
        if (m_template.partnerKind)
            binds << PartnerNames::kindCode(*m_template.partnerKind);
        m_statement.runWith(binds);
    }

private:
    static QString statement(const ImportTemplate &tmpl)
    {
        QStringList columns;
        for (const ImportField &f : tmpl.fields)
            columns << f.column;
        if (tmpl.partnerKind)
            columns << QStringLiteral("Peotype");
        const QString marks = QStringLiteral("?, ").repeated(int(columns.size())).chopped(2);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tmpl.table, columns.join(QStringLiteral(", ")), marks);
    }

    const ImportTemplate &m_template;
    SqliteStatement m_statement;
};

// A data row as read and checked: its values, or none for a row with no
// value under any mapped title.
struct ReadRow {
    int number = 0;
    std::optional<FieldValues> values;
};

// The user stopped the run.
struct StopRequest {
};

// How a refusal names a cell's column: by its field's title when it is
// imported, else by its letters.
QString columnName(const ImportTemplate &tmpl, const std::optional<Mapping> &mapping, int column)
{
    if (column <= 0)
        return {};
    if (mapping)
        for (qsizetype i = 0; i < mapping->columns.size(); ++i)
            if (mapping->columns.at(i) == column)
                return tmpl.fields.at(i).title;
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
            return cancel(
                RowRefusal{problem->row, columnName(m_template, mapping, problem->column), problem->reason, false});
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
    const int shortName = m_template.indexOf(ImportRole::ShortName);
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
                const QString existing = m_template.partnerKind
                    ? existingPartner(*m_template.partnerKind, line.values->value(shortName).toString())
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
            throw RowRefusal{p->row, columnName(m_template, mapping, p->column), p->reason, false};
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
