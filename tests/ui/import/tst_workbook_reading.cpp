/*
 * Reads workbooks of both formats through SheetRows::open and imports them with ExcelImport as
 * customers or purchases. The tests check which tab is read, how cells are shown, what the opening
 * refuses, what a run refuses row by row, and how stopping ends an opening or a run. The
 * anonymous-namespace helpers build customer sheets and run one import, gathering its outcome,
 * first message and row count. init installs a FixedClock at 2026-03-09 10:30 before each test and
 * cleanup removes it, so a date the workbook leaves empty is stored as that day. BiffSheet,
 * SheetRowCounter and CellFormats are also driven directly, and the fuzz corpus's seed workbooks
 * are read to their end.
 */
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

#include "BiffSheet.h"
#include "CellFormats.h"
#include "SheetRowCounter.h"

#include <QDir>
#include <QProgressDialog>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <sys/stat.h>

namespace {

using Rows = QList<QStringList>;
// The outcome recorded when SheetRows::open returns null and no run takes place. Data rows compare
// it with ExcelImport outcomes cast to int.
constexpr int kRefusedAtOpen = -1;
// Appended to a column title when a formula read by the template has no cached result, whether
// that is no <v>, an empty <v> or a BIFF formula written without one.
const QString kNoResult = QStringLiteral("的公式没有保存计算结果(请先在EXCEL中打开此工作簿并保存)");
// Appended when the workbook is marked fullCalcOnLoad and a formula sits in a column the template
// reads, so its cached value is not taken.
const QString kStale = QStringLiteral("的公式结果没有经过计算(此工作簿要求打开时重新计算所有公式,"
                                      "请先在EXCEL中打开此工作簿,重新计算并保存后再导入)");
// Appended to the row number of the last row read whole when the sheet's data breaks off or ends
// early after it. Nothing is stored in that case.
const QString kCutAfter = QStringLiteral("之后的内容无法读取,文件可能已损坏");

// Builds an .xlsx with one tab, "客户". Its part, sheet1.xml unless given, holds the title row 客户简称
// and 主联系人 followed by the given rows. Callers append to rows or replace sheets to test tab order
// and hidden tabs.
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

// One row with text cells in columns A and B, addressed by the row number: number 3 gives A3 and
// B3.
QByteArray customerRow(int number, const QString &shortName, const QString &contact)
{
    const QString n = QString::number(number);
    return XlsxBook::row(number, {XlsxBook::text("A" + n, shortName), XlsxBook::text("B" + n, contact)});
}

struct Outcome {
    int outcome = kRefusedAtOpen;
    QString message; // the open error, or the first message of the run
    // The reader's rowCount, read after the run; it stays 0 when the file was refused at open.
    int rowCount = 0;
};

// Refused at open: the outcome is kRefusedAtOpen and the message is the open error. Otherwise the
// whole sheet is imported with the template. The message is the first recorded text; value(0)
// gives an empty string when nothing was said.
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

// The text a run gives when it refuses a row. The row is qint64, so 4294967297 prints whole rather
// than wrapped to 32 bits.
QString refusal(qint64 row, const QString &what)
{
    return QStringLiteral("检测到EXCEL第%1行记录%2,导入取消,请在EXCEL中改好后再导入;").arg(row).arg(what);
}

// Both queries order by the table's id, so comparing with Rows checks the order of storing as well
// as the values.
const char *kCustomers = "SELECT Peocode, PeoContPeoname FROM KhGHS ORDER BY PeoId";
const char *kPurchases = "SELECT 商品大类, 商品名称, 商品规格, 商品编码, 入库日期, 入库数量, 入库单价, 合计, 备注 "
                         "FROM yprk ORDER BY ID";

// The start of a worksheet part up to the opening of sheetData, for tests that write sheetXml by
// hand and supply its rows and closing tags.
const QByteArray kSheetHead = "<?xml version=\"1.0\"?><worksheet "
                              "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";

// The spreadsheet's day number, counted from 1899-12-30 in the 1900 system or from 1904-01-01 in
// the 1904 system. For example, 2026-01-05 gives 46027, or 44565 in 1904, the two bases being 1462
// days apart.
int serial(const QDate &date, bool date1904)
{
    return int((date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30)).daysTo(date));
}

}

class TestWorkbookReading : public QObject
{
    Q_OBJECT
private slots:
    // Installed before each test function so every run sees the same today.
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
    void staleResultsAreRefused_data();
    void staleResultsAreRefused();
    void emptyTextResultIsAnEmptyCell_data();
    void emptyTextResultIsAnEmptyCell();
    void onlyRegularFilesAreOpened_data();
    void onlyRegularFilesAreOpened();
    void rowCounterReadsAnyPieces_data();
    void rowCounterReadsAnyPieces();
    void hostileFilesOpenAsPlainOnes_data();
    void hostileFilesOpenAsPlainOnes();
    void stopEndsTheOpening();
    void seedWorkbooksImportWhole();
    void damagedSeedsStopAfterTheirRows_data();
    void damagedSeedsStopAfterTheirRows();
    void everySeedIsReadOrRefused();

private:
    FixedClock m_clock{QDateTime(QDate(2026, 3, 9), QTime(10, 30))};
};

