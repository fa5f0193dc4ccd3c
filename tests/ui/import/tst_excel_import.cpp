/*
 * Tests ExcelImport end to end. importRows writes rows as a workbook in a fresh TestDatabase's
 * home, reads it back through SheetRows and runs one import under a template. Each test then
 * checks the outcome, the stored and skipped counts, the messages RecordingMessages caught, the
 * table rows and the ImportReports rows. A FixedClock is installed for every test function and
 * pins the time to kToday at 10:30, so blank dates and report stamps are known in advance. Refused
 * and failed imports are checked to leave earlier rows and the product totals as they were.
 */
#include "Amount.h"
#include "Clock.h"
#include "EnglishWords.h"
#include "ExcelImport.h"
#include "ImportReports.h"
#include "ImportTestData.h"
#include "ProductTotalsCheck.h"
#include "RecordingMessages.h"
#include "Sql.h"
#include "TestDatabase.h"
#include "SheetRows.h"
#include "SqliteDiskFull.h"

#include <QtTest>

namespace {

// The date the fixed clock reports: a row without a date is stored as 2026-03-09, and each
// report's stamp carries it.
const QDate kToday(2026, 3, 9);

// What one import yields: its outcome and the import's own counts of stored and skipped rows.
struct Run {
    ExcelImport::Outcome outcome;
    int stored;
    int skipped;
};

// Every call writes the same file name unless given another, so a later call in one test
// overwrites the earlier workbook. If the file can't be reopened, qFatal stops the whole test
// program rather than failing one test.
Run importRows(const TestDatabase &db, const ImportTemplate &tmpl, const QList<QVariantList> &rows,
               const QString &name = QStringLiteral("book.xlsx"))
{
    const QString path = db.home().file(name);
    writeWorkbook(path, rows);
    QString error;
    const std::unique_ptr<SheetRows> sheet = SheetRows::open(path, &error);
    if (!sheet)
        qFatal("workbook not readable: %s", qPrintable(error));
    ExcelImport import(tmpl);
    // The path is given to run as well, and the report's summary quotes it.
    const ExcelImport::Outcome outcome = import.run(*sheet, path);
    return {outcome, import.storedRows(), import.skippedRows()};
}

// These are the thirteen yprk columns, in the order used by the expected rows of
// purchaseRowsConvertedAndDefaulted, read in ID order.
const char *kPurchaseColumns = "SELECT 商品大类, 商品名称, 商品规格, 商品编码, 入库日期, 入库数量, 入库单价, 合计, "
                               "已付金额, 欠款金额, 供货商, 入库人, 备注 FROM yprk ORDER BY ID";

}

class TestExcelImport : public QObject
{
    Q_OBJECT
private slots:
    // Every test function gets the fixed clock. cleanup installs nullptr so nothing reads this
    // object's clock between or after tests.
    void init() { Clock::install(&m_clock); }
    void cleanup() { Clock::install(nullptr); }

    void purchaseRowsConvertedAndDefaulted();
    void returnsStoredNegative_data();
    void returnsStoredNegative();
    void refusedWorkbooksStoreNothing_data();
    void refusedWorkbooksStoreNothing();
    void partnersSkipDuplicatesOfTheirKind();
    void failedWriteLeavesNothingHalfWritten();
    void fullDiskSaysSoInChinese();
    void amountsComputedExactly_data();
    void amountsComputedExactly();
    void fieldsReadByRoleNotByTitle();

private:
    // Starts at kToday 10:30. set() moves it, as partnersSkipDuplicatesOfTheirKind does between
    // two runs.
    FixedClock m_clock{QDateTime(kToday, QTime(10, 30))};
};

