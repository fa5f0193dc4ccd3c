#include "Clock.h"
#include "ExcelImport.h"
#include "ImportReports.h"
#include "ImportTestData.h"
#include "RecordingMessages.h"
#include "SheetRows.h"
#include "Sql.h"
#include "ExcelImportWindow.h"
#include "TestDatabase.h"
#include "WorkbookFiles.h"
#include "ui_ExcelImportWindow.h"

#include <QProgressDialog>
#include <QtTest>

namespace {

using Rows = QList<QStringList>;
constexpr int kRefusedAtOpen = -1;
const QString kNoResult = QStringLiteral("的公式没有保存计算结果(请先在EXCEL中打开此工作簿并保存)");

XlsxBook customerBook(const QList<QByteArray> &rows, const QString &part = QStringLiteral("worksheets/sheet1.xml"))
{
    XlsxBook book;
    book.sheets = {{QStringLiteral("客户"), part}};
    QByteArray xml = XlsxBook::row(1, {XlsxBook::text("A1", "客户简称"), XlsxBook::text("B1", "主联系人")});
    for (const QByteArray &r : rows)
        xml += r;
    book.rows.insert(part, xml);
    return book;
}

QByteArray customerRow(int number, const QString &shortName, const QString &contact)
{
    const QString n = QString::number(number);
    return XlsxBook::row(number, {XlsxBook::text("A" + n, shortName), XlsxBook::text("B" + n, contact)});
}

struct Outcome {
    int outcome = kRefusedAtOpen;
    QString message; // the open error, or the first message of the run
    int rowCount = 0;
};

Outcome importFile(const QString &path, const ImportTemplate &tmpl, const RecordingMessages &messages)
{
    QString error;
    const std::unique_ptr<SheetRows> rows = SheetRows::open(path, &error);
    if (!rows)
        return {kRefusedAtOpen, error, 0};
    ExcelImport import(tmpl);
    const int outcome = int(import.run(*rows, path));
    return {outcome, messages.texts().value(0), rows->rowCount()};
}

QString refusal(int row, const QString &what)
{
    return QStringLiteral("检测到EXCEL第%1行记录%2,导入取消,请在EXCEL中改好后再导入;").arg(row).arg(what);
}

const char *kCustomers = "SELECT Peocode, PeoContPeoname FROM KhGHS ORDER BY PeoId";
const char *kPurchases = "SELECT 商品大类, 商品名称, 商品规格, 商品编码, 入库日期, 入库数量, 入库单价, 合计, 备注 "
                         "FROM yprk ORDER BY ID";

int serial(const QDate &date, bool date1904)
{
    return int((date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30)).daysTo(date));
}

}

class TestWorkbookReading : public QObject
{
    Q_OBJECT
private slots:
    void init() { Clock::install(&m_clock); }
    void cleanup() { Clock::install(nullptr); }

    void workbookStructure_data();
    void workbookStructure();
    void oldBinaryWorkbooks_data();
    void oldBinaryWorkbooks();
    void valuesJudgedOnlyWhereRead_data();
    void valuesJudgedOnlyWhereRead();
    void cellsAsTheSpreadsheetShowsThem_data();
    void cellsAsTheSpreadsheetShowsThem();
    void stoppedImportStoresNothing();
    void longSheetsKeepTheirOrder_data();
    void longSheetsKeepTheirOrder();
    void progressWindowCancels();

private:
    FixedClock m_clock{QDateTime(QDate(2026, 3, 9), QTime(10, 30))};
};

