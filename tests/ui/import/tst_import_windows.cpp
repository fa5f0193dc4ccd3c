/*
 * Tests the import windows and the templates behind them. They cover which template each page and
 * mode gets, the titles text with its required marks, and a sample workbook written from the table
 * and imported back. They also cover a run from the import window with its report, the refusal of
 * unreadable files, and listing and deleting in the reports window. Each test opens its own
 * TestDatabase and RecordingMessages, so message boxes are recorded and answered instead of shown,
 * and RecordingDesktop records the files handed to the desktop. runImportWindowTests is the entry
 * point that runs the class.
 */
#include "Clock.h"
#include "ExcelImport.h"
#include "ExcelImportLauncher.h"
#include "ImportReports.h"
#include "ImportTestData.h"
#include "RecordingDesktop.h"
#include "RecordingMessages.h"
#include "Sql.h"
#include "ImportReportsWindow.h"
#include "ExcelImportWindow.h"
#include "TestDatabase.h"
#include "SheetRows.h"
#include "ui_ImportReportsWindow.h"
#include "ui_ExcelImportWindow.h"

#include <QFile>
#include <QTableView>
#include <QtTest>

// Registers ImportKind as a metatype; QTest::addColumn<ImportKind> in templatesByPageAndMode_data
// needs this to carry it as test data.
Q_DECLARE_METATYPE(ImportKind)

class TestImportWindows : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function. reportWindowListsAndDeletes installs a FixedClock that lives
    // on its own stack, so installing nullptr here keeps later tests from using that clock once it
    // is destroyed.
    void cleanup() { Clock::install(nullptr); }

    void templatesByPageAndMode_data();
    void templatesByPageAndMode();
    void expectedTitlesMarkRequired();
    void sampleWorkbookImportsBack();
    void importWindowRunsAndShowsReport();
    void unreadableFileIsReported();
    void reportWindowListsAndDeletes();
};

// Each row gives a kind, a return mode and the page's title, and expects a table, a partner type
// and an import title. The partner type is 0 for the goods pages and 1, 2 or 3 for customers,
// suppliers and others. Return mode changes only the title ("采购退货" and "销售退货").
void TestImportWindows::templatesByPageAndMode_data()
{
    QTest::addColumn<ImportKind>("kind");
    QTest::addColumn<bool>("returnMode");
    QTest::addColumn<QString>("pageTitle");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("partnerType");
    QTest::addColumn<QString>("title");
    QTest::newRow("purchases") << ImportKind::Purchases << false << "采购进货" << "yprk" << 0 << "采购进货";
    QTest::newRow("purchase returns") << ImportKind::Purchases << true << "采购进货" << "yprk" << 0 << "采购退货";
    QTest::newRow("sales") << ImportKind::Sales << false << "销售出货" << "ypck" << 0 << "销售出货";
    QTest::newRow("sales returns") << ImportKind::Sales << true << "销售出货" << "ypck" << 0 << "销售退货";
    // The three partner kinds come through importKindOf and all map to the KhGHS table; only the
    // partner type tells them apart.
    QTest::newRow("customers") << importKindOf(PartnerNames::Kind::Customer) << false << "客户管理" << "KhGHS" << 1
                               << "客户管理";
    QTest::newRow("suppliers") << importKindOf(PartnerNames::Kind::Supplier) << false << "供货商管理" << "KhGHS" << 2
                               << "供货商管理";
    QTest::newRow("others") << importKindOf(PartnerNames::Kind::Other) << false << "往来单位管理" << "KhGHS" << 3
                            << "往来单位管理";
}

void TestImportWindows::templatesByPageAndMode()
{
    QFETCH(ImportKind, kind);
    QFETCH(bool, returnMode);
    QFETCH(QString, pageTitle);
    QFETCH(QString, table);
    QFETCH(int, partnerType);
    QFETCH(QString, title);
    const ImportTemplate tmpl = importTemplateFor(kind, returnMode, pageTitle);
    QCOMPARE(tmpl.table, table);
    QCOMPARE(tmpl.returnMode, returnMode);
    // A template without partnerKind compares as 0; with one, the enum's integer value must be 1,
    // 2 or 3 as in the data rows.
    QCOMPARE(tmpl.partnerKind ? int(*tmpl.partnerKind) : 0, partnerType);
    QCOMPARE(tmpl.importTitle, title);
}