void TestExcelImport::purchaseRowsConvertedAndDefaulted()
{
    TestDatabase db;
    RecordingMessages messages;
    // A heading above the table (its 数量 feeds nothing), the titles in row 3,
    // columns in another order than the template's, an 日期-title that only
    // shares the word, an unknown column.
    const QList<QVariantList> rows = {
        {"三月进货单", "", "", "", "本月进货数量"},
        {},
        {"商品编码", "商品名称", "商品大类", "商品规格", "进货数量", "进货单价", "合计", "已付金额", "欠款金额",
         "供货商", "日期", "多余列"},
        {"A1", "笔", "文具", "红", 2.0, 3.5, "", "", "", "甲", "2010/1/5", "x"},
        {"A2", "尺", "", "", "", "", "", "5", "", "", "2010\\1\\5"},
        {"A3", "本", "文具", "", "4", "2.5", "", "6", "", "乙", "2010.1.5"},
        {"A4", "胶", "文具", "", "3", "2", "", "", "1", "", ""},
        {},
        {"0012", "夹", "文具", "", 1.0, 0.1, "8", "", "", "", 45000.0},
    };
    // false selects ordinary purchases, stored in yprk; the returns tests pass true.
    const Run run = importRows(db, ImportTemplates::purchases(false), rows);
    QCOMPARE(run.outcome, ExcelImport::Outcome::Completed);
    // Five of the six rows under the titles are stored. The blank row counts as neither stored nor
    // failed, as the report's 失败0条 shows.
    QCOMPARE(run.stored, 5);
    QCOMPARE(messages.last(), QStringLiteral("导入完成"));

    // In the last row the given total 8 is kept even though 1 × 0.1 is 0.1, and paid takes the
    // whole 8. The code 0012 keeps its leading zeros. For A2, total 0 with paid 5 gives owed 0 − 5
    // = −5.
    const QList<QStringList> expected = {
        {"文具", "笔", "红", "A1", "2010-01-05", "2", "3.5", "7", "7", "0", "甲", "", ""},
        // Empty class, name, quantity and price: 未知 and 0; paid given, owed follows.
        {"未知", "尺", "", "A2", "2010-01-05", "0", "0", "0", "5", "-5", "", "", ""},
        {"文具", "本", "", "A3", "2010-01-05", "4", "2.5", "10", "6", "4", "乙", "", ""},
        // Owed given: paid is the rest; no date: today.
        {"文具", "胶", "", "A4", "2026-03-09", "3", "2", "6", "5", "1", "", "", ""},
        // An empty row is passed over; a day number in a date column is a date.
        {"文具", "夹", "", "0012", "2023-03-15", "1", "0.1", "8", "8", "0", "", "", ""},
    };
    QCOMPARE(tableRows(QString::fromUtf8(kPurchaseColumns)), expected);

    const QList<ImportReports::Report> reports = ImportReports::all();
    QCOMPARE(reports.size(), 1);
    // The summary quotes the full path and the counts 5 and 0; the stamp is the fixed clock's
    // time.
    QCOMPARE(reports.first().summary, "导入" + db.home().file("book.xlsx") + "文件,成功5条,失败0条.");
    QCOMPARE(reports.first().date, QStringLiteral("2026-03-09 10:30:00"));
    // A completed run writes no cancellation text.
    QVERIFY(reports.first().cancelled.isEmpty());
}

// Both kinds of returns get the same rows; only the partner column and the table differ.
void TestExcelImport::returnsStoredNegative_data()
{
    QTest::addColumn<bool>("sales");
    QTest::newRow("purchase returns") << false;
    QTest::newRow("sales returns") << true;
}