void TestWorkbookReading::workbookStructure_data()
{
    QTest::addColumn<XlsxBook>("book");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Rows>("stored");
    QTest::addColumn<int>("rowCount"); // rows present; -1: not looked at

    const int completed = int(ExcelImport::Outcome::Completed);
    const int cancelled = int(ExcelImport::Outcome::Cancelled);

    // A chart tab first, then the customers stored under sheet2.xml, then an
    // old tab stored under sheet1.xml.
    XlsxBook ordered = customerBook({customerRow(2, "甲", "张")}, "worksheets/sheet2.xml");
    ordered.sheets = {{"图表", "chartsheets/sheet1.xml", true}, {"客户", "worksheets/sheet2.xml"}, {"旧", "worksheets/sheet1.xml"}};
    ordered.rows.insert("worksheets/sheet1.xml", XlsxBook::row(1, {XlsxBook::text("A1", "客户简称")})
                                                     + customerRow(2, "错", "错"));
    QTest::newRow("first tab by the workbook's order") << ordered << completed << "导入完成" << Rows{{"甲", "张"}} << 2;
    QTest::newRow("no sheet1 part") << customerBook({customerRow(2, "甲", "张")}, "worksheets/sheet7.xml") << completed
                                    << "导入完成" << Rows{{"甲", "张"}} << 2;
    XlsxBook missing = customerBook({});
    missing.sheets = {{"客户", "worksheets/sheet3.xml"}};
    QTest::newRow("first tab's part missing")
        << missing << kRefusedAtOpen << "EXCEL文件的第一个工作表(xl/worksheets/sheet3.xml)不存在,文件可能已损坏" << Rows{}
        << -1;

    XlsxBook hidden = customerBook({customerRow(2, "甲", "张")});
    hidden.sheets = {{"旧客户", "worksheets/sheet1.xml", false, true}, {"客户", "worksheets/sheet2.xml"}};
    hidden.rows.insert("worksheets/sheet2.xml", XlsxBook::row(1, {XlsxBook::text("A1", "客户简称")}) + customerRow(2, "乙", "李"));
    QTest::newRow("hidden first tab") << hidden << kRefusedAtOpen << hiddenSheetMessage("旧客户") << Rows{} << -1;
    XlsxBook hiddenChart = customerBook({customerRow(2, "甲", "张")});
    hiddenChart.sheets.prepend({"图表", "chartsheets/sheet1.xml", true, true});
    QTest::newRow("hidden chart before the first worksheet")
        << hiddenChart << completed << "导入完成" << Rows{{"甲", "张"}} << 2;

    QTest::newRow("formula with its result")
        << customerBook({XlsxBook::row(2, {XlsxBook::text("A2", "甲"), "<c r=\"B2\" t=\"str\"><f>\"张\"</f><v>张</v></c>"})})
        << completed << "导入完成" << Rows{{"甲", "张"}} << 2;
    QTest::newRow("formula without its result")
        << customerBook({customerRow(2, "甲", "张"), XlsxBook::row(3, {XlsxBook::text("A3", "乙"), "<c r=\"B3\"><f>B2</f></c>"})})
        << cancelled << refusal(3, "主联系人" + kNoResult) << Rows{} << -1;
    QTest::newRow("error value")
        << customerBook({XlsxBook::row(2, {XlsxBook::text("A2", "甲"), "<c r=\"B2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"})})
        << cancelled << refusal(2, "主联系人是错误值#DIV/0!") << Rows{} << -1;

    XlsxBook shared = customerBook({XlsxBook::row(2, {XlsxBook::shared("A2", "2"), XlsxBook::text("B2", "张")})});
    shared.strings = {"客户简称", "主联系人", "甲"};
    QTest::newRow("shared string") << shared << completed << "导入完成" << Rows{{"甲", "张"}} << 2;
    for (const auto &[name, index] : {std::pair{"shared string index out of range", "3"},
                                      std::pair{"shared string index not a number", "x"},
                                      std::pair{"negative shared string index", "-1"}}) {
        XlsxBook bad = shared;
        bad.rows["worksheets/sheet1.xml"] += XlsxBook::row(3, {XlsxBook::shared("A3", index), XlsxBook::text("B3", "李")});
        QTest::newRow(name) << bad << cancelled
                            << refusal(3, QStringLiteral("客户简称的共享字符串编号\"%1\"无效").arg(index)) << Rows{} << -1;
    }
    XlsxBook untitled = shared;
    untitled.rows["worksheets/sheet1.xml"] +=
        XlsxBook::row(3, {XlsxBook::text("A3", "乙"), XlsxBook::text("B3", "李"), XlsxBook::shared("C3", "9")});
    QTest::newRow("bad cell in a column without a title")
        << untitled << cancelled << refusal(3, "C列的共享字符串编号\"9\"无效") << Rows{} << -1;
    XlsxBook unparsable = shared;
    unparsable.stringsXml = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>客户简称</t></si>"
                            "<si><t>主联系人</t></si><si><t>甲";
    QTest::newRow("shared strings that do not parse")
        << unparsable << kRefusedAtOpen
        << "EXCEL文件中的共享字符串(xl/sharedStrings.xml)无法解析,文件可能已损坏,不能导入" << Rows{} << -1;

    QTest::newRow("cell written twice")
        << customerBook({XlsxBook::row(2, {XlsxBook::text("A2", "甲"), XlsxBook::text("B2", "张"), XlsxBook::text("B2", "李")})})
        << cancelled << refusal(2, "主联系人的单元格在文件中出现了两次") << Rows{} << -1;
    QTest::newRow("row written twice") << customerBook({customerRow(2, "甲", "张"), customerRow(2, "乙", "李")}) << cancelled
                                       << refusal(2, "在文件中出现了两次") << Rows{} << -1;
    // The progress counts every row of the sheet, also those after a broken one.
    QTest::newRow("rows after a cell written twice still counted")
        << customerBook({customerRow(2, "甲", "张"),
                         XlsxBook::row(3, {XlsxBook::text("A3", "乙"), XlsxBook::text("A3", "丙")}),
                         customerRow(4, "丁", "王"), customerRow(5, "戊", "赵")})
        << cancelled << refusal(3, "客户简称的单元格在文件中出现了两次") << Rows{} << 5;

    // The last row a spreadsheet has: three rows present, read at once.
    QTest::newRow("far row") << customerBook({customerRow(2, "甲", "张"), customerRow(1048576, "乙", "李")}) << completed
                             << "导入完成" << Rows{{"甲", "张"}, {"乙", "李"}} << 3;
    QTest::newRow("row beyond any sheet")
        << customerBook({customerRow(2, "甲", "张"), customerRow(2000000000, "乙", "李")}) << cancelled
        << refusal(2000000000, "超出了EXCEL的最大行数1048576") << Rows{} << -1;

    XlsxBook oversize = customerBook({customerRow(2, "甲", "张")});
    oversize.padding = WorkbookLimits::kMaxPartBytes + 1;
    QTest::newRow("oversize part") << oversize << kRefusedAtOpen
                                   << "EXCEL文件中的xl/worksheets/sheet1.xml解压后超过128MB,不能导入" << Rows{} << -1;
}