void TestWorkbookReading::workbookStructure_data()
{
    QTest::addColumn<XlsxBook>("book");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Rows>("stored");
    // Each row gives the book, the expected outcome, the run's first message, the customers stored
    // and the row count.
    QTest::addColumn<int>("rowCount"); // rows present; -1: not looked at

    const int completed = int(ExcelImport::Outcome::Completed);
    const int cancelled = int(ExcelImport::Outcome::Cancelled);

    // A chart tab first, then the customers stored under sheet2.xml, then an
    // old tab stored under sheet1.xml.
    XlsxBook ordered = customerBook({customerRow(2, "甲", "张")}, "worksheets/sheet2.xml");
    // The third field of a tab marks a chart and the fourth a hidden tab, as the rows below use
    // them. The first worksheet in the workbook's tab order is read, not the part named
    // sheet1.xml, so "错" must never be stored. A row count of 2 is the title row plus one row.
    ordered.sheets = {{"图表", "chartsheets/sheet1.xml", true}, {"客户", "worksheets/sheet2.xml"}, {"旧", "worksheets/sheet1.xml"}};
    ordered.rows.insert("worksheets/sheet1.xml", XlsxBook::row(1, {XlsxBook::text("A1", "客户简称")})
                                                     + customerRow(2, "错", "错"));
    QTest::newRow("first tab by the workbook's order") << ordered << completed << "导入完成" << Rows{{"甲", "张"}} << 2;
    // The part's file name does not matter: the workbook leads to sheet7.xml and that part is
    // read.
    QTest::newRow("no sheet1 part") << customerBook({customerRow(2, "甲", "张")}, "worksheets/sheet7.xml") << completed
                                    << "导入完成" << Rows{{"甲", "张"}} << 2;
    XlsxBook missing = customerBook({});
    // The first tab points at a part the package does not hold; the refusal names it under xl/.
    missing.sheets = {{"客户", "worksheets/sheet3.xml"}};
    QTest::newRow("first tab's part missing")
        << missing << kRefusedAtOpen << "EXCEL文件的第一个工作表(xl/worksheets/sheet3.xml)不存在,文件可能已损坏" << Rows{}
        << -1;

    // A hidden first worksheet is refused at open, with hiddenSheetMessage naming it, even though
    // a visible worksheet follows.
    XlsxBook hidden = customerBook({customerRow(2, "甲", "张")});
    hidden.sheets = {{"旧客户", "worksheets/sheet1.xml", false, true}, {"客户", "worksheets/sheet2.xml"}};
    hidden.rows.insert("worksheets/sheet2.xml", XlsxBook::row(1, {XlsxBook::text("A1", "客户简称")}) + customerRow(2, "乙", "李"));
    QTest::newRow("hidden first tab") << hidden << kRefusedAtOpen << hiddenSheetMessage("旧客户") << Rows{} << -1;
    // Prepending puts a hidden chart before the worksheet. Charts are passed over whether hidden
    // or not, so the worksheet after it is read.
    XlsxBook hiddenChart = customerBook({customerRow(2, "甲", "张")});
    hiddenChart.sheets.prepend({"图表", "chartsheets/sheet1.xml", true, true});
    QTest::newRow("hidden chart before the first worksheet")
        << hiddenChart << completed << "导入完成" << Rows{{"甲", "张"}} << 2;

    QTest::newRow("formula with its result")
        << customerBook({XlsxBook::row(2, {XlsxBook::text("A2", "甲"), "<c r=\"B2\" t=\"str\"><f>\"张\"</f><v>张</v></c>"})})
        << completed << "导入完成" << Rows{{"甲", "张"}} << 2;
    // Row 3's formula has no result, and the whole run is cancelled. Row 2, which is sound, is not
    // stored either.
    QTest::newRow("formula without its result")
        << customerBook({customerRow(2, "甲", "张"), XlsxBook::row(3, {XlsxBook::text("A3", "乙"), "<c r=\"B3\"><f>B2</f></c>"})})
        << cancelled << refusal(3, "主联系人" + kNoResult) << Rows{} << -1;
    QTest::newRow("error value")
        << customerBook({XlsxBook::row(2, {XlsxBook::text("A2", "甲"), "<c r=\"B2\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"})})
        << cancelled << refusal(2, "主联系人是错误值#DIV/0!") << Rows{} << -1;

    // Index 2 of the three shared strings is "甲"; the title row's texts are inline, so they do not
    // use the list.
    XlsxBook shared = customerBook({XlsxBook::row(2, {XlsxBook::shared("A2", "2"), XlsxBook::text("B2", "张")})});
    shared.strings = {"客户简称", "主联系人", "甲"};
    QTest::newRow("shared string") << shared << completed << "导入完成" << Rows{{"甲", "张"}} << 2;
    // Each bad index is added as row 3: 3 is one past the last string, "x" is no number and "-1"
    // is negative. The refusal quotes the index as the file writes it.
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
    // Column C has no title, so the refusal names it by its letter, "C列", rather than by a title.
    QTest::newRow("bad cell in a column without a title")
        << untitled << cancelled << refusal(3, "C列的共享字符串编号\"9\"无效") << Rows{} << -1;
    // The strings part breaks off inside a string and cannot be parsed, so the file is refused at
    // open, before any row is read.
    XlsxBook unparsable = shared;
    unparsable.stringsXml = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>客户简称</t></si>"
                            "<si><t>主联系人</t></si><si><t>甲";
    QTest::newRow("shared strings that do not parse")
        << unparsable << kRefusedAtOpen
        << "EXCEL文件中的共享字符串(xl/sharedStrings.xml)无法解析,文件可能已损坏,不能导入" << Rows{} << -1;

    // The same cell twice within a row, and the same row number twice, are each refused with the
    // row named.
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
    // Row 2000000000 lies above the 1048576 rows a sheet can hold, so the run is cancelled at that
    // row.
    QTest::newRow("row beyond any sheet")
        << customerBook({customerRow(2, "甲", "张"), customerRow(2000000000, "乙", "李")}) << cancelled
        << refusal(2000000000, "超出了EXCEL的最大行数1048576") << Rows{} << -1;

    // Said with the row as the file writes it, not clamped to 32 bits.
    QTest::newRow("row beyond 2^32")
        << customerBook({customerRow(2, "甲", "张"),
                         "<row r=\"4294967297\"><c r=\"A4294967297\" t=\"inlineStr\"><is><t>乙</t></is></c></row>"})
        << cancelled << refusal(4294967297, "超出了EXCEL的最大行数1048576") << Rows{} << -1;
    // Cells without a place: the 16,385th is column XFE.
    QByteArray wide = "<row r=\"2\">";
    // Cells without an r attribute take the next column in turn. The loop writes kMaxColumns + 1
    // of them (c runs from 0 to kMaxColumns inclusive), so the last falls just past the limit.
    for (int c = 0; c <= WorkbookLimits::kMaxColumns; ++c)
        wide += "<c t=\"inlineStr\"><is><t>x</t></is></c>";
    QTest::newRow("row of more than 16,384 cells")
        << customerBook({wide + "</row>"}) << cancelled << refusal(2, "中的单元格位置\"XFE\"超出了EXCEL的最大列数")
        << Rows{} << -1;
    // A DTD is refused at open even when it only declares a harmless internal entity.
    XlsxBook dtd = customerBook({customerRow(2, "甲", "张")});
    dtd.sheetXml = "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY n \"甲\">]>"
                   "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                   "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>客户简称</t></is></c></row></sheetData></worksheet>";
    QTest::newRow("sheet starting with a DTD")
        << dtd << kRefusedAtOpen << "EXCEL文件中的xl/worksheets/sheet1.xml含有文档类型定义(DTD),不能导入" << Rows{} << -1;
    XlsxBook unclosed = customerBook({customerRow(2, "甲", "张")});
    // The part ends inside a row's start tag, and the file is refused at open with the same
    // message hostileFilesOpenAsPlainOnes expects.
    unclosed.sheetXml = kSheetHead + XlsxBook::row(1, {XlsxBook::text("A1", "客户简称")}) + customerRow(2, "甲", "张")
        + "<row r=\"3\" spans=\"1:2";
    QTest::newRow("sheet ending inside a tag")
        << unclosed << kRefusedAtOpen << "EXCEL文件中的工作表(xl/worksheets/sheet1.xml)在标记中间结束,文件可能已损坏,不能导入"
        << Rows{} << -1;
    XlsxBook damaged = customerBook({customerRow(2, "甲", "张")});
    damaged.damagedFirstSheet = true;
    QTest::newRow("damaged sheet part")
        << damaged << kRefusedAtOpen << "EXCEL文件的第一个工作表(xl/worksheets/sheet1.xml)已损坏,不能导入" << Rows{} << -1;

    // The rows' end met early: the part is read on to its end, and only a
    // sound end of a sheet may follow the rows. Never the 5 rows before as
    // the sheet.
    auto eightRows = [](const QByteArray &afterRow6, const QByteArray &end) {
        XlsxBook book = customerBook({});
        // The part is built by hand so that its end can be chosen. afterRow6 goes in after row 6,
        // and rows 7 and 8 are still written after it. A reader stopping at a stray end would hand
        // over rows 2 to 6 alone; instead the run must be refused at row 6.
        QByteArray xml = kSheetHead
            + XlsxBook::row(1, {XlsxBook::text("A1", "客户简称"), XlsxBook::text("B1", "主联系人")});
        for (int r = 2; r <= 8; ++r)
            xml += customerRow(r, QStringLiteral("客户%1").arg(r), "张") + (r == 6 ? afterRow6 : QByteArray());
        book.sheetXml = xml + end;
        return book;
    };
    const QByteArray sheetEnd = "</sheetData></worksheet>";
    QTest::newRow("stray end of the rows after row 6")
        << eightRows("</sheetData>", sheetEnd) << cancelled << refusal(6, kCutAfter) << Rows{} << -1;
    QTest::newRow("stray end of the rows and the sheet after row 6")
        << eightRows(sheetEnd, sheetEnd) << cancelled << refusal(6, kCutAfter) << Rows{} << -1;
    QTest::newRow("second sheetData after row 6")
        << eightRows("</sheetData><sheetData>", sheetEnd) << cancelled << refusal(6, kCutAfter) << Rows{} << -1;
    QTest::newRow("rows beside the sheetData, well-formed")
        << eightRows("</sheetData>", "</worksheet>") << cancelled << refusal(6, kCutAfter) << Rows{} << -1;
    // Every row is read, but the unclosed mergeCell makes the part malformed after them, so the
    // refusal names row 8, the last row.
    QTest::newRow("malformed after the rows")
        << eightRows({}, "</sheetData><mergeCells><mergeCell ref=\"A1:B1\"></mergeCells></worksheet>") << cancelled
        << refusal(8, kCutAfter) << Rows{} << -1;
    QTest::newRow("text after the sheet")
        << eightRows({}, sheetEnd + "x") << cancelled << refusal(8, kCutAfter) << Rows{} << -1;
    // Rows 2 to 8, seven customers, stored when the end of the part is sound.
    Rows eightStored;
    for (int r = 2; r <= 8; ++r)
        eightStored << QStringList{QStringLiteral("客户%1").arg(r), "张"};
    // A sound end of a sheet may hold merged cells, a comment quoting sheetData tags, page margins
    // and an extension with a foreign row element. None of these is taken for rows: the row count
    // is 8, the title plus seven.
    QTest::newRow("what a sheet holds after its rows")
        << eightRows({},
                     "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"C1:D1\"/></mergeCells>"
                     "<!-- </sheetData><sheetData> --><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" "
                     "bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/><extLst><ext uri=\"{0}\">"
                     "<x:rows xmlns:x=\"urn:x\"><x:row/></x:rows></ext></extLst></worksheet>\n")
        << completed << "导入完成" << eightStored << 8;

    // The parser holds every element still open: a part nested deeper than
    // any spreadsheet program writes is refused before it is parsed whole.
    // The sheet's worksheet, sheetData and row make three levels.
    auto nested = [](int levels) {
        XlsxBook book = customerBook({});
        // Row 2's cells come before the nested <x> elements, which close again inside the row.
        book.sheetXml = kSheetHead
            + XlsxBook::row(1, {XlsxBook::text("A1", "客户简称"), XlsxBook::text("B1", "主联系人")}) + "<row r=\"2\">"
            + XlsxBook::text("A2", "甲") + XlsxBook::text("B2", "张") + QByteArray("<x>").repeated(levels)
            + QByteArray("</x>").repeated(levels) + "</row></sheetData></worksheet>";
        return book;
    };
    // The worksheet, sheetData and row elements add three levels. So deepest - 3 levels of <x>
    // reach exactly the bound and are read, while deepest - 2 go one level past it and are refused
    // at open.
    const int deepest = WorkbookLimits::kMaxDepth;
    QTest::newRow("sheet nested as deep as the bound")
        << nested(deepest - 3) << completed << "导入完成" << Rows{{"甲", "张"}} << 2;
    QTest::newRow("sheet nested deeper than the bound")
        << nested(deepest - 2) << kRefusedAtOpen
        << "EXCEL文件中的xl/worksheets/sheet1.xml的元素嵌套超过256层,文件可能已损坏,不能导入" << Rows{} << -1;
    XlsxBook deepStrings = shared;
    // Under sst, deepest levels of <x> make deepest + 1 levels, one past the bound, so the strings
    // part is refused at open.
    deepStrings.stringsXml = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        + QByteArray("<x>").repeated(deepest) + QByteArray("</x>").repeated(deepest) + "</sst>";
    QTest::newRow("shared strings nested deeper than the bound")
        << deepStrings << kRefusedAtOpen
        << "EXCEL文件中的xl/sharedStrings.xml的元素嵌套超过256层,文件可能已损坏,不能导入" << Rows{} << -1;
    // Each string's text is read to its end by the string's own reading: the
    // levels still add up.
    XlsxBook manyStrings = shared;
    for (int i = 0; i < 2 * deepest; ++i)
        manyStrings.strings << QStringLiteral("客户%1").arg(i);
    manyStrings.rows["worksheets/sheet1.xml"] += XlsxBook::row(
        3, {XlsxBook::shared("A3", QString::number(2 + 2 * deepest)), XlsxBook::text("B3", "李")});
    QTest::newRow("more shared strings than the bound's levels")
        << manyStrings << completed << "导入完成"
        << Rows{{"甲", "张"}, {QStringLiteral("客户%1").arg(2 * deepest - 1), "李"}} << 3;

    XlsxBook oversize = customerBook({customerRow(2, "甲", "张")});
    // Unpacked, the part is one byte over kMaxPartBytes and is refused at open.
    oversize.padding = WorkbookLimits::kMaxPartBytes + 1;
    QTest::newRow("oversize part") << oversize << kRefusedAtOpen
                                   << "EXCEL文件中的xl/worksheets/sheet1.xml解压后超过128MB,不能导入" << Rows{} << -1;
}