void TestImportWindows::expectedTitlesMarkRequired()
{
    // expectedTitles joins the template's titles with commas and marks required ones with "(*)".
    // The purchase list has the paid and owed columns, and the sales-return list uses the return
    // words instead of the sales ones.
    QCOMPARE(ImportTemplates::expectedTitles(ImportTemplates::purchases(false)),
             QStringLiteral("商品大类(*),商品名称(*),商品规格(*),商品编码(*),进货日期,进货数量(*),进货单价(*),合计,"
                            "已付金额,欠款金额,供货商,进货人,备注"));
    QCOMPARE(ImportTemplates::expectedTitles(ImportTemplates::partners(PartnerNames::Kind::Customer)),
             QStringLiteral("客户简称(*),主联系人,公司名,联系电话,手机,电子邮箱,传真,通讯地址,邮编,性别,职务,QQMSN,"
                            "网址,业务员,备注"));
    QCOMPARE(ImportTemplates::expectedTitles(ImportTemplates::sales(true)),
             QStringLiteral("商品大类(*),商品名称(*),商品规格(*),商品编码(*),退货日期,退货数量(*),退货单价(*),合计,"
                            "客户,退货人,备注"));
}

// openSampleWorkbook writes a workbook from the sales table and asks the desktop to open it.
// Importing that file with the same template must add a row equal to the inserted one, so the
// table then holds two identical rows. The row with quantity -1 is left out by the WHERE 出库数量 > 0
// filter. Had it been taken as the sample, the imported row would differ.
void TestImportWindows::sampleWorkbookImportsBack()
{
    TestDatabase db;
    RecordingMessages messages;
    RecordingDesktop desktop;
    Sql::exec("INSERT INTO ypck (商品大类, 商品名称, 商品规格, 商品编码, 出库日期, 出库数量, 出库单价, 合计, 已付金额, "
              "欠款金额, 客户, 出库人) VALUES ('文具', '笔', '红', '007', '2026-03-01', 2, 3, 6, 4, 2, '甲', '张')");
    // A return row must not be the sample of a sales workbook.
    Sql::exec("INSERT INTO ypck (商品编码, 出库数量) VALUES ('R', -1)");
    ExcelImportWindow window;
    window.setTemplate(ImportTemplates::sales(false));
    window.openSampleWorkbook();
    QCOMPARE(desktop.requests.size(), 1);
    // Drops the first five characters of the recorded request ("file:") to get the local path.
    const QString path = desktop.requests.first().mid(5);

    const std::unique_ptr<SheetRows> sheet = SheetRows::open(path);
    QVERIFY(sheet);
    ExcelImport import(window.importTemplate());
    QCOMPARE(import.run(*sheet, path), ExcelImport::Outcome::Completed);
    QCOMPARE(tableRows("SELECT 商品大类, 商品名称, 商品规格, 商品编码, 出库日期, 出库数量, 出库单价, 合计, 已付金额, "
                       "欠款金额, 客户, 出库人 FROM ypck WHERE 出库数量 > 0 ORDER BY ID"),
             QList<QStringList>({{"文具", "笔", "红", "007", "2026-03-01", "2", "3", "6", "4", "2", "甲", "张"},
                                 {"文具", "笔", "红", "007", "2026-03-01", "2", "3", "6", "4", "2", "甲", "张"}}));
}

void TestImportWindows::importWindowRunsAndShowsReport()
{
    TestDatabase db;
    RecordingMessages messages;
    ExcelImportWindow window;
    window.setTemplate(ImportTemplates::partners(PartnerNames::Kind::Supplier));
    // left(9) covers "供货商简称" (5 characters), "(*)" (3) and the comma (1), so the titles text
    // begins with the supplier's required short-name title.
    QCOMPARE(window.form().titlesText->toPlainText().left(9), QStringLiteral("供货商简称(*),"));

    // With no file chosen, the run only asks for one and nothing else is said.
    window.runImport();
    QCOMPARE(messages.texts(), QStringList{"请先选择您要导入的EXCEL文件"});

    bool reportShown = false;
    // showReport is replaced, so no report window opens. The lambda reloads the given window and
    // checks its details-only form: grid and delete button hidden, and a text counting one success
    // and no failure.
    window.showReport = [&](ImportReportsWindow &reports) {
        reports.reload();
        reportShown = true;
        QVERIFY(reports.form().reportsGrid->isHidden());
        QVERIFY(reports.form().deleteButton->isHidden());
        QVERIFY(reports.form().reportText->toPlainText().contains("成功1条,失败0条."));
    };
    const QString path = db.home().file("suppliers.xlsx");
    writeWorkbook(path, {{"供货商简称", "主联系人"}, {"丙", "赵"}});
    window.chooseFile(path);
    window.runImport();
    QVERIFY(reportShown);
    // A completed import accepts the dialog, sets the label to "导入完成" and leaves the gauge full.
    // The stored row has Peotype 2 for the supplier template.
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(window.form().progressLabel->text(), QStringLiteral("导入完成"));
    QCOMPARE(window.form().progress->value(), window.form().progress->maximum());
    QCOMPARE(tableRows("SELECT Peocode, Peotype FROM KhGHS"), QList<QStringList>({{"丙", "2"}}));
}