void TestWorkbookReading::workbookStructure()
{
    QFETCH(XlsxBook, book);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(Rows, stored);
    QFETCH(int, rowCount);
    TestDatabase db;
    RecordingMessages messages;
    const QString path = db.home().file("book.xlsx");
    book.write(path);

    const Outcome run = importFile(path, ImportTemplates::partners(PartnerNames::Kind::Customer), messages);
    QCOMPARE(run.outcome, outcome);
    QCOMPARE(run.message, message);
    QCOMPARE(tableRows(kCustomers), stored);
    if (rowCount >= 0)
        QCOMPARE(run.rowCount, rowCount);
    if (outcome == int(ExcelImport::Outcome::Cancelled))
        QCOMPARE(ImportReports::all().first().cancelled, " " + message.mid(3));
}

void TestWorkbookReading::oldBinaryWorkbooks_data()
{
    QTest::addColumn<BiffBook>("book");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Rows>("stored");

    BiffBook good;
    good.strings = {"客户简称", "主联系人", "甲", "张"};
    const QByteArray titles = BiffBook::text(1, 1, 0) + BiffBook::text(1, 2, 1);
    good.sheets = {{"客户", titles + BiffBook::text(2, 1, 2) + BiffBook::text(2, 2, 3)}};
    QTest::newRow("texts") << good << int(ExcelImport::Outcome::Completed) << "导入完成" << Rows{{"甲", "张"}};

    BiffBook small = good;
    small.ministream = true;
    QTest::newRow("small file in the mini stream")
        << small << int(ExcelImport::Outcome::Completed) << "导入完成" << Rows{{"甲", "张"}};

    // Characters of one string run on from the SST record into CONTINUE
    // records (each starting with its flags byte); a large file in 4096-byte
    // sectors.
    BiffBook manyStrings = good;
    for (int i = 0; i < 3000; ++i)
        manyStrings.strings << QStringLiteral("客户名称第%1号").arg(i, 4, 10, QLatin1Char('0'));
    QByteArray manyRows = titles;
    for (int i = 0; i < 3000; ++i)
        manyRows += BiffBook::text(i + 2, 1, 4 + i) + BiffBook::text(i + 2, 2, 3);
    manyStrings.sheets = {{"客户", manyRows}};
    Rows manyStored;
    for (int i = 0; i < 3000; ++i)
        manyStored << QStringList{QStringLiteral("客户名称第%1号").arg(i, 4, 10, QLatin1Char('0')), "张"};
    QTest::newRow("shared strings beyond one record")
        << manyStrings << int(ExcelImport::Outcome::Completed) << "导入完成" << manyStored;
    BiffBook largeSectors = manyStrings;
    largeSectors.sectorShift = 12;
    QTest::newRow("4096-byte sectors") << largeSectors << int(ExcelImport::Outcome::Completed) << "导入完成" << manyStored;

    BiffBook chartFirst = good;
    chartFirst.sheets.prepend({"图表", {}, true});
    chartFirst.sheets.append({"旧", titles + BiffBook::text(2, 1, 3)});
    QTest::newRow("first worksheet by tab order")
        << chartFirst << int(ExcelImport::Outcome::Completed) << "导入完成" << Rows{{"甲", "张"}};

    BiffBook noResult = good;
    noResult.sheets[0].cells = titles + BiffBook::text(2, 1, 2) + BiffBook::formulaText(2, 2, "张", false);
    QTest::newRow("text formula without its result")
        << noResult << int(ExcelImport::Outcome::Cancelled) << refusal(2, "主联系人" + kNoResult) << Rows{};
    BiffBook error = good;
    error.sheets[0].cells = titles + BiffBook::text(2, 1, 2) + BiffBook::formulaError(2, 2, 0x07);
    // Said as for the same cell of an .xlsx.
    QTest::newRow("formula error") << error << int(ExcelImport::Outcome::Cancelled)
                                   << refusal(2, "主联系人是错误值#DIV/0!") << Rows{};
    BiffBook badIndex = good;
    badIndex.sheets[0].cells = titles + BiffBook::text(2, 1, 7) + BiffBook::text(2, 2, 3);
    QTest::newRow("shared string index out of range")
        << badIndex << int(ExcelImport::Outcome::Cancelled) << refusal(2, "客户简称的共享字符串编号\"7\"无效") << Rows{};
    BiffBook twice = good;
    twice.sheets[0].cells += BiffBook::text(2, 2, 0);
    BiffBook hidden = good;
    hidden.sheets[0].hidden = true;
    hidden.sheets[0].name = "旧客户";
    hidden.sheets.append({"客户", titles + BiffBook::text(2, 1, 3)});
    QTest::newRow("hidden first tab") << hidden << kRefusedAtOpen << hiddenSheetMessage("旧客户") << Rows{};
    QTest::newRow("cell written twice") << twice << int(ExcelImport::Outcome::Cancelled)
                                        << refusal(2, "主联系人的单元格在文件中出现了两次") << Rows{};
    // A range whose cell count overflows 32 bits.
    BiffBook range = good;
    range.sheets[0].dimensionRows = 0x01000000;
    range.sheets[0].dimensionColumns = 256;
    QTest::newRow("sheet range beyond the format")
        << range << kRefusedAtOpen << "EXCEL文件中工作表的范围无效,文件可能已损坏,不能导入" << Rows{};
    BiffBook farDate = good;
    farDate.xfs = {0, 14};
    farDate.sheets[0].cells += BiffBook::number(3, 1, 2.0e9, 1);
    // No date can show it: the number, as an .xlsx gives it.
    QTest::newRow("day number beyond the year 9999")
        << farDate << int(ExcelImport::Outcome::Completed) << "导入完成" << Rows{{"甲", "张"}, {"2000000000", ""}};
}