// Writes the book as .xlsx and imports it as customers. The row count is compared only when the
// data row gives one.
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
    // The report keeps the refusal as a space followed by the message without its first three
    // characters. refusal(2, "x") begins "检测到EXCEL第2行", and the report holds " EXCEL第2行…".
    if (outcome == int(ExcelImport::Outcome::Cancelled))
        QCOMPARE(ImportReports::all().first().cancelled, " " + message.mid(3));
}

void TestWorkbookReading::oldBinaryWorkbooks_data()
{
    QTest::addColumn<BiffBook>("book");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Rows>("stored");

    // BiffBook::text takes a row, a column (both from 1, as the titles at row 1 show) and a
    // shared-string index. Here row 2 is 甲 and 张.
    BiffBook good;
    good.strings = {"客户简称", "主联系人", "甲", "张"};
    const QByteArray titles = BiffBook::text(1, 1, 0) + BiffBook::text(1, 2, 1);
    good.sheets = {{"客户", titles + BiffBook::text(2, 1, 2) + BiffBook::text(2, 2, 3)}};
    QTest::newRow("texts") << good << int(ExcelImport::Outcome::Completed) << "导入完成" << Rows{{"甲", "张"}};

    BiffBook small = good;
    // The book is small enough for the compound file's mini stream, so the reader takes the
    // sheet's bytes from there.
    small.ministream = true;
    QTest::newRow("small file in the mini stream")
        << small << int(ExcelImport::Outcome::Completed) << "导入完成" << Rows{{"甲", "张"}};

    // Characters of one string run on from the SST record into CONTINUE
    // records (each starting with its flags byte); a large file in 4096-byte
    // sectors.
    BiffBook manyStrings = good;
    // The new strings follow the four of good, so string i is at index 4 + i, as the row loop uses
    // it.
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
    // A sector shift of 12 gives sectors of 1 << 12 = 4096 bytes; the same strings and rows must
    // read the same.
    largeSectors.sectorShift = 12;
    QTest::newRow("4096-byte sectors") << largeSectors << int(ExcelImport::Outcome::Completed) << "导入完成" << manyStored;

    BiffBook chartFirst = good;
    // A chart tab first and a second worksheet "旧" after: the first worksheet in tab order is
    // read, and 旧's row is not stored.
    chartFirst.sheets.prepend({"图表", {}, true});
    chartFirst.sheets.append({"旧", titles + BiffBook::text(2, 1, 3)});
    QTest::newRow("first worksheet by tab order")
        << chartFirst << int(ExcelImport::Outcome::Completed) << "导入完成" << Rows{{"甲", "张"}};

    BiffBook noResult = good;
    // formulaText with false writes the formula without its result, and it is refused as an .xlsx
    // formula without <v> would be.
    noResult.sheets[0].cells = titles + BiffBook::text(2, 1, 2) + BiffBook::formulaText(2, 2, "张", false);
    QTest::newRow("text formula without its result")
        << noResult << int(ExcelImport::Outcome::Cancelled) << refusal(2, "主联系人" + kNoResult) << Rows{};
    BiffBook error = good;
    // Error code 0x07 is given, and the refusal must show it as #DIV/0!.
    error.sheets[0].cells = titles + BiffBook::text(2, 1, 2) + BiffBook::formulaError(2, 2, 0x07);
    // Said as for the same cell of an .xlsx.
    QTest::newRow("formula error") << error << int(ExcelImport::Outcome::Cancelled)
                                   << refusal(2, "主联系人是错误值#DIV/0!") << Rows{};
    BiffBook badIndex = good;
    // Index 7 with only four strings, 0 to 3, is out of range; the refusal quotes 7.
    badIndex.sheets[0].cells = titles + BiffBook::text(2, 1, 7) + BiffBook::text(2, 2, 3);
    QTest::newRow("shared string index out of range")
        << badIndex << int(ExcelImport::Outcome::Cancelled) << refusal(2, "客户简称的共享字符串编号\"7\"无效") << Rows{};
    BiffBook twice = good;
    twice.sheets[0].cells += BiffBook::text(2, 2, 0);
    BiffBook hidden = good;
    // The hidden first sheet is renamed so that the message names it; a visible second sheet does
    // not save the file.
    hidden.sheets[0].hidden = true;
    hidden.sheets[0].name = "旧客户";
    hidden.sheets.append({"客户", titles + BiffBook::text(2, 1, 3)});
    QTest::newRow("hidden first tab") << hidden << kRefusedAtOpen << hiddenSheetMessage("旧客户") << Rows{};
    QTest::newRow("cell written twice") << twice << int(ExcelImport::Outcome::Cancelled)
                                        << refusal(2, "主联系人的单元格在文件中出现了两次") << Rows{};
    // A range whose cell count overflows 32 bits.
    BiffBook range = good;
    // 0x01000000 rows times 256 columns is 2^24 × 2^8 = 2^32 cells, one more than 32 bits hold, so
    // the range is refused at open.
    range.sheets[0].dimensionRows = 0x01000000;
    range.sheets[0].dimensionColumns = 256;
    QTest::newRow("sheet range beyond the format")
        << range << kRefusedAtOpen << "EXCEL文件中工作表的范围无效,文件可能已损坏,不能导入" << Rows{};
    BiffBook farDate = good;
    // xf 1 uses built-in format 14, a date format. 2.0e9 days lies past any date it could show, so
    // the cell is stored as its number. Row 3 has no contact, so that column is empty.
    farDate.xfs = {0, 14};
    farDate.sheets[0].cells += BiffBook::number(3, 1, 2.0e9, 1);
    // No date can show it: the number, as an .xlsx gives it.
    QTest::newRow("day number beyond the year 9999")
        << farDate << int(ExcelImport::Outcome::Completed) << "导入完成" << Rows{{"甲", "张"}, {"2000000000", ""}};
    BiffBook lastSecond = good;
    // xf 1 uses built-in format 22, which shows the time as well. The value is stored as the
    // number written, "2958465.9999999".
    lastSecond.xfs = {0, 22};
    lastSecond.sheets[0].cells += BiffBook::number(3, 1, 2958465.9999999, 1);
    // 9999-12-31 23:59:59.99: shown rounded it would be the year 10000.
    QTest::newRow("time rounding past 9999-12-31")
        << lastSecond << int(ExcelImport::Outcome::Completed) << "导入完成"
        << Rows{{"甲", "张"}, {"2958465.9999999", ""}};
    const int cancelled = int(ExcelImport::Outcome::Cancelled);
    // Not-a-number and infinity are refused in column 2, which the template reads. In column 3,
    // which has no title, the same value is never judged and the import completes.
    for (const double notANumber : {std::nan(""), HUGE_VAL}) {
        BiffBook bad = good;
        bad.sheets[0].cells = titles + BiffBook::text(2, 1, 2) + BiffBook::number(2, 2, notANumber);
        QTest::addRow("%s in a NUMBER record", notANumber == HUGE_VAL ? "infinity" : "NaN")
            << bad << cancelled << refusal(2, "主联系人不是有效的数字") << Rows{};
        bad.sheets[0].cells = titles + BiffBook::text(2, 1, 2) + BiffBook::text(2, 2, 3) + BiffBook::number(2, 3, notANumber);
        QTest::addRow("%s beside the table", notANumber == HUGE_VAL ? "infinity" : "NaN")
            << bad << int(ExcelImport::Outcome::Completed) << "导入完成" << Rows{{"甲", "张"}};
    }

    // A 40-row sheet whose stream is damaged after row 20: never the 20 rows
    // before as if they were the sheet. Many strings put the sheet beyond the
    // mini stream, as a real workbook's is.
    BiffBook forty;
    // Three fixed strings are followed by 400 names. Row r uses string r + 1, so row 2 gets index
    // 3, the name numbered 0000, as fortyStored expects.
    forty.strings = {"客户简称", "主联系人", "张"};
    for (int i = 0; i < 400; ++i)
        forty.strings << QStringLiteral("客户名称第%1号").arg(i, 4, 10, QLatin1Char('0'));
    QByteArray rows = titles;
    // Each LABELSST record has a 4-byte header and a 10-byte body, 14 bytes, so a row of two cells
    // is 28 bytes.
    auto row = [](int r) { return BiffBook::text(r, 1, r + 1) + BiffBook::text(r, 2, 2); }; // 28 bytes
    for (int r = 2; r <= 40; ++r)
        rows += row(r);
    forty.sheets = {{"客户", rows}};
    Rows fortyStored;
    for (int r = 2; r <= 40; ++r)
        fortyStored << QStringList{QStringLiteral("客户名称第%1号").arg(r - 2, 4, 10, QLatin1Char('0')), "张"};
    QTest::newRow("40 rows, whole") << forty << int(ExcelImport::Outcome::Completed) << "导入完成" << fortyStored;
    BiffBook cut = forty;
    // The cut is counted from the start of the cells, where the titles make 28 bytes. 20 × 28 is
    // the end of row 20 and 5 more is inside row 21, so row 20 is the last whole row named.
    cut.cutInCells = 20 * 28 + 5;
    QTest::newRow("stream cut inside row 21") << cut << cancelled << refusal(20, kCutAfter) << Rows{};
    BiffBook cutBetween = forty;
    // 30 × 28 ends exactly after row 30, so the refusal names row 30. A cut between records is no
    // sound end of a sheet.
    cutBetween.cutInCells = 30 * 28;
    QTest::newRow("stream cut after row 30") << cutBetween << cancelled << refusal(30, kCutAfter) << Rows{};
    BiffBook longRecord = forty;
    QByteArray broken = row(21);
    // Bytes 2 and 3 are the record's length, set to 0xFFFF, which runs past the stream's end after
    // row 20.
    broken[2] = char(0xFF);
    broken[3] = char(0xFF);
    longRecord.sheets[0].cells = titles;
    for (int r = 2; r <= 40; ++r)
        longRecord.sheets[0].cells += r == 21 ? broken : row(r);
    QTest::newRow("record length past the stream") << longRecord << cancelled << refusal(20, kCutAfter) << Rows{};
    BiffBook noEof = forty;
    // All 40 rows are there but no EOF record closes the sheet, so the refusal names row 40 and
    // nothing is stored.
    noEof.sheets[0].eof = false;
    QTest::newRow("sheet without its EOF record") << noEof << cancelled << refusal(40, kCutAfter) << Rows{};

    // The sheet's end met early: a record damaged into the EOF type (its body
    // kept), or an EOF record with cells after it, before the next sheet or
    // the stream's end. Never the 20 rows before as the sheet.
    auto fortyWith = [&](const QByteArray &atRow21) {
        BiffBook book = forty;
        book.sheets[0].cells = titles;
        for (int r = 2; r <= 40; ++r)
            book.sheets[0].cells += r == 21 ? atRow21 : row(r);
        return book;
    };
    // The first two bytes are the record's type, set to 0x000A, the EOF type, while its body is
    // kept.
    QByteArray eofType = row(21);
    eofType[0] = 0x0A;
    eofType[1] = 0x00;
    QTest::newRow("EOF type with a body after row 20")
        << fortyWith(eofType) << cancelled << refusal(20, kCutAfter) << Rows{};
    QTest::newRow("cells after an EOF record, to the stream's end")
        << fortyWith(BiffBook::endOfSheet() + row(21)) << cancelled << refusal(20, kCutAfter) << Rows{};
    // The same early EOF, but with another sheet after the cells instead of the stream's end; it
    // is still refused at row 20.
    BiffBook nextSheet = fortyWith(BiffBook::endOfSheet() + row(21));
    nextSheet.sheets.append({"旧", titles + BiffBook::text(2, 1, 2)});
    QTest::newRow("cells after an EOF record, before the next sheet")
        << nextSheet << cancelled << refusal(20, kCutAfter) << Rows{};
    // A chart's own BOF and EOF records inside the sheet end nothing.
    BiffBook chart = fortyWith(BiffBook::embeddedChart() + row(21));
    chart.sheets.append({"旧", titles + BiffBook::text(2, 1, 2)});
    QTest::newRow("40 rows around an embedded chart, another sheet after")
        << chart << int(ExcelImport::Outcome::Completed) << "导入完成" << fortyStored;
}