void TestExcelImport::returnsStoredNegative()
{
    QFETCH(bool, sales);
    TestDatabase db;
    RecordingMessages messages;
    // Sales returns name their partner 客户, purchase returns 供货商.
    const QString partner = sales ? "客户" : "供货商";
    // Row 2 holds a positive quantity and total, row 3 the same values already negative. Both are
    // stored as −5 and −10, so the sign is forced negative rather than flipped. Row 4: 3 × 1.5 =
    // 4.5, stored as −3, 1.5, −4.5.
    const QList<QVariantList> rows = {
        {"商品大类", "商品名称", "商品规格", "商品编码", "退货日期", "退货数量", "退货单价", "合计", partner},
        {"文具", "笔", "", "A1", "2026-03-01", "5", "2", "10", "甲"},
        {"文具", "笔", "", "A1", "2026-03-01", "-5", "2", "-10", "甲"},
        // No total: quantity × price, negative like the quantity; the price keeps its sign.
        {"文具", "尺", "", "A2", "2026-03-01", 3.0, 1.5, "", "甲"},
    };
    // true picks the returns variant of each template. Sales returns land in ypck, purchase
    // returns in yprk.
    const ImportTemplate tmpl = sales ? ImportTemplates::sales(true) : ImportTemplates::purchases(true);
    QCOMPARE(importRows(db, tmpl, rows).outcome, ExcelImport::Outcome::Completed);
    const QString sql = sales ? "SELECT 出库数量, 出库单价, 合计, 客户 FROM ypck ORDER BY ID"
                              : "SELECT 入库数量, 入库单价, 合计, 供货商 FROM yprk ORDER BY ID";
    const QList<QStringList> expected = {{"-5", "2", "-10", "甲"}, {"-5", "2", "-10", "甲"}, {"-3", "1.5", "-4.5", "甲"}};
    QCOMPARE(tableRows(sql), expected);
    // The import writes through the movement tables' triggers: the product totals follow.
    QCOMPARE(Sql::scalar("SELECT count(*) FROM product_totals").toInt(), 2);
    const QStringList totalsDiffer = ProductTotalsCheck::differences(db.db());
    QVERIFY2(totalsDiffer.isEmpty(), qPrintable(totalsDiffer.join('\n')));
}