void TestWorkbookReading::oldBinaryWorkbooks()
{
    QFETCH(BiffBook, book);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(Rows, stored);
    TestDatabase db;
    RecordingMessages messages;
    const QString path = db.home().file("book.xls");
    book.write(path);
    const Outcome run = importFile(path, ImportTemplates::partners(PartnerNames::Kind::Customer), messages);
    QCOMPARE(run.outcome, outcome);
    QCOMPARE(run.message, message);
    QCOMPARE(tableRows(kCustomers), stored);
}

// A purchase row (class, name, spec, code, quantity 2, price 15, memo, and an
// extra column 说明 that no title of the template reads), one cell of it
// replaced, in both formats.
void TestWorkbookReading::valuesJudgedOnlyWhereRead_data()
{
    QTest::addColumn<bool>("xls");
    QTest::addColumn<int>("column");       // the cell replaced
    QTest::addColumn<QByteArray>("cell");  // its <c> element or its BIFF record
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Rows>("stored");
    QTest::addColumn<int>("rowCount");

    const int completed = int(ExcelImport::Outcome::Completed);
    const int cancelled = int(ExcelImport::Outcome::Cancelled);
    const Rows plain = {{"食品", "糖", "散装", "T1", "2026-03-09", "2", "15", "30", "袋"}};
    const Rows noMemo = {{"食品", "糖", "散装", "T1", "2026-03-09", "2", "15", "30", ""}};
    auto both = [&](const char *name, int column, const QByteArray &xlsx, const QByteArray &xls, int outcome,
                    const QString &message, const Rows &stored) {
        if (!xlsx.isEmpty())
            QTest::addRow("xlsx: %s", name) << false << column << xlsx << outcome << message << stored << 4;
        if (!xls.isEmpty())
            QTest::addRow("xls: %s", name) << true << column << xls << outcome << message << stored << 4;
    };
    // A script writes formulas without computing them: the value is unknown.
    both("quantity =3*4 with an empty result", 5, "<c r=\"E3\"><f>3*4</f><v></v></c>",
         BiffBook::formulaEmptyText(3, 5), cancelled, refusal(3, "进货数量" + kNoResult), {});
    both("quantity =3*4 of number type with <v/>", 5, "<c r=\"E3\" t=\"n\"><f>3*4</f><v/></c>", {}, cancelled,
         refusal(3, "进货数量" + kNoResult), {});
    both("price =25/12 without any result", 6, "<c r=\"F3\"><f>25/12</f></c>", {}, cancelled,
         refusal(3, "进货单价" + kNoResult), {});
    both("logical formula with an empty result", 7, "<c r=\"G3\" t=\"b\"><f>A3=\"\"</f><v></v></c>", {}, cancelled,
         refusal(3, "备注" + kNoResult), {});
    // =IF(A3="","",...) in a text column: the empty text it shows.
    both("memo formula showing the empty text", 7, "<c r=\"G3\" t=\"str\"><f>IF(A3=\"\",\"\",\"袋\")</f><v></v></c>",
         BiffBook::formulaEmptyText(3, 7), completed, "导入完成", noMemo);
    both("error value in the price column", 6, "<c r=\"F3\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>",
         BiffBook::formulaError(3, 6, 0x07), cancelled, refusal(3, "进货单价是错误值#DIV/0!"), {});
    both("error value in a column not imported", 8, "<c r=\"H3\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>",
         BiffBook::formulaError(3, 8, 0x07), completed, "导入完成", plain);
    both("formula without its result in a column not imported", 8, "<c r=\"H3\"><f>E3*2</f><v/></c>",
         BiffBook::formulaText(3, 8, {}, false), completed, "导入完成", plain);
    both("number that is no number in a column not imported", 8, "<c r=\"H3\"><v>abc</v></c>", {}, completed,
         "导入完成", plain);
    both("empty text result in a column not imported", 8, {}, BiffBook::formulaEmptyText(3, 8), completed, "导入完成",
         plain);
}