// Runs the same checks as workbookStructure on an .xls file, without the row count.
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
    // The columns are 5 for quantity, 6 for price, 7 for memo and 8 for 说明, which no title of the
    // template reads.
    QTest::addColumn<int>("column");       // the cell replaced
    QTest::addColumn<QByteArray>("cell");  // its <c> element or its BIFF record
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Rows>("stored");
    QTest::addColumn<int>("rowCount");

    const int completed = int(ExcelImport::Outcome::Completed);
    const int cancelled = int(ExcelImport::Outcome::Cancelled);
    // No date column is written, so the date is the fixed clock's day. The total 30 is 2 × 15.
    const Rows plain = {{"食品", "糖", "散装", "T1", "2026-03-09", "2", "15", "30", "袋"}};
    const Rows noMemo = {{"食品", "糖", "散装", "T1", "2026-03-09", "2", "15", "30", ""}};
    // Adds an xlsx row and an xls row for the case. An empty cell for one format skips that
    // format. Four rows are always present: the titles, the two rows holding only 说明, and the
    // purchase.
    auto both = [&](const char *name, int column, const QByteArray &xlsx, const QByteArray &xls, int outcome,
                    const QString &message, const Rows &stored) {
        if (!xlsx.isEmpty())
            QTest::addRow("xlsx: %s", name) << false << column << xlsx << outcome << message << stored << 4;
        if (!xls.isEmpty())
            QTest::addRow("xls: %s", name) << true << column << xls << outcome << message << stored << 4;
    };
    // A script writes formulas without computing them: the value is unknown.
    both("quantity =3*4 with an empty result", 5, "<c r=\"E3\"><f>3*4</f><v></v></c>", {}, cancelled,
         refusal(3, "进货数量" + kNoResult), {});
    both("quantity =3*4 of number type with <v/>", 5, "<c r=\"E3\" t=\"n\"><f>3*4</f><v/></c>", {}, cancelled,
         refusal(3, "进货数量" + kNoResult), {});
    both("price =25/12 without any result", 6, "<c r=\"F3\"><f>25/12</f></c>", {}, cancelled,
         refusal(3, "进货单价" + kNoResult), {});
    both("logical formula with an empty result", 7, "<c r=\"G3\" t=\"b\"><f>A3=\"\"</f><v></v></c>", {}, cancelled,
         refusal(3, "备注" + kNoResult), {});
    // =IF(A3="","",...) in a text column: the empty text it shows.
    both("memo formula showing the empty text", 7, "<c r=\"G3\" t=\"str\"><f>IF(A3=\"\",\"\",\"袋\")</f><v></v></c>",
         BiffBook::formulaEmptyText(3, 7), completed, "导入完成", noMemo);
    // An error in price is refused, while the same error in 说明 passes, because values are only
    // judged in columns the template reads.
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
    // The texts under the quantity and price titles are empty because those cells are written as
    // numbers 2 and 15.
    const QStringList titles = {"商品大类", "商品名称", "商品规格", "商品编码", "进货数量", "进货单价", "备注", "说明"};
    const QStringList texts = {"食品", "糖", "散装", "T1", {}, {}, "袋", "备用"};
    const QString path = db.home().file(xls ? "book.xls" : "book.xlsx");
    // Row 2 holds nothing under the template's titles; row 4 only the extra column.
    if (xls) {
        BiffBook book;
        // Titles take indices 0 to 7 and texts 8 to 15, so column c's text is at titles.size() + c
        // - 1. For example, 15 is "备用" under 说明.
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
            // columnLetters gives the letter from a column number: 1 gives A and 8 gives H.
            const QString letter = columnLetters(c);
            head << XlsxBook::text(letter + "1", titles.at(c - 1));
            if (c == column)
                data << cell;
            else if (c == 5 || c == 6)
                data << XlsxBook::number(letter + "3", c == 5 ? 2 : 15);
            else
                data << XlsxBook::text(letter + "3", texts.at(c - 1));
        }
        // Rows 2 and 4 hold only H, under 说明, so they give nothing to store. Only row 3 is stored,
        // while the row count is still 4.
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
    // The same dates in either date system. In 1904 the day numbers are 1462 smaller, and the
    // stored text must not change.
    const double jan5 = serial(QDate(2026, 1, 5), date1904);
    const double dec1 = serial(QDate(2026, 12, 1), date1904);
    // Half past nine as a fraction of a day, 9.5 / 24 = 0.3958…, added to a day number.
    const double halfPastNine = 9.5 / 24;
    const QString path = db.home().file(xls ? "book.xls" : "book.xlsx");
    if (xls) {
        BiffBook book;
        book.date1904 = date1904;
        // Titles take indices 0 to 8, then 文具 is 9, A1 is 10 and A2 is 11. text(r, 4, 8 + r)
        // therefore puts A1 in row 2 and A2 in row 3.
        book.strings = titles + QStringList{"文具", "A1", "A2"};
        book.formats = {{164, "yyyy/m/d"}, {165, "yyyy-mm-dd hh:mm"}, {166, "[$-804]yyyy\"年\"m\"月\"d\"日\""}};
        // A cell's xf index picks a number format. xf 1 is built-in 14, xf 2 and 3 are the custom
        // date and date-time formats, xf 4 is built-in 2 and xf 5 is the custom format with a
        // locale prefix.
        book.xfs = {0, 14, 164, 165, 2, 166};
        QByteArray cells;
        for (int c = 0; c < titles.size(); ++c)
            cells += BiffBook::text(1, c + 1, c);
        for (int r = 2; r <= 3; ++r)
            cells += BiffBook::text(r, 1, 9) + BiffBook::formulaText(r, 2, "笔") + BiffBook::text(r, 4, 8 + r)
                + BiffBook::number(r, 6, 2) + BiffBook::number(r, 7, 15) + BiffBook::formulaNumber(r, 8, 28.5, 4);
        // Row 2 holds a date in the spec text column, with xf 2. Its memo uses the date-time
        // format, so the time is kept: 2026-01-05 09:30.
        cells += BiffBook::number(2, 3, jan5, 2) + BiffBook::number(2, 5, dec1, 1)
            + BiffBook::number(2, 9, jan5 + halfPastNine, 3);
        // Row 3's spec uses the custom locale format and is stored as 2026-01-06. Its date is a
        // formula with a time, and its memo uses date-only format 14, so both are stored without
        // the time.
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
        // The cached 28.5 is taken as the total even though quantity × price is 30.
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
    // Dates are stored as yyyy-MM-dd whatever format shows them, with hh:mm only where the format
    // has a time.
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
    // asked counts the run's checks of stopRequested, and the second check answers yes. asked == 2
    // afterwards shows the run checks no more once told to stop. The report names the file whose
    // import was stopped.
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
        // Rows 2 to 3001 make 3000 customers, named and numbered by their row.
        QList<QByteArray> rows;
        for (int r = 2; r <= 3001; ++r)
            rows << rowAt(r);
        return customerBook(rows);
    };
    auto plain = [](int r) { return customerRow(r, QStringLiteral("客户%1").arg(r), QStringLiteral("联系人%1").arg(r)); };
    const int completed = int(ExcelImport::Outcome::Completed);
    const int cancelled = int(ExcelImport::Outcome::Cancelled);
    QTest::newRow("all stored in order") << sheet(plain) << 0 << completed << QStringList{"导入完成"} << 3000;
    // Row 2900 repeats the short name of row 10 with another contact. It is passed over with a
    // message naming the stored contact, and the other 2999 rows are stored.
    QTest::newRow("a partner met again deep in the sheet")
        << sheet([&](int r) { return r == 2900 ? customerRow(r, "客户10", "别人") : plain(r); }) << 0 << completed
        << QStringList{"客户简称:\"客户10\" 主联系人:\"联系人10\",此联系人已存在,不导入", "导入完成"} << 2999;
    QTest::newRow("an error value deep in a read column")
        << sheet([&](int r) {
               return r == 2500 ? XlsxBook::row(r, {XlsxBook::text("A2500", "甲"), "<c r=\"B2500\" t=\"e\"><v>#N/A</v></c>"})
                                : plain(r);
           })
        << 0 << cancelled << QStringList{refusal(2500, "主联系人是错误值#N/A")} << 0;
    // The 2600th row is written as row 2599 again. The refusal names 2599, the number met twice,
    // and nothing is stored.
    QTest::newRow("a row written twice deep in the file")
        << sheet([&](int r) { return r == 2600 ? plain(2599) : plain(r); }) << 0 << cancelled
        << QStringList{refusal(2599, "在文件中出现了两次")} << 0;
    // The stop is answered on the 1500th check, and nothing stored before it is kept.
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
    // Names must follow the rows in order. Where row 2900 was passed over, r skips it: i = 2897
    // gives r = 2899, and i = 2898 would give 2900, so it moves on to 2901.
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
    // Once the run ends the progress window is gone, and a cancelled run neither shows a report
    // nor accepts the dialog.
    QVERIFY(!window.findChild<QProgressDialog *>());
}