void TestImportWindows::unreadableFileIsReported()
{
    TestDatabase db;
    RecordingMessages messages;
    // The same non-workbook bytes under both suffixes: each reader refuses and sets a non-empty
    // error.
    for (const QString name : {"broken.xls", "broken.xlsx"}) {
        const QString path = db.home().file(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a workbook");
        file.close();
        QString error;
        QVERIFY(!SheetRows::open(path, &error));
        QVERIFY(!error.isEmpty());
    }
    ExcelImportWindow window;
    window.setTemplate(ImportTemplates::purchases(false));
    window.chooseFile(db.home().file("broken.xls"));
    window.runImport();
    // Through the window, the unreadable file gives exactly one message and adds no import report.
    QCOMPARE(messages.entries().size(), 1);
    QCOMPARE(ImportReports::all().size(), 0);
}

// On an empty report table, the text is empty and deleting only says the table is empty. Three
// reports are then added a day apart; the grid lists the newest first, so row 0 is "第三次", row 1 is
// "第二次" and row 2 is "第一次".
void TestImportWindows::reportWindowListsAndDeletes()
{
    TestDatabase db;
    RecordingMessages messages;
    ImportReportsWindow reports;
    reports.setDetailsOnly(false);
    reports.reload();
    QVERIFY(reports.form().reportText->toPlainText().isEmpty());
    reports.deleteRecords();
    QCOMPARE(messages.texts(), QStringList{"当前表记录为空。"});

    // Each add is stamped with the clock's time at that moment, which gives the exact times in the
    // report texts below.
    FixedClock clock(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    Clock::install(&clock);
    ImportReports::add("第一次", {}, {});
    clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    ImportReports::add("第二次", "EXCEL第3行记录商品编码为空", {});
    clock.set(QDateTime(QDate(2026, 3, 3), QTime(9, 0)));
    ImportReports::add("第三次", {}, "EXCEL第2行记录客户简称:\"甲\"");
    reports.reload();
    // The text has a time line, the summary, an empty line, the not-successful reason and the
    // failed-records reason, joined by newlines. An empty reason leaves its line empty: "第三次" has
    // "\n\n\n" before its failures, and "第二次" ends with "\n".
    QCOMPARE(reports.form().reportText->toPlainText(),
             QStringLiteral("导入时间:2026-03-03 09:00:00\n第三次\n\n\n失败记录原因:EXCEL第2行记录客户简称:\"甲\""));
    reports.reportsGridRowClicked(1);
    QCOMPARE(reports.form().reportText->toPlainText(),
             QStringLiteral("导入时间:2026-03-02 09:00:00\n第二次\n\n导入不成功原因:EXCEL第3行记录商品编码为空\n"));

    // Two rows selected: one question with their count.
    messages.clear();
    messages.answer(true);
    // Selecting rows 0 and 2 picks "第三次" and "第一次"; one question gives the count 2, and "第二次" is
    // all that remains.
    reports.form().reportsGrid->view()->selectRow(0);
    reports.form().reportsGrid->view()->selectionModel()->select(
        reports.form().reportsGrid->view()->model()->index(2, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    reports.deleteRecords();
    QCOMPARE(messages.texts(), QStringList({"您确定要删除选中的这2条记录吗？！", "删除记录成功！"}));
    QCOMPARE(tableRows("SELECT 导入报告 FROM DRBG"), QList<QStringList>{{"第二次"}});

    // Nothing selected: the report shown is the one deleted; No keeps it.
    reports.form().reportsGrid->view()->clearSelection();
    messages.clear();
    // With no row selected, deleting acts on the report shown. After clear the question is
    // answered no, as the count of 1 shows, so answer(true) is needed before the delete that
    // succeeds.
    reports.deleteRecords();
    QCOMPARE(messages.texts(), QStringList{"您确定要删除这条记录吗？！"});
    QCOMPARE(rowCount("DRBG"), 1);
    messages.answer(true);
    reports.deleteRecords();
    QCOMPARE(rowCount("DRBG"), 0);
    // Once the last report is gone, no report id is selected.
    QVERIFY(reports.selectedReportId().isEmpty());
}

// Returns QTest::qExec's result, zero when every test passes.
int runImportWindowTests(int argc, char **argv)
{
    TestImportWindows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_import_windows.moc"