void TestWorkbookReading::valuesJudgedOnlyWhereRead()
{
    QFETCH(bool, xls);
    QFETCH(int, column);
    QFETCH(QByteArray, cell);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(Rows, stored);
    QFETCH(int, rowCount);
    TestDatabase db;
    RecordingMessages messages;
    const QStringList titles = {"商品大类", "商品名称", "商品规格", "商品编码", "进货数量", "进货单价", "备注", "说明"};
    const QStringList texts = {"食品", "糖", "散装", "T1", {}, {}, "袋", "备用"};
    const QString path = db.home().file(xls ? "book.xls" : "book.xlsx");
    // Row 2 holds nothing under the template's titles; row 4 only the extra column.
    if (xls) {
        BiffBook book;
        book.strings = titles + texts;
        QByteArray cells;
        for (int c = 1; c <= titles.size(); ++c)
            cells += BiffBook::text(1, c, c - 1);
        cells += BiffBook::text(2, 8, 15) + BiffBook::text(4, 8, 15);
        for (int c = 1; c <= titles.size(); ++c) {
            if (c == column)
                cells += cell;
            else if (c == 5 || c == 6)
                cells += BiffBook::number(3, c, c == 5 ? 2 : 15);
            else
                cells += BiffBook::text(3, c, int(titles.size()) + c - 1);
        }
        book.sheets = {{"进货", cells}};
        book.write(path);
    } else {
        XlsxBook book;
        book.sheets = {{"进货", "worksheets/sheet1.xml"}};
        QList<QByteArray> head, data;
        for (int c = 1; c <= titles.size(); ++c) {
            const QString letter = columnLetters(c);
            head << XlsxBook::text(letter + "1", titles.at(c - 1));
            if (c == column)
                data << cell;
            else if (c == 5 || c == 6)
                data << XlsxBook::number(letter + "3", c == 5 ? 2 : 15);
            else
                data << XlsxBook::text(letter + "3", texts.at(c - 1));
        }
        book.rows.insert("worksheets/sheet1.xml", XlsxBook::row(1, head) + XlsxBook::row(2, {XlsxBook::text("H2", "备用")})
                                                      + XlsxBook::row(3, data)
                                                      + XlsxBook::row(4, {XlsxBook::text("H4", "备用")}));
        book.write(path);
    }
    const Outcome run = importFile(path, ImportTemplates::purchases(false), messages);
    QCOMPARE(run.outcome, outcome);
    QCOMPARE(run.message, message);
    QCOMPARE(tableRows(kPurchases), stored);
    QCOMPARE(run.rowCount, rowCount);
}