// XlsxWriter writes 0 as every formula's result and marks the workbook to be
// computed again when opened: a formula in a column read is refused, one
// beside the table is not looked at, and without the mark results are taken.
void TestWorkbookReading::staleResultsAreRefused_data()
{
    QTest::addColumn<bool>("marked");
    QTest::addColumn<int>("column"); // the formula's column
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Rows>("stored");

    const int completed = int(ExcelImport::Outcome::Completed);
    const int cancelled = int(ExcelImport::Outcome::Cancelled);
    // With the mark, a formula in total, price, quantity or memo is refused whatever its cached
    // value. In 说明 (column 9) it is not looked at, and the default total 30 is stored.
    QTest::newRow("total =E2*F2 written as 0") << true << 7 << QByteArray("<c r=\"G2\"><f>E2*F2</f><v>0</v></c>")
                                               << cancelled << refusal(2, "合计" + kStale) << Rows{};
    QTest::newRow("price =25/12 written as 0") << true << 6 << QByteArray("<c r=\"F2\"><f>25/12</f><v>0</v></c>")
                                               << cancelled << refusal(2, "进货单价" + kStale) << Rows{};
    QTest::newRow("quantity =10/3 written as 0") << true << 5 << QByteArray("<c r=\"E2\"><f>10/3</f><v>0</v></c>")
                                                 << cancelled << refusal(2, "进货数量" + kStale) << Rows{};
    QTest::newRow("text formula in the memo") << true << 8 << QByteArray("<c r=\"H2\" t=\"str\"><f>\"袋\"</f><v></v></c>")
                                              << cancelled << refusal(2, "备注" + kStale) << Rows{};
    QTest::newRow("formula beside the table") << true << 9 << QByteArray("<c r=\"I2\"><f>E2*F2</f><v>0</v></c>")
                                              << completed << "导入完成"
                                              << Rows{{"食品", "糖", "散装", "T1", "2026-03-09", "2", "15", "30", "袋"}};
    // Without the mark, the cached 28.5 is taken even though 2 × 15 is 30.
    QTest::newRow("a total as a spreadsheet program stores it")
        << false << 7 << QByteArray("<c r=\"G2\"><f>E2*F2</f><v>28.5</v></c>") << completed << "导入完成"
        << Rows{{"食品", "糖", "散装", "T1", "2026-03-09", "2", "15", "28.5", "袋"}};
}