void TestExcelImport::refusedWorkbooksStoreNothing_data()
{
    QTest::addColumn<QList<QVariantList>>("rows");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("summary"); // empty: no report row

    // A full, valid purchase row in the order of purchaseTitles(). The helpers below index both
    // lists by the same position, with index 3 being the code.
    QVariantList good = {"文具", "笔", "红", "A1", "2026-03-01", "2", "3", "6", "6", "0", "甲", "张", ""};
    // Five one-cell rows push the titles down to sheet row 6, which is refused as having no title
    // row, while row 3 was found in the first test. No report row is written.
    QList<QVariantList> titleRow6 = {{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, purchaseTitles(), good};
    QTest::newRow("title row 6") << titleRow6 << int(ExcelImport::Outcome::NoTitleRow)
                                 << "EXCEL中缺少要导入的表格对应的列名(标题行)，请先在EXCEL中增加列名(标题行)后，再重新导入"
                                 << QString();

    // Blanks one title and that row's cell, so the column disappears while the others keep their
    // places. The title must be one of purchaseTitles(), since indexOf gives −1 otherwise.
    auto without = [&](const QString &title) {
        QVariantList titles = purchaseTitles();
        QVariantList row = good;
        const int i = int(titles.indexOf(title));
        titles[i] = QString();
        row[i] = QString();
        return QList<QVariantList>{titles, row};
    };
    // A missing column writes no report. The expected texts quote the name for 商品规格 and 进货单价 but
    // not for 进货数量.
    QTest::newRow("no spec column") << without("商品规格") << int(ExcelImport::Outcome::MissingColumn)
                                    << "EXCEL中缺少列名\"商品规格\"，请先在EXCEL中增加此列名后，再重新导入" << QString();
    QTest::newRow("no quantity column") << without("进货数量") << int(ExcelImport::Outcome::MissingColumn)
                                        << "EXCEL中缺少列名进货数量，请先在EXCEL中增加此列名后，再重新导入" << QString();
    QTest::newRow("no price column") << without("进货单价") << int(ExcelImport::Outcome::MissingColumn)
                                     << "EXCEL中缺少列名\"进货单价\"，请先在EXCEL中增加此列名后，再重新导入" << QString();

    // Puts the titles in row 1, then sheet rows 2 to 9, each with its own code A2…A9 so that no
    // row duplicates another. Only row `row` gets `value` under `title`, so the row number in the
    // message equals `row`.
    auto withCell = [&](int row, const QString &title, const QString &value) {
        QList<QVariantList> rows = {purchaseTitles()};
        for (int r = 2; r <= 9; ++r) {
            QVariantList line = good;
            line[3] = QStringLiteral("A%1").arg(r);
            if (r == row)
                line[int(purchaseTitles().indexOf(title))] = value;
            rows << line;
        }
        return rows;
    };
    // Eight rows, seven of them good, still store nothing. The cancelled import writes a report
    // whose summary names the row.
    QTest::newRow("empty code in row 9")
        << withCell(9, "商品编码", "") << int(ExcelImport::Outcome::Cancelled)
        << "检测到EXCEL第9行记录商品编码为空,导入取消,请在EXCEL中输入好后再导入;"
        << "导入不成功,EXCEL第9行有空白的商品编码";
    QTest::newRow("quantity not a number")
        << withCell(4, "进货数量", "两个") << int(ExcelImport::Outcome::Cancelled)
        << "检测到EXCEL第4行记录进货数量的值\"两个\"不是数字,导入取消,请在EXCEL中改好后再导入;"
        << "导入不成功,EXCEL第4行记录进货数量的值\"两个\"不是数字";
    // The thousands separator makes 1,000 no number.
    QTest::newRow("paid amount not a number")
        << withCell(3, "已付金额", "1,000") << int(ExcelImport::Outcome::Cancelled)
        << "检测到EXCEL第3行记录已付金额的值\"1,000\"不是数字,导入取消,请在EXCEL中改好后再导入;"
        << "导入不成功,EXCEL第3行记录已付金额的值\"1,000\"不是数字";
    // 31 characters is one more than the 30 the name may hold.
    QTest::newRow("name longer than its column")
        << withCell(5, "商品名称", QString(31, QChar(0x7b14))) << int(ExcelImport::Outcome::Cancelled)
        << "检测到EXCEL第5行记录商品名称超过30个字,导入取消,请在EXCEL中改好后再导入;"
        << "导入不成功,EXCEL第5行记录商品名称超过30个字";
    // The date is well formed, but February has no 30th, so it is refused.
    QTest::newRow("no such date")
        << withCell(2, "进货日期", "2026-02-30") << int(ExcelImport::Outcome::Cancelled)
        << "检测到EXCEL第2行记录进货日期的值\"2026-02-30\"不是有效的日期,导入取消,请在EXCEL中改好后再导入;"
        << "导入不成功,EXCEL第2行记录进货日期的值\"2026-02-30\"不是有效的日期";
}

void TestExcelImport::refusedWorkbooksStoreNothing()
{
    QFETCH(QList<QVariantList>, rows);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(QString, summary);
    TestDatabase db;
    RecordingMessages messages;
    // This earlier row shows that a refused import neither adds nor removes rows.
    Sql::exec("INSERT INTO yprk (商品编码, 入库数量) VALUES ('OLD', 1)");

    const Run run = importRows(db, ImportTemplates::purchases(false), rows);
    QCOMPARE(int(run.outcome), outcome);
    // Exactly one message appears: the refusal, with no completion notice.
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(tableRows("SELECT 商品编码 FROM yprk"), QList<QStringList>{{"OLD"}});

    const QList<ImportReports::Report> reports = ImportReports::all();
    QCOMPARE(reports.size(), summary.isEmpty() ? 0 : 1);
    if (!summary.isEmpty()) {
        QCOMPARE(reports.first().summary, summary);
        // The cancelled text is the message without its first three characters, 检测到, with a space
        // in front.
        QCOMPARE(reports.first().cancelled, " " + message.mid(3));
        QVERIFY(reports.first().skipped.isEmpty());
    }
}

// Customers are stored with Peotype 1, and names are compared after trimming. The duplicate notice
// names the contact already stored (张), not the skipped row's own (王).
void TestExcelImport::partnersSkipDuplicatesOfTheirKind()
{
    TestDatabase db;
    RecordingMessages messages;
    // A supplier of the same name is another kind: no duplicate of a customer.
    Sql::exec("INSERT INTO KhGHS (Peocode, PeoContPeoname, Peomobil, PeoAddr, Peotype) VALUES ('乙', '钱', '', '', '2')");
    const QList<QVariantList> rows = {
        {"主联系人", "客户简称", "手机", "通讯地址"},
        {"张", "甲", "13800000000", "城东"},
        {"李", "乙", "", ""},
        {"王", " 甲 ", "", ""}, // the same customer as row 2, once trimmed
    };
    const ImportTemplate customers = ImportTemplates::partners(PartnerNames::Kind::Customer);
    Run run = importRows(db, customers, rows);
    QCOMPARE(run.outcome, ExcelImport::Outcome::Completed);
    QCOMPARE(run.stored, 2);
    QCOMPARE(run.skipped, 1);
    const QString duplicate = "客户简称:\"甲\" 主联系人:\"张\",此联系人已存在,不导入";
    // The duplicate's notice comes before the completion notice.
    QCOMPARE(messages.texts(), QStringList({duplicate, "导入完成"}));
    QCOMPARE(tableRows("SELECT Peocode, PeoContPeoname, Peomobil, PeoAddr, Peotype FROM KhGHS ORDER BY PeoId"),
             QList<QStringList>({{"乙", "钱", "", "", "2"}, {"甲", "张", "13800000000", "城东", "1"},
                                 {"乙", "李", "", "", "1"}}));
    // The report's skipped text puts the sheet row, 4, in front of the notice.
    QCOMPARE(ImportReports::all().first().skipped, "EXCEL第4行记录" + duplicate);

    // The same sheet again: every row is already there.
    m_clock.set(QDateTime(kToday, QTime(11, 0)));
    // The clock now reads 11:00, and the check below takes first() as this second run's report.
    messages.clear();
    // 甲 and 乙 are both customers now, so all three rows are skipped, 乙 from row 3 included.
    run = importRows(db, customers, rows);
    QCOMPARE(run.stored, 0);
    QCOMPARE(run.skipped, 3);
    QCOMPARE(rowCount("KhGHS"), 3);
    QCOMPARE(ImportReports::all().first().summary,
             "导入" + db.home().file("book.xlsx") + "文件,成功0条,失败3条.");

    // A run that is cancelled after a duplicate stores nothing and says only
    // why it stopped: the duplicate's notice comes after a stored sheet only.
    messages.clear();
    // Row 2 duplicates 甲 and row 3's 400-character short name is refused. The run ends Cancelled,
    // still three rows are stored, and only one message is shown.
    run = importRows(db, customers,
                     {{"主联系人", "客户简称"}, {"张", "甲"}, {"赵", QString(400, QChar(0x4e01))}});
    QCOMPARE(run.outcome, ExcelImport::Outcome::Cancelled);
    QCOMPARE(rowCount("KhGHS"), 3);
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY2(!messages.last().contains("此联系人已存在"), qPrintable(messages.last()));

    // A missing short-name column names the kind.
    messages.clear();
    // Kind::Other asks for a 往来单位简称 column, and a sheet without it is refused under that name.
    run = importRows(db, ImportTemplates::partners(PartnerNames::Kind::Other), {{"主联系人"}, {"张"}});
    QCOMPARE(run.outcome, ExcelImport::Outcome::MissingColumn);
    QCOMPARE(messages.texts(),
             QStringList{"EXCEL中缺少列名往来单位简称，请先在EXCEL中增加此列名后，再重新导入"});
}

// The test's trigger aborts any insert of X3, the third of four rows, and the whole import is
// undone. ypck keeps its one earlier row, the totals stay at one row, quantity 2 and amount 4.5,
// and product_totals_ypck_insert is still in sqlite_master.
void TestExcelImport::failedWriteLeavesNothingHalfWritten()
{
    TestDatabase db;
    RecordingMessages messages;
    // RAISE(ABORT) fails the statement with the text 'refused by test', which must not reach the
    // user.
    Sql::exec("CREATE TRIGGER refuse_x3 BEFORE INSERT ON ypck WHEN NEW.商品编码 = 'X3' "
              "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    // A product already sold: its totals stay as they are.
    Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品编码, 出库数量, 合计) VALUES('文具', '笔', 'X1', 2, 4.5)");
    const QString totals = "SELECT sales_rows || ' ' || sales_quantity || ' ' || sales_amount FROM product_totals";
    // Before the import, the one sold row makes the totals read "1 2 4.5".
    QCOMPARE(Sql::scalar(totals).toString(), QStringLiteral("1 2 4.5"));
    QList<QVariantList> rows = {{"商品大类", "商品名称", "商品规格", "商品编码", "出货数量", "出货单价", "客户"}};
    for (int i = 1; i <= 4; ++i)
        rows << QVariantList{"文具", "笔", "", QStringLiteral("X%1").arg(i), "1", "2", "甲"};
    const Run run = importRows(db, ImportTemplates::sales(false), rows);
    QCOMPARE(run.outcome, ExcelImport::Outcome::Failed);
    QCOMPARE(rowCount("ypck"), 1);
    QCOMPARE(Sql::scalar(totals).toString(), QStringLiteral("1 2 4.5"));
    // The totals trigger is still there after the failed import.
    QCOMPARE(Sql::scalar("SELECT count(*) FROM sqlite_master WHERE name = 'product_totals_ypck_insert'").toInt(), 1);
    // The engine's own English stays out of the message and the report.
    const QString said = QStringLiteral("导入失败,数据库写入出错,没有导入任何记录:数据不符合数据库的约束");
    QCOMPARE(messages.texts(), QStringList{said});
    const QList<ImportReports::Report> reports = ImportReports::all();
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports.first().summary.startsWith("导入不成功"));
    // The cancelled text is the message without its leading 导入失败, with a space in front.
    QCOMPARE(reports.first().cancelled, QStringLiteral(" 数据库写入出错,没有导入任何记录:数据不符合数据库的约束"));
}