void TestWorkbookReading::cellsAsTheSpreadsheetShowsThem_data()
{
    QTest::addColumn<bool>("xls");
    QTest::addColumn<bool>("date1904");
    QTest::newRow("xlsx") << false << false;
    QTest::newRow("xlsx, 1904 date system") << false << true;
    QTest::newRow("xls") << true << false;
    QTest::newRow("xls, 1904 date system") << true << true;
}

// Dates in date and text columns, by built-in and custom formats, with the time
// only where the format shows one; formula results as cached (a discounted
// total of 28.5 where quantity × price is 30, a name made by a formula).
void TestWorkbookReading::cellsAsTheSpreadsheetShowsThem()
{
    QFETCH(bool, xls);
    QFETCH(bool, date1904);
    TestDatabase db;
    RecordingMessages messages;
    const QStringList titles = {"商品大类", "商品名称", "商品规格", "商品编码", "进货日期", "进货数量", "进货单价", "合计", "备注"};
    const double jan5 = serial(QDate(2026, 1, 5), date1904);
    const double dec1 = serial(QDate(2026, 12, 1), date1904);
    const double halfPastNine = 9.5 / 24;
    const QString path = db.home().file(xls ? "book.xls" : "book.xlsx");
    if (xls) {
        BiffBook book;
        book.date1904 = date1904;
        book.strings = titles + QStringList{"文具", "A1", "A2"};
        book.formats = {{164, "yyyy/m/d"}, {165, "yyyy-mm-dd hh:mm"}, {166, "[$-804]yyyy\"年\"m\"月\"d\"日\""}};
        book.xfs = {0, 14, 164, 165, 2, 166};
        QByteArray cells;
        for (int c = 0; c < titles.size(); ++c)
            cells += BiffBook::text(1, c + 1, c);
        for (int r = 2; r <= 3; ++r)
            cells += BiffBook::text(r, 1, 9) + BiffBook::formulaText(r, 2, "笔") + BiffBook::text(r, 4, 8 + r)
                + BiffBook::number(r, 6, 2) + BiffBook::number(r, 7, 15) + BiffBook::formulaNumber(r, 8, 28.5, 4);
        cells += BiffBook::number(2, 3, jan5, 2) + BiffBook::number(2, 5, dec1, 1)
            + BiffBook::number(2, 9, jan5 + halfPastNine, 3);
        cells += BiffBook::number(3, 3, jan5 + 1, 5) + BiffBook::formulaNumber(3, 5, dec1 + halfPastNine, 1)
            + BiffBook::number(3, 9, jan5 + halfPastNine, 1);
        book.sheets = {{"进货", cells}};
        book.write(path);
    } else {
        XlsxBook book;
        book.date1904 = date1904;
        book.sheets = {{"进货", "worksheets/sheet1.xml"}};
        QList<QByteArray> head;
        for (int c = 0; c < titles.size(); ++c)
            head << XlsxBook::text(QString(QChar('A' + c)) + "1", titles.at(c));
        const QByteArray name = "<c r=\"B%1\" t=\"str\"><f>\"笔\"</f><v>笔</v></c>";
        const QByteArray total = "<c r=\"H%1\" s=\"4\"><f>ROUND(F%1*G%1*0.95,2)</f><v>28.5</v></c>";
        book.rows.insert(
            "worksheets/sheet1.xml",
            XlsxBook::row(1, head)
                + XlsxBook::row(2, {XlsxBook::text("A2", "文具"), QByteArray(name).replace("%1", "2"),
                                    XlsxBook::number("C2", jan5, 2), XlsxBook::text("D2", "A1"),
                                    XlsxBook::number("E2", dec1, 1), XlsxBook::number("F2", 2), XlsxBook::number("G2", 15),
                                    QByteArray(total).replace("%1", "2"), XlsxBook::number("I2", jan5 + halfPastNine, 3)})
                + XlsxBook::row(3, {XlsxBook::text("A3", "文具"), QByteArray(name).replace("%1", "3"),
                                    XlsxBook::number("C3", jan5 + 1, 5), XlsxBook::text("D3", "A2"),
                                    XlsxBook::number("E3", dec1), XlsxBook::number("F3", 2), // a plain day number
                                    XlsxBook::number("G3", 15), QByteArray(total).replace("%1", "3"),
                                    XlsxBook::number("I3", jan5 + halfPastNine, 1)}));
        book.write(path);
    }
    const Outcome run = importFile(path, ImportTemplates::purchases(false), messages);
    QCOMPARE(run.message, QStringLiteral("导入完成"));
    QCOMPARE(tableRows(kPurchases),
             Rows({{"文具", "笔", "2026-01-05", "A1", "2026-12-01", "2", "15", "28.5", "2026-01-05 09:30"},
                   {"文具", "笔", "2026-01-06", "A2", "2026-12-01", "2", "15", "28.5", "2026-01-05"}}));
}