void TestWorkbookReading::staleResultsAreRefused()
{
    QFETCH(bool, marked);
    QFETCH(int, column);
    QFETCH(QByteArray, cell);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(Rows, stored);
    TestDatabase db;
    RecordingMessages messages;
    const QStringList titles = {"商品大类", "商品名称", "商品规格", "商品编码", "进货数量", "进货单价", "合计", "备注", "说明"};
    const QStringList texts = {"食品", "糖", "散装", "T1", {}, {}, {}, "袋", "备用"};
    XlsxBook book;
    // Writes the workbook's mark asking for every formula to be computed again when opened.
    book.fullCalcOnLoad = marked;
    book.sheets = {{"进货", "worksheets/sheet1.xml"}};
    QList<QByteArray> head, data;
    for (int c = 1; c <= titles.size(); ++c) {
        const QString letter = columnLetters(c);
        head << XlsxBook::text(letter + "1", titles.at(c - 1));
        if (c == column)
            data << cell;
        else if (c >= 5 && c <= 7)
            data << XlsxBook::number(letter + "2", c == 5 ? 2 : c == 6 ? 15 : 30);
        else
            data << XlsxBook::text(letter + "2", texts.at(c - 1));
    }
    // The title row is no formula's: text cells, read whatever the mark says.
    book.rows.insert("worksheets/sheet1.xml", XlsxBook::row(1, head) + XlsxBook::row(2, data));
    const QString path = db.home().file("book.xlsx");
    book.write(path);
    const Outcome run = importFile(path, ImportTemplates::purchases(false), messages);
    QCOMPARE(run.outcome, outcome);
    QCOMPARE(run.message, message);
    QCOMPARE(tableRows(kPurchases), stored);
}

// =IF(E2>100,E2*F2,"") shows nothing, in a total and in a date: the file holds
// that result, the empty text, so the cell is empty (合计 = quantity × price,
// the date today), in both formats alike. A row whose cells all come out
// empty (such formulas, empty inline strings), amid the rows or last, holds
// nothing and is passed over: the sheet is still read whole.
void TestWorkbookReading::emptyTextResultIsAnEmptyCell_data()
{
    QTest::addColumn<bool>("xls");
    QTest::newRow("xlsx") << false;
    QTest::newRow("xls") << true;
}

void TestWorkbookReading::emptyTextResultIsAnEmptyCell()
{
    QFETCH(bool, xls);
    TestDatabase db;
    RecordingMessages messages;
    const QStringList titles = {"商品大类", "商品名称", "商品规格", "商品编码", "进货日期", "进货数量", "进货单价", "合计"};
    const QStringList products[] = {{"食品", "糖", "散装", "T1"}, {"食品", "盐", "袋装", "T2"}};
    const QString path = db.home().file(xls ? "book.xls" : "book.xlsx");
    if (xls) {
        BiffBook book;
        // Titles take indices 0 to 7, the first product 8 to 11 and the second 12 to 15; row 4
        // adds 4 to reach the second.
        book.strings = titles + products[0] + products[1];
        book.xfs = {0, 14};
        QByteArray cells;
        for (int c = 1; c <= titles.size(); ++c)
            cells += BiffBook::text(1, c, c - 1);
        for (int r : {2, 4}) {
            for (int c = 1; c <= 4; ++c)
                cells += BiffBook::text(r, c, int(titles.size()) + (r == 4 ? 4 : 0) + c - 1);
            // The date is an empty-text formula in date format 14 and the total is an empty-text
            // formula. The date becomes the fixed clock's day, and the total becomes quantity ×
            // price: 2 × 15 = 30 and 3 × 4 = 12.
            cells += BiffBook::formulaEmptyText(r, 5, 1) + BiffBook::number(r, 6, r == 2 ? 2 : 3)
                + BiffBook::number(r, 7, r == 2 ? 15 : 4) + BiffBook::formulaEmptyText(r, 8);
        }
        // Rows 3 and 5 hold only empty-text formulas, one of them in the last row. Both are passed
        // over, and the rows after row 3 are still read.
        for (int r : {3, 5})
            for (int c = 1; c <= titles.size(); ++c)
                cells += BiffBook::formulaEmptyText(r, c, c == 5 ? 1 : 0);
        book.sheets = {{"进货", cells}};
        book.write(path);
    } else {
        XlsxBook book;
        book.sheets = {{"进货", "worksheets/sheet1.xml"}};
        QList<QByteArray> head;
        for (int c = 1; c <= titles.size(); ++c)
            head << XlsxBook::text(columnLetters(c) + "1", titles.at(c - 1));
        auto product = [&](int r, const QStringList &texts, int quantity, int price) {
            const QByteArray n = QByteArray::number(r);
            return XlsxBook::row(
                r,
                {XlsxBook::text("A" + n, texts.at(0)), XlsxBook::text("B" + n, texts.at(1)),
                 XlsxBook::text("C" + n, texts.at(2)), XlsxBook::text("D" + n, texts.at(3)),
                 "<c r=\"E" + n + "\" s=\"1\" t=\"str\"><f>IF(F" + n + "&gt;100,TODAY(),\"\")</f><v></v></c>",
                 XlsxBook::number("F" + n, quantity), XlsxBook::number("G" + n, price),
                 "<c r=\"H" + n + "\" t=\"str\"><f>IF(F" + n + "&gt;100,F" + n + "*G" + n + ",\"\")</f><v/></c>"});
        };
        // A row of empty cells of every kind: an empty-text formula, an empty inline text, <is/>
        // and a formula with <v/>.
        auto nothing = [](int r) {
            const QByteArray n = QByteArray::number(r);
            return XlsxBook::row(r,
                                 {"<c r=\"A" + n + "\" t=\"str\"><f>\"\"</f><v></v></c>", XlsxBook::text("B" + n, {}),
                                  "<c r=\"C" + n + "\" t=\"inlineStr\"><is/></c>",
                                  "<c r=\"H" + n + "\" t=\"str\"><f>\"\"</f><v/></c>"});
        };
        book.rows.insert("worksheets/sheet1.xml",
                         XlsxBook::row(1, head) + product(2, products[0], 2, 15) + nothing(3)
                             + product(4, products[1], 3, 4) + nothing(5));
        book.write(path);
    }
    const Outcome run = importFile(path, ImportTemplates::purchases(false), messages);
    QCOMPARE(run.message, QStringLiteral("导入完成"));
    QCOMPARE(tableRows(kPurchases),
             Rows({{"食品", "糖", "散装", "T1", "2026-03-09", "2", "15", "30", ""},
                   {"食品", "盐", "袋装", "T2", "2026-03-09", "3", "4", "12", ""}}));
}