// A disk that fills at any write of an import: nothing stored, and the cause
// said in Chinese; with room enough the same import goes through.
void TestExcelImport::fullDiskSaysSoInChinese()
{
    TestDatabase db;
    RecordingMessages messages;
    QList<QVariantList> rows = {{"商品大类", "商品名称", "商品规格", "商品编码", "进货数量", "进货单价", "供货商"}};
    // 400 rows, each with its own name, spec and code.
    for (int i = 1; i <= 400; ++i) {
        const QString n = QString::number(i);
        rows << QVariantList{"文具", "笔" + n, "规格" + n, "X" + n, "1", "2", "甲"};
    }
    const QString path = db.home().file(QStringLiteral("book.xlsx"));
    writeWorkbook(path, rows);
    // room is the limit handed to SqliteDiskFull. It starts at 0 and grows by one each pass until
    // a run meets no refusal.
    int room = 0;
    for (;; ++room) {
        QString error;
        // A fresh SheetRows and ExcelImport are made each pass, so nothing from a failed run
        // carries into the next.
        const std::unique_ptr<SheetRows> sheet = SheetRows::open(path, &error);
        QVERIFY2(sheet, qPrintable(error));
        messages.clear();
        ExcelImport import(ImportTemplates::purchases(false));
        ExcelImport::Outcome outcome;
        {
            // The guard lives only in this block, so its destructor also runs on break, and the
            // row count below is read without it.
            SqliteDiskFull full(room);
            outcome = import.run(*sheet, path);
            // No write was refused, so this run completed with the room it had and the loop ends.
            if (SqliteDiskFull::refused() == 0)
                break;
        }
        // Every refused run must end Failed, show the disk-full message alone and leave nothing in
        // yprk.
        QCOMPARE(outcome, ExcelImport::Outcome::Failed);
        QCOMPARE(messages.texts(), QStringList{"导入失败,数据库写入出错,没有导入任何记录:磁盘已满"});
        QCOMPARE(rowCount("yprk"), 0);
    }
    // At least the runs with room 0 and 1 were refused, so failure was seen at more than one
    // point.
    QVERIFY(room > 1);
    QCOMPARE(messages.last(), QStringLiteral("导入完成"));
    QCOMPARE(rowCount("yprk"), 400);
    // No report, from a failed pass or the completed one, may hold English in its summary or
    // cancelled text. The path is handed to englishWords because the summary quotes it.
    for (const ImportReports::Report &report : ImportReports::all())
        QVERIFY2(englishWords(report.summary + report.cancelled, {path}).isEmpty(), qPrintable(report.cancelled));
}