void TestWorkbookReading::stoppedImportStoresNothing()
{
    TestDatabase db;
    RecordingMessages messages;
    const QString path = db.home().file("book.xlsx");
    customerBook({customerRow(2, "甲", "张"), customerRow(3, "乙", "李"), customerRow(4, "丙", "王")}).write(path);
    const std::unique_ptr<SheetRows> rows = SheetRows::open(path);
    QVERIFY(rows);
    ExcelImport import(ImportTemplates::partners(PartnerNames::Kind::Customer));
    int asked = 0;
    import.stopRequested = [&] { return ++asked == 2; };
    QCOMPARE(import.run(*rows, path), ExcelImport::Outcome::Stopped);
    QCOMPARE(asked, 2);
    QCOMPARE(rowCount("KhGHS"), 0);
    QCOMPARE(messages.texts(), QStringList{"导入已取消,没有导入任何记录"});
    const QList<ImportReports::Report> reports = ImportReports::all();
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().summary, "导入不成功," + path + "文件的导入被取消");
}

void TestWorkbookReading::longSheetsKeepTheirOrder_data()
{
    QTest::addColumn<XlsxBook>("book");
    QTest::addColumn<int>("stopAfter"); // rows stored before the user stops; 0: never
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("said");
    QTest::addColumn<int>("stored");

    // Far more rows than are read ahead: what happens deep in the sheet
    // arrives in its row's place.
    auto sheet = [](const std::function<QByteArray(int)> &rowAt) {
        QList<QByteArray> rows;
        for (int r = 2; r <= 3001; ++r)
            rows << rowAt(r);
        return customerBook(rows);
    };
    auto plain = [](int r) { return customerRow(r, QStringLiteral("客户%1").arg(r), QStringLiteral("联系人%1").arg(r)); };
    const int completed = int(ExcelImport::Outcome::Completed);
    const int cancelled = int(ExcelImport::Outcome::Cancelled);
    QTest::newRow("all stored in order") << sheet(plain) << 0 << completed << QStringList{"导入完成"} << 3000;
    QTest::newRow("a partner met again deep in the sheet")
        << sheet([&](int r) { return r == 2900 ? customerRow(r, "客户10", "别人") : plain(r); }) << 0 << completed
        << QStringList{"客户简称:\"客户10\" 主联系人:\"联系人10\",此联系人已存在,不导入", "导入完成"} << 2999;
    QTest::newRow("an error value deep in a read column")
        << sheet([&](int r) {
               return r == 2500 ? XlsxBook::row(r, {XlsxBook::text("A2500", "甲"), "<c r=\"B2500\" t=\"e\"><v>#N/A</v></c>"})
                                : plain(r);
           })
        << 0 << cancelled << QStringList{refusal(2500, "主联系人是错误值#N/A")} << 0;
    QTest::newRow("a row written twice deep in the file")
        << sheet([&](int r) { return r == 2600 ? plain(2599) : plain(r); }) << 0 << cancelled
        << QStringList{refusal(2599, "在文件中出现了两次")} << 0;
    QTest::newRow("stopped half way") << sheet(plain) << 1500 << int(ExcelImport::Outcome::Stopped)
                                      << QStringList{"导入已取消,没有导入任何记录"} << 0;
}