// A pipe would block the opening forever and a device never ends: neither is
// opened, and the refusal names the file, in both formats and through the
// import window.
void TestWorkbookReading::onlyRegularFilesAreOpened_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("kind");
    for (const char *suffix : {"xls", "xlsx"})
        for (const char *kind : {"pipe", "link to /dev/zero", "folder"})
            QTest::addRow("%s: %s", suffix, kind) << QString::fromLatin1(suffix) << QString::fromLatin1(kind);
}

void TestWorkbookReading::onlyRegularFilesAreOpened()
{
    QFETCH(QString, suffix);
    QFETCH(QString, kind);
    TestDatabase db;
    RecordingMessages messages;
    const QString path = db.home().file("x." + suffix);
    // A named pipe, a link to /dev/zero and a folder. The link is followed, so the device behind
    // it is refused as well.
    if (kind == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    else
        QVERIFY(QFile::link("/dev/zero", path));
    const QString refused = QStringLiteral("EXCEL文件“%1”不是普通文件（是文件夹、管道或设备），程序没有读取它").arg(path);
    QString error;
    // The opening refuses with a message naming the path; the window then shows the same single
    // message and adds no report.
    QVERIFY(!SheetRows::open(path, &error));
    QCOMPARE(error, refused);

    ExcelImportWindow window;
    window.setTemplate(ImportTemplates::partners(PartnerNames::Kind::Customer));
    window.chooseFile(path);
    window.runImport();
    QCOMPARE(messages.texts(), QStringList{refused});
    QCOMPARE(ImportReports::all().size(), 0);
}

void TestWorkbookReading::rowCounterReadsAnyPieces_data()
{
    // Each row gives the bytes and the rows the counter must find. A row counts when it holds a
    // value with text, an inline string or a formula: in the first case rows 1, 3 and 4 count,
    // while row 2's empty value and empty cell and the empty row 5 do not.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("endsInside"); // the bytes end inside markup
    QTest::newRow("values, empty values, inline strings, formulas")
        << QByteArray("<?xml version=\"1.0\"?><worksheet><sheetData><row r=\"1\"><c><v>1</v></c></row>"
                      "<row r=\"2\"><c><v></v></c><c/></row><row r=\"3\"><c t=\"inlineStr\"><is><t>a</t></is></c></row>"
                      "<row r=\"4\"><c><f>A1</f></c></row><row r=\"5\"/></sheetData></worksheet>")
        << 3 << false;
    // Rows quoted inside a comment, an instruction or CDATA are not counted; the row holding the
    // CDATA counts for its own value.
    QTest::newRow("rows inside comments, character data and instructions")
        << QByteArray("<!-- <row><c><v>1</v></c></row> ---><row><c><v>2</v></c></row><?pi <row><c><v>3</v></c></row> ?>"
                      "<row><c t=\"str\"><v>x</v><is><![CDATA[ <row><v>4</v></row> ]]]></is></c></row>")
        << 2 << false;
    QTest::newRow("quoted > and quotes of both kinds")
        << QByteArray("<row r=\"1\" x='a>\"b'><c y=\"'>\"><v>1</v></c></row><row z=\">\"><c><v>2</v></c></row>") << 2 << false;
    // Each quote opens or closes a value in turn, whatever the run's length.
    QTest::newRow("runs of quotes in tags")
        << QByteArray("<row a=\"\"\"\" b=\"\"\">\"><c><v>1</v></c></row><row c=\'\'\'\'\'>\'\'\'><c><v>2</v></c></row>"
                      "<row d="
                      + QByteArray(24, '"')
                      + ">\"\"\"><c><v></v></c></row>"
                        "<row e="
                      + QByteArray(17, '"') + ">'" + QByteArray(9, '"')
                      + "><c><v>3</v></c></row>"
                        "<row f=\"'\"'\"'>'\"><c><v>4</v></c></row>")
        << 4 << false;
    QTest::newRow("runs of '>' in comments, character data and instructions")
        << QByteArray("<!-- >>>>>>>>>>>>>>>>> -> ->>>>>>>>> -- > --->>>><row><c><v>1</v></c></row>"
                      "<![CDATA[ ]>>>>>>>>>> ]]]]>>><?pi >>>>>>>>>> ?>>><row><c><v>2</v></c></row>")
        << 2 << false;
    // 33 quotes leave a value open, so the rest is inside markup and the second row is never
    // counted.
    QTest::newRow("an odd run of quotes never closed")
        << QByteArray("<row><c><v>1</v></c></row><row x=" + QByteArray(33, '"') + "><c><v>2</v></c></row>") << 1
        << true;
    // A prefixed x:row counts; rows and vv are other names and do not count.
    QTest::newRow("prefixed and long names")
        << QByteArray("<x:row><x:c><x:v>5</x:v></x:c></x:row><rows><v>1</v></rows><row><vv>1</vv><c><v>3</v></c></row>")
        << 2 << false;
    QTest::newRow("an attribute never closed")
        << QByteArray("<row><c><v>1</v></c></row><row x=\"<row><c><v>2</v></c></row>") << 1 << true;
    QTest::newRow("a comment never closed") << QByteArray("<row><c><v>1</v></c></row><!-- <row><c><v>2</v></c></row> --")
                                            << 1 << true;
    // Ending in a value's text is not inside markup, and the unfinished row with its text 2 still
    // counts.
    QTest::newRow("ends inside a value") << QByteArray("<row><c><v>1</v></c></row><row><c><v>2") << 2 << false;
    QTest::newRow("ends right after <v>") << QByteArray("<row><c><v>1</v></c></row><row><c><v>") << 1 << true;
    QTest::newRow("ends after '<'") << QByteArray("<row><c><v>1</v></c></row><") << 1 << true;
}

// The count is the same however the bytes are cut into pieces.
void TestWorkbookReading::rowCounterReadsAnyPieces()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, rows);
    QFETCH(bool, endsInside);
    // For every piece size from 1 to the whole length, the bytes are fed in slices. A 10-byte
    // input with pieces of 4 goes in as 4, 4 and 2, and each split must give the same count and
    // end state.
    for (qsizetype piece = 1; piece <= xml.size(); ++piece) {
        SheetRowCounter counter;
        for (qsizetype at = 0; at < xml.size(); at += piece)
            counter.feed(QByteArrayView(xml).sliced(at, std::min(piece, xml.size() - at)));
        QVERIFY2(counter.rows() == rows, qPrintable(QStringLiteral("pieces of %1: %2 rows").arg(piece).arg(counter.rows())));
        QCOMPARE(counter.endsInsideMarkup(), endsInside);
    }
}

// Hand-built files that once held the opening for minutes (their time beside
// a plain file's is the benchmarks' workbook-open-*): a sheet ending inside
// markup is refused by the row count's scan, before any parse; a long number
// format shared by every cell format is read only to the format codes' bound,
// and its cells come out as the plain file's.
void TestWorkbookReading::hostileFilesOpenAsPlainOnes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("refusal"); // empty: read as the plain file is
    const QString endsInside = QStringLiteral(
        "EXCEL文件中的工作表(xl/worksheets/sheet1.xml)在标记中间结束,文件可能已损坏,不能导入");
    QTest::newRow("xlsx: an attribute never closed") << int(HostileWorkbook::UnclosedAttribute) << "xlsx" << endsInside;
    QTest::newRow("xlsx: a comment never closed") << int(HostileWorkbook::UnclosedComment) << "xlsx" << endsInside;
    QTest::newRow("xlsx: one long format for every cell format")
        << int(HostileWorkbook::LongFormatXlsx) << "xlsx" << QString();
    QTest::newRow("xls: one long format for every cell format")
        << int(HostileWorkbook::LongFormatXls) << "xls" << QString();
}