void TestExcelImport::amountsComputedExactly_data()
{
    QTest::addColumn<QVariantList>("row"); // quantity, price, total, paid, owed as the cells hold them
    QTest::addColumn<QString>("stored");   // 合计/已付金额/欠款金额, or the refusal
    QTest::newRow("2.345 x 12.99, nothing else given") << QVariantList{2.345, 12.99, "", "", ""}
                                                       << "30.46155/30.46155/0";
    QTest::newRow("total and paid given") << QVariantList{2.345, 12.99, 30.46155, 30.46, ""} << "30.46155/30.46/0.00155";
    QTest::newRow("total and owed given") << QVariantList{2.345, 12.99, 30.46155, "", 0.00155}
                                          << "30.46155/30.46/0.00155";
    QTest::newRow("decimals that binary doubles miss") << QVariantList{3.0, 0.1, "", 0.2, ""} << "0.3/0.2/0.1";
    // 1e12 × 1000 = 10^15, sixteen digits, is stored as it is.
    QTest::newRow("1e12 x 1000 stored exactly") << QVariantList{1e12, 1000.0, "", "", ""}
                                                << "1000000000000000/1000000000000000/0";
    // 1e308 × 1000 is beyond any double, so row 2, the only data row, is refused.
    QTest::newRow("a total no REAL holds")
        << QVariantList{1e308, 1000.0, "", "", ""}
        << "检测到EXCEL第2行记录合计的数值过大或位数过多,无法精确保存,导入取消,请在EXCEL中改好后再导入;";
    // A computed amount of more digits than a REAL holds is stored as the
    // product of two boxes is shown, to 15 significant digits.
    QTest::newRow("a total of more digits than a REAL holds")
        << QVariantList{1234567.891, 1234567.891, "", "", ""} << "1524157877488.19/1524157877488.19/0";
    // 12.99 / 3 = 4.33, so 10/3 × 12.99 = 43.3 in decimals. The typed 3.33333333333333 × 12.99 =
    // 43.2999999999999567, also 43.3 to 15 significant digits. Paid 0.1 then leaves 43.2 owed.
    QTest::newRow("=10/3 as the sheet holds it, times 12.99") << QVariantList{10.0 / 3, 12.99, "", "", ""}
                                                               << "43.3/43.3/0";
    QTest::newRow("10/3 typed to 15 digits, times 12.99") << QVariantList{3.33333333333333, 12.99, "", "", ""}
                                                          << "43.3/43.3/0";
    QTest::newRow("owed computed from a total of many digits") << QVariantList{10.0 / 3, 12.99, "", 0.1, ""}
                                                                << "43.3/0.1/43.2";
}