// A long sheet is stored row by row in its order, whatever happens where.
void TestWorkbookReading::longSheetsKeepTheirOrder()
{
    QFETCH(XlsxBook, book);
    QFETCH(int, stopAfter);
    QFETCH(int, outcome);
    QFETCH(QStringList, said);
    QFETCH(int, stored);
    TestDatabase db;
    RecordingMessages messages;
    const QString path = db.home().file("book.xlsx");
    book.write(path);
    const std::unique_ptr<SheetRows> rows = SheetRows::open(path);
    QVERIFY(rows);
    ExcelImport import(ImportTemplates::partners(PartnerNames::Kind::Customer));
    int asked = 0;
    if (stopAfter)
        import.stopRequested = [&] { return ++asked == stopAfter; };
    QCOMPARE(int(import.run(*rows, path)), outcome);
    if (stopAfter)
        QCOMPARE(asked, stopAfter);
    QCOMPARE(messages.texts(), said);
    QCOMPARE(rowCount("KhGHS"), stored);
    const QStringList names = Sql::firstColumn(QStringLiteral("SELECT Peocode FROM KhGHS ORDER BY PeoId"));
    for (int i = 0, r = 2; i < names.size(); ++i, ++r) {
        if (r == 2900 && stored == 2999)
            ++r;
        QCOMPARE(names.at(i), QStringLiteral("客户%1").arg(r));
    }
}

void TestWorkbookReading::progressWindowCancels()
{
    TestDatabase db;
    RecordingMessages messages;
    const QString path = db.home().file("book.xlsx");
    customerBook({customerRow(2, "甲", "张"), customerRow(3, "乙", "李")}).write(path);
    ExcelImportWindow window;
    window.setTemplate(ImportTemplates::partners(PartnerNames::Kind::Customer));
    window.chooseFile(path);
    bool reportShown = false;
    window.showReport = [&](ImportReportsWindow &) { reportShown = true; };
    // The user presses "取消" as soon as the progress window is up.
    QTimer::singleShot(0, &window, [&] {
        QProgressDialog *progress = window.findChild<QProgressDialog *>();
        QVERIFY(progress && progress->isVisible());
        progress->cancel();
    });
    window.runImport();
    QCOMPARE(rowCount("KhGHS"), 0);
    QCOMPARE(messages.texts(), QStringList{"导入已取消,没有导入任何记录"});
    QVERIFY(!reportShown);
    QVERIFY(window.result() != QDialog::Accepted);
    QVERIFY(!window.findChild<QProgressDialog *>());
}

int runWorkbookReadingTests(int argc, char **argv)
{
    TestWorkbookReading test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_workbook_reading.moc"