void TestWorkbookReading::hostileFilesOpenAsPlainOnes()
{
    QFETCH(int, kind);
    QFETCH(QString, suffix);
    QFETCH(QString, refusal);
    TestDatabase db;
    const QString hostile = db.home().file("hostile." + suffix);
    const QString plain = db.home().file("plain." + suffix);
    // Writes the hostile file beside a plain file that holds the same cells, so the two can be
    // compared row by row.
    writeHostileWorkbook(HostileWorkbook(kind), hostile, plain);
    // Lists each row as its number followed by column=shown text for every cell, which gives a
    // comparison of both files by value.
    auto allRows = [](const std::unique_ptr<SheetRows> &rows) {
        QList<QStringList> out;
        for (SheetRow row; rows->next(&row);) {
            QStringList texts{QString::number(row.number)};
            for (auto it = row.cells.cbegin(); it != row.cells.cend(); ++it)
                texts << QString::number(it.key()) + QLatin1Char('=') + it->shown();
            out << texts;
        }
        return out;
    };
    QString error;
    const std::unique_ptr<SheetRows> plainRows = SheetRows::open(plain, &error);
    QVERIFY2(plainRows, qPrintable(error));
    const QList<QStringList> expected = allRows(plainRows);
    QVERIFY(!plainRows->problem());
    const std::unique_ptr<SheetRows> hostileRows = SheetRows::open(hostile, &error);
    // A refused case must fail at open with the given message, before any row is read.
    if (!refusal.isEmpty()) {
        QVERIFY(!hostileRows);
        QCOMPARE(error, refusal);
        return;
    }
    QVERIFY2(hostileRows, qPrintable(error));
    QCOMPARE(allRows(hostileRows), expected);
    QVERIFY(!hostileRows->problem());
    // Date letters past the bound are never looked at.
    const QString longCode = QString(WorkbookLimits::kMaxFormatCode - 4, QLatin1Char('#'));
    QVERIFY(CellFormats::classify(164, longCode + QStringLiteral("yyyy")).date);
    QVERIFY(CellFormats::classify(164, longCode + QStringLiteral("####yyyy")).plain());
}

// The opening asked to stop ends without its rows, for each format; the
// flag is the opening's only: set after it, the rows are still all read.
void TestWorkbookReading::stopEndsTheOpening()
{
    TestDatabase db;
    constexpr int kRows = 3000; // more than one read of the sheet's part
    const QString xlsx = db.home().file("book.xlsx");
    QList<QByteArray> xml;
    for (int r = 2; r <= kRows; ++r)
        xml << customerRow(r, QStringLiteral("客户%1").arg(r), "张");
    customerBook(xml).write(xlsx);
    BiffBook book;
    book.strings = {"客户简称", "甲"};
    // Only column 1 has a title; row r's cells both use string 1. The title row plus rows 2 to
    // 3000 make kRows rows.
    QByteArray cells = BiffBook::text(1, 1, 0);
    for (int r = 2; r <= kRows; ++r)
        cells += BiffBook::text(r, 1, 1) + BiffBook::text(r, 2, 1);
    book.sheets = {{"客户", cells}};
    const QString xls = db.home().file("book.xls");
    book.write(xls);
    {
        // The record walk itself hears the stop, not only the file's reading.
        QFile file(xls);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The stop is set before the walk starts. read fails, yet the error comes back emptied,
        // since a stop is no refusal, and fewer than kRows cells are read.
        const std::atomic<bool> stop = true;
        BiffSheet sheet;
        QString error = "untouched";
        QVERIFY(!BiffSheet::read(file.readAll(), &sheet, &error, &stop));
        QVERIFY(error.isEmpty());
        QVERIFY(sheet.cells.size() < kRows);
    }
    for (const QString &path : {xlsx, xls}) {
        // Asked to stop, the opening returns null with an empty error. The flag is then cleared
        // for a full opening, and setting it again afterwards leaves all rows to be read.
        std::atomic<bool> stop = true;
        QString error = "untouched";
        QVERIFY(!SheetRows::open(path, &error, &stop));
        QVERIFY(error.isEmpty());
        stop = false;
        const std::unique_ptr<SheetRows> rows = SheetRows::open(path, &error, &stop);
        QVERIFY(rows);
        stop = true;
        int count = 0;
        for (SheetRow row; rows->next(&row);)
            ++count;
        QVERIFY(!rows->problem());
        QCOMPARE(count, kRows);
        QCOMPARE(rows->rowCount(), kRows);
    }
}

// The seed workbooks of the fuzz targets, written as producers write them,
// are read to their end.
void TestWorkbookReading::seedWorkbooksImportWhole()
{
    for (const char *name : {"fuzz_xls/purchases.xls", "fuzz_xls/ministream-1904.xls", "fuzz_xlsx/purchases.xlsx",
                             "fuzz_xlsx/chart-first-1904.xlsx"}) {
        // The corpus folder comes from a macro, joined with the seed's relative name.
        const QString path = QStringLiteral(KAVANTO_FUZZ_CORPUS "/") + QLatin1String(name);
        QString error;
        const std::unique_ptr<SheetRows> rows = SheetRows::open(path, &error);
        QVERIFY2(rows, qPrintable(path + ": " + error));
        int count = 0;
        for (SheetRow row; rows->next(&row);)
            ++count;
        // Any problem fails the test with its path, row and reason.
        if (const CellProblem *p = rows->problem())
            QFAIL(qPrintable(QStringLiteral("%1: row %2%3").arg(path).arg(p->row).arg(p->reason)));
        QVERIFY(count > 1);
        // More than one row, and as many rows read as rowCount gives.
        QCOMPARE(count, rows->rowCount());
    }
}

// The damaged seeds (a sheet's end met early, rows after it) stop after their
// last row read, never end as a whole sheet.
void TestWorkbookReading::damagedSeedsStopAfterTheirRows_data()
{
    QTest::addColumn<QString>("seed");
    for (const char *seed : {"fuzz_xls/eof-with-body-mid-sheet.xls", "fuzz_xls/cells-after-eof.xls",
                             "fuzz_xlsx/stray-end-of-sheetdata.xlsx", "fuzz_xlsx/second-sheetdata.xlsx"})
        QTest::newRow(seed) << QString::fromLatin1(seed);
}

void TestWorkbookReading::damagedSeedsStopAfterTheirRows()
{
    QFETCH(QString, seed);
    const QString path = QStringLiteral(KAVANTO_FUZZ_CORPUS "/") + seed;
    QString error;
    const std::unique_ptr<SheetRows> rows = SheetRows::open(path, &error);
    QVERIFY2(rows, qPrintable(error));
    // Every row read is row 2 or before, and the problem names row 2 with kCutAfter.
    for (SheetRow row; rows->next(&row);)
        QVERIFY(row.number <= 2);
    const CellProblem *problem = rows->problem();
    QVERIFY(problem);
    QCOMPARE(problem->row, 2);
    QCOMPARE(problem->reason, kCutAfter);
}

// Every seed of the fuzz targets, hostile ones included, is read to its end or
// refused with a reason: damaged bytes meet a message, never an abort (the
// readers' assertions are about their own state, never about the file).
void TestWorkbookReading::everySeedIsReadOrRefused()
{
    int seeds = 0;
    for (const auto &[folder, suffix] : {std::pair{"fuzz_xls", "xls"}, std::pair{"fuzz_xlsx", "xlsx"}}) {
        const QDir dir(QStringLiteral(KAVANTO_FUZZ_CORPUS "/") + QLatin1String(folder));
        for (const QFileInfo &seed : dir.entryInfoList(QDir::Files)) {
            ++seeds;
            // As the fuzz target reads it: under the suffix of its format,
            // whatever the seed's own name.
            QTemporaryDir home;
            const QString path = home.filePath(QStringLiteral("导入.") + QLatin1String(suffix));
            QVERIFY(QFile::copy(seed.filePath(), path));
            QString error;
            const std::unique_ptr<SheetRows> rows = SheetRows::open(path, &error);
            // A refusal must carry a message; otherwise rows are read to the end, and any problem
            // must give a reason.
            if (!rows) {
                QVERIFY2(!error.isEmpty(), qPrintable(seed.fileName()));
                continue;
            }
            for (SheetRow row; rows->next(&row);) {
            }
            if (const CellProblem *p = rows->problem())
                QVERIFY2(!p->reason.isEmpty(), qPrintable(seed.fileName()));
        }
    }
    // At least two seeds must be read, so an empty or missing corpus folder fails instead of
    // passing with no seed read.
    QVERIFY(seeds >= 2);
}

// Returns QTest::qExec's result, zero when every test passes.
int runWorkbookReadingTests(int argc, char **argv)
{
    TestWorkbookReading test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_workbook_reading.moc"