// On Completed, `stored` is the three amounts as Amount renders them. Otherwise the run must be
// Cancelled, `stored` is the only message, and yprk holds nothing.
void TestExcelImport::amountsComputedExactly()
{
    QFETCH(QVariantList, row);
    QFETCH(QString, stored);
    TestDatabase db;
    RecordingMessages messages;
    // A fixed class, name, spec and code come first, then the case's five amount cells.
    const QList<QVariantList> rows = {
        {"商品大类", "商品名称", "商品规格", "商品编码", "进货数量", "进货单价", "合计", "已付金额", "欠款金额"},
        QVariantList{"食品", "糖", "散装", "T1"} + row,
    };
    const Run run = importRows(db, ImportTemplates::purchases(false), rows);
    QStringList got;
    // Each stored amount goes through Amount, so the comparison is on its text rather than on a
    // double.
    Sql::Rows q = Sql::run("SELECT 合计, 已付金额, 欠款金额 FROM yprk");
    while (q.next())
        got << QStringLiteral("%1/%2/%3").arg(Amount::fromVariant(q.value(0)).toText(),
                                              Amount::fromVariant(q.value(1)).toText(),
                                              Amount::fromVariant(q.value(2)).toText());
    if (run.outcome == ExcelImport::Outcome::Completed) {
        QCOMPARE(got, QStringList{stored});
    } else {
        QCOMPARE(run.outcome, ExcelImport::Outcome::Cancelled);
        QCOMPARE(messages.texts(), QStringList{stored});
        QVERIFY(got.isEmpty());
    }
}

// The returns template's fields are renamed, yet code, date, quantity, price and total are still
// read by role. The quantity is stored negative and the total worked out: 2 × 1.5 = 3, stored as
// −3. An empty class becomes 未知, and the second row's given total −3 is kept even though its
// quantity and price are 0.
void TestExcelImport::fieldsReadByRoleNotByTitle()
{
    TestDatabase db;
    RecordingMessages messages;
    // The purchase returns under other titles: no title holds 数量, 单价,
    // 日期 or 合计, yet each field is read as what it is.
    ImportTemplate tmpl = ImportTemplates::purchases(true);
    const QHash<QString, QString> retitled = {
        {"商品编码", "货号"}, {"退货日期", "时间"}, {"退货数量", "件数"}, {"退货单价", "价格"}, {"合计", "总额"}};
    // value() falls back to the title itself, so fields not in the table keep theirs.
    for (ImportField &f : tmpl.fields)
        f.title = retitled.value(f.title, f.title);
    // (*) marks required fields. 时间 and 总额 carry none, so the renamed date and total stay
    // optional.
    QCOMPARE(
        ImportTemplates::expectedTitles(tmpl),
        QStringLiteral("商品大类(*),商品名称(*),商品规格(*),货号(*),时间,件数(*),价格(*),总额,供货商,退货人,备注"));

    const QList<QVariantList> rows = {
        {"商品大类", "商品名称", "商品规格", "货号", "时间", "件数", "价格", "总额"},
        // A number, negative in returns, a total worked out, a date read.
        {"", "笔", "", "A1", "2026/3/1", "2", "1.5", ""},
        // An empty quantity and price are 0, an empty date today.
        {"文具", "尺", "", "A2", "", "", "", "-3"},
    };
    QCOMPARE(importRows(db, tmpl, rows).outcome, ExcelImport::Outcome::Completed);
    QCOMPARE(tableRows("SELECT 商品大类, 商品编码, 入库日期, 入库数量, 入库单价, 合计 FROM yprk ORDER BY ID"),
             QList<QStringList>(
                 {{"未知", "A1", "2026-03-01", "-2", "1.5", "-3"}, {"文具", "A2", "2026-03-09", "0", "0", "-3"}}));

    // Refusals name the field by its title.
    messages.clear();
    // An empty 货号 is refused under its new title.
    QCOMPARE(importRows(db, tmpl, {rows.first(), {"文具", "笔", "", "", "", "2", "1", ""}}).outcome,
             ExcelImport::Outcome::Cancelled);
    QCOMPARE(messages.texts(), QStringList{"检测到EXCEL第2行记录货号为空,导入取消,请在EXCEL中输入好后再导入;"});
    messages.clear();
    // The sheet also lacks 时间, 总额 and other columns, but only the required 件数 is named.
    QCOMPARE(importRows(db, tmpl, {{"商品大类", "商品名称", "商品规格", "货号", "价格"}, {"文具", "笔", "", "A3", "1"}})
                 .outcome,
             ExcelImport::Outcome::MissingColumn);
    QCOMPARE(messages.texts(), QStringList{"EXCEL中缺少列名件数，请先在EXCEL中增加此列名后，再重新导入"});
}

// Its result is added to the other suites' results in main.
int runExcelImportTests(int argc, char **argv)
{
    TestExcelImport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_excel_import.moc"
