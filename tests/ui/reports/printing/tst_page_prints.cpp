// The print commands as the pages and windows run them: the rows handed over
// from the grids, the page's list left whole during the print and refreshed
// after it (failed or not), F9 and F10 from the pages' controls, the profit
// and debt reports with every partner's rows, and the print header dialog.
#include "AppPaths.h"
#include "Clock.h"
#include "DataGrid.h"
#include "GridRowDetail.h"
#include "MovementPrinting.h"
#include "PeriodSelector.h"
#include "PersonProfitPage.h"
#include "PrintHeaderDialog.h"
#include "PrintRecorder.h"
#include "PurchasePage.h"
#include "RecordingMessages.h"
#include "ReportTemplateInstaller.h"
#include "SalesPage.h"
#include "SettingsFile.h"
#include "Sql.h"
#include "StockProfitPage.h"
#include "StockQueryPanel.h"
#include "DebtStatisticsWindow.h"
#include "MainWindow.h"
#include "TestDatabase.h"
#include "ui_PersonProfitPage.h"
#include "ui_PurchasePage.h"
#include "ui_SalesPage.h"
#include "ui_StockProfitPage.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Inserts one unit sold at 10 with owed as the unpaid part, so paid is 10 - owed; the product code
// is the name prefixed with C-.
void sale(const QString &name, const QString &customer, double owed, const QString &date,
          const QString &seller = QStringLiteral("超级用户"))
{
    Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库单价, 出库数量, 合计, 已付金额, 欠款金额, 客户, "
              "出库人, 出库日期, 备注) VALUES('文具', ?, '', ?, 10, 1, 10, ?, ?, ?, ?, ?, '')",
              {name, "C-" + name, 10 - owed, owed, customer, seller, date});
}

// Inserts a fully paid row from 华南 at 10 a unit. A negative quantity makes a return: p2 below is
// the one row the purchase return page lists.
void purchase(const QString &name, double quantity, const QString &date = QStringLiteral("2026-03-05"))
{
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, 合计, 已付金额, 欠款金额, 供货商, "
              "入库人, 入库日期, 备注) VALUES('文具', ?, '', ?, 10, ?, ?, ?, 0, '华南', '超级用户', ?, '')",
              {name, "C-" + name, quantity, quantity * 10, quantity * 10, date});
}

// Replaces the grid's selection with whole rows, in the order given. Indexes are model rows, so
// the grid's own order decides which records they are.
void select(DataGrid &grid, const QList<int> &rows)
{
    QItemSelectionModel *selection = grid.view()->selectionModel();
    selection->clearSelection();
    for (int row : rows)
        selection->select(grid.model()->index(row, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Each row's field as text, in data set order; the DataGrid overload below does the same for the
// rows a grid shows.
QStringList column(const ReportDataSet &rows, const QString &field)
{
    QStringList values;
    for (int r = 0; r < rows.rowCount(); ++r)
        values << rows.value(r, field).toString();
    return values;
}

QStringList column(const DataGrid &grid, const QString &field)
{
    QStringList values;
    for (int r = 0; r < grid.rowCount(); ++r)
        values << grid.value(r, field).toString();
    return values;
}

// Looks an action up by object name among the children of the button's menu; yields null when none
// has that name.
QAction *menuItem(QToolButton *button, const char *name)
{
    return button->menu()->findChild<QAction *>(QString::fromLatin1(name));
}

}

// init gives each slot a fresh database, message recorder and print recorder. The clock is fixed
// on 2026-03-05, so "today" means the four sales dated that day.
class TestPagePrints : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void salesPrintsASnapshotAndRefreshes();
    void failedPrintsRefreshToo();
    void menuAndKeysOfThePurchaseAndSalesPages();
    void stockPrintOfSelectedProductsThenThisMonth();
    void profitReportsHoldEveryonesSales();
    void debtReportHoldsEveryPartnersRows();
    void printHeaderSettingsFromTheMenu();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
    std::unique_ptr<PrintRecorder> m_recorder;
    // Today is the date of z1, z2, z3 and l1; l2 falls earlier in the month.
    FixedClock m_clock{QDate(2026, 3, 5)};
};

void TestPagePrints::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isOpen());
    m_messages = std::make_unique<RecordingMessages>();
    m_recorder = std::make_unique<PrintRecorder>();
    // Installed before any window is built, so pages and prints read the fixed date.
    Clock::install(&m_clock);
    // Templates must be on disk before a print loads one.
    ReportTemplateInstaller::installMissing();
    // Peotype 1 rows are the customers 张三 and 李四, and 2 is the supplier 华南.
    Sql::exec("INSERT INTO KhGHS(Peocode, Peotype) VALUES('张三', '1'), ('李四', '1'), ('华南', '2')");
    // Today: three sales to 张三 and one to 李四; earlier in the month one more to 李四.
    sale("z1", "张三", 5, "2026-03-05");
    // z2 owes nothing, so it drops out of the debt report below.
    sale("z2", "张三", 0, "2026-03-05");
    // Sold by 小王, so the employee profit page has two sellers to group by.
    sale("z3", "张三", 2, "2026-03-05", "小王");
    sale("l1", "李四", 1, "2026-03-05", "小王");
    sale("l2", "李四", 4, "2026-03-01");
}

void TestPagePrints::cleanup()
{
    // Reverse of init; resetting the recorder also clears ReportHost's viewer.
    Clock::install(nullptr);
    m_recorder.reset();
    m_messages.reset();
    m_db.reset();
}

void TestPagePrints::salesPrintsASnapshotAndRefreshes()
{
    MainWindow w("超级用户");
    // Stopped so nothing the timer starts can run between the test's steps.
    w.timer()->stop();
    w.form().salesAction->trigger();
    auto *page = w.findChild<SalesPage *>();
    DataGrid &grid = *page->form().salesGrid;
    // The default list holds all five seeded sales.
    QCOMPARE(grid.rowCount(), 5);

    // Today's records, two of 张三's picked: a document of those two.
    page->showRange(RecordRange::Range::Today);
    // Newest first; l2, dated 03-01, is outside today's range.
    QCOMPARE(column(grid, "商品名称"), (QStringList{"l1", "z3", "z2", "z1"}));
    // Rows 3 and 1 are z1 and z3, picked in that order. The print lists them in grid order: z3,
    // then z1.
    select(grid, {3, 1});
    // While the report is shown, the page still shows its list as it was.
    int rowsDuringPrint = -1;
    int selectedDuringPrint = -1;
    // Called from inside showPreview, so these counts are taken while the report is open.
    m_recorder->duringPrint = [&] {
        rowsDuringPrint = grid.rowCount();
        selectedDuringPrint = int(grid.selectedRows().size());
    };
    page->printing()->printDocument();
    QCOMPARE(rowsDuringPrint, 4);
    QCOMPARE(selectedDuringPrint, 2);
    QVERIFY2(m_messages->entries().isEmpty(), qPrintable(m_messages->texts().join('\n')));
    QCOMPARE(m_recorder->prints.size(), 1);
    const PrintRecorder::Print &p = m_recorder->prints.first();
    QCOMPARE(p.templateFile, QStringLiteral("XSDJ.chm"));
    QCOMPARE(column(p.rows, "商品名称"), (QStringList{"z3", "z1"}));
    // 张三 owes 5 on z1 and 2 on z3, and nothing on z2. The picked rows hold all 7, so 0 was owed
    // before them.
    QCOMPARE(p.objects.value("mwqqk"), QStringLiteral("0"));
    QCOMPARE(p.objects.value("Mljqk"), QStringLiteral("7"));

    // Afterwards the page is initialised again: its default list, nothing selected.
    QCOMPARE(grid.rowCount(), 5);
    QVERIFY(grid.selectedRows().isEmpty());
}

void TestPagePrints::failedPrintsRefreshToo()
{
    MainWindow w("超级用户");
    w.timer()->stop();
    w.form().salesAction->trigger();
    auto *page = w.findChild<SalesPage *>();
    DataGrid &grid = *page->form().salesGrid;

    // Today's list holds two customers: the document is refused.
    page->showRange(RecordRange::Range::Today);
    QCOMPARE(grid.rowCount(), 4);
    // Today's rows belong to 李四 and 张三, so the document is refused. The message names them in row
    // order, l1 first.
    page->printing()->printDocument();
    QVERIFY(m_recorder->prints.isEmpty());
    QCOMPARE(m_messages->entries().size(), 1);
    QVERIFY(m_messages->last().contains("李四、张三"));
    QCOMPARE(grid.rowCount(), 5);

    // A list report whose template cannot be read: said so, and the page refreshed as well.
    page->showRange(RecordRange::Range::Today);
    // Overwrites the installed xsbb.chm with text that cannot be parsed, so loading the list
    // report fails.
    QFile broken(AppPaths::filePath("xsbb.chm"));
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("{ not a template");
    broken.close();
    // Cleared so that the single entry checked below is the template failure.
    m_messages->clear();
    page->form().printButton->click();
    QVERIFY(m_recorder->prints.isEmpty());
    QCOMPARE(m_messages->entries().size(), 1);
    QVERIFY2(m_messages->last().contains("xsbb.chm"), qPrintable(m_messages->last()));
    QCOMPARE(grid.rowCount(), 5);
}

void TestPagePrints::menuAndKeysOfThePurchaseAndSalesPages()
{
    purchase("p1", 5);
    // The negative quantity makes p2 a purchase return; p1 stays on the purchase list.
    purchase("p2", -2);
    MainWindow w("超级用户");
    w.timer()->stop();
    Ui::MainWindow &f = w.form();

    // The purchase return page: F9 prints its list report, F10 opens its document in the designer.
    f.purchaseReturnAction->trigger();
    auto *purchases = w.findChild<PurchasePage *>();
    Ui::PurchasePage &pu = purchases->form();
    QCOMPARE(pu.printButton->text(), QStringLiteral("打印(F9)"));
    QCOMPARE(pu.designReportButton->text(), QStringLiteral("设计报表(F10)"));
    // F9 works from a filter box, not only from the button.
    QTest::keyClick(pu.supplierBox, Qt::Key_F9);
    QCOMPARE(m_recorder->prints.size(), 1);
    QCOMPARE(m_recorder->prints.last().templateFile, QStringLiteral("cgthbb.chm"));
    QCOMPARE(column(m_recorder->prints.last().rows, "商品名称"), QStringList{"p2"});
    // Ctrl+F10 on the grid and plain F10 on the print button both open the return document
    // template in the designer.
    QTest::keyClick(pu.purchaseGrid->view(), Qt::Key_F10, Qt::ControlModifier);
    QCOMPARE(m_recorder->prints.size(), 2);
    QVERIFY(m_recorder->prints.last().design);
    QCOMPARE(m_recorder->prints.last().templateFile, QStringLiteral("CGTHDJ.chm"));
    QTest::keyClick(pu.printButton, Qt::Key_F10);
    QCOMPARE(m_recorder->prints.size(), 3);

    // The sales page and its drop-down.
    f.salesAction->trigger();
    Ui::SalesPage &sa = w.findChild<SalesPage *>()->form();
    // The default sales list, so all five rows are printed.
    QTest::keyClick(sa.customerBox, Qt::Key_F9);
    QCOMPARE(m_recorder->prints.last().templateFile, QStringLiteral("xsbb.chm"));
    QCOMPARE(m_recorder->prints.last().rows.rowCount(), 5);
    QTest::keyClick(sa.memoEdit, Qt::Key_F10);
    QVERIFY(m_recorder->prints.last().design);
    QCOMPARE(m_recorder->prints.last().templateFile, QStringLiteral("XSDJ.chm"));
    const QStringList captions = [&] {
        QStringList texts;
        for (QAction *a : sa.printButton->menu()->actions())
            texts << a->text();
        return texts;
    }();
    QCOMPARE(captions, (QStringList{"报表打印（可以打印月报表，年报表，商品分类表等）",
                                    "单据打印（先按\"查询\"按钮过滤选择客户后再打印）",
                                    "打印信息设置（输入贵公司名称，联系方式等，将在打印的单据上体现）",
                                    "打印设计器（根据自己的需求任意调整打印后的单据样式）"}));
    // Counted here so the three menu commands below are checked as exactly three more prints.
    const int before = int(m_recorder->prints.size());
    // Row 0 of the default list is l2, the newest sale, so the document holds only that row.
    select(*sa.salesGrid, {0});
    menuItem(sa.printButton, "printDocumentAction")->trigger();
    QCOMPARE(m_recorder->prints.size(), before + 1);
    QCOMPARE(m_recorder->prints.last().templateFile, QStringLiteral("XSDJ.chm"));
    QCOMPARE(column(m_recorder->prints.last().rows, "商品名称"), QStringList{"l2"});
    menuItem(sa.printButton, "printListAction")->trigger();
    QCOMPARE(m_recorder->prints.last().templateFile, QStringLiteral("xsbb.chm"));
    menuItem(sa.printButton, "reportDesignerAction")->trigger();
    QVERIFY(m_recorder->prints.last().design);
    QCOMPARE(m_recorder->prints.size(), before + 3);
}

void TestPagePrints::stockPrintOfSelectedProductsThenThisMonth()
{
    // p1 and p2 are dated in January, inside this year but outside this month; p3 is dated in
    // March, inside both.
    purchase("p1", 5, "2026-01-10");
    purchase("p2", 3, "2026-01-11");
    purchase("p3", 2, "2026-03-02");
    MainWindow w("超级用户");
    w.timer()->stop();
    w.form().stockAction->trigger();
    auto *page = w.findChild<StockProfitPage *>();
    DataGrid &grid = *page->grid();
    page->openYearTotals(); // all products, this year
    const QString yearCaption = page->periodCaption();
    const QStringList codes = column(grid, "商品编码");
    QVERIFY(codes.contains("C-p1") && codes.contains("C-p3"));
    // Picks p3 before p1; the print must follow the grid's order, not the pick order.
    select(grid, {int(codes.indexOf("C-p3")), int(codes.indexOf("C-p1"))});

    QTest::keyClick(page->form().yearTotalsButton, Qt::Key_F9);
    QVERIFY2(m_messages->entries().isEmpty(), qPrintable(m_messages->texts().join('\n')));
    QCOMPARE(m_recorder->prints.size(), 1);
    const PrintRecorder::Print &p = m_recorder->prints.first();
    QCOMPARE(p.templateFile, QStringLiteral("kcck.chm"));
    const QStringList printed = column(p.rows, "商品编码");
    QCOMPARE(printed.size(), 2);
    // The test does not fix the grid's order, so the expected order is read from the grid.
    const QStringList inGridOrder = codes.indexOf("C-p1") < codes.indexOf("C-p3") ? QStringList{"C-p1", "C-p3"}
                                                                                   : QStringList{"C-p3", "C-p1"};
    QCOMPARE(printed, inGridOrder);
    // The column header object starts with the period caption of the year view.
    QVERIFY(p.objects.value("jhs").startsWith(yearCaption + "\n"));

    // Then the page shows this month's list of all products.
    QCOMPARE(int(page->panel()->period()->kind()), int(PeriodKind::Month));
    QVERIFY(page->periodCaption() != yearCaption);
    QVERIFY(grid.selectedRows().isEmpty());
}

void TestPagePrints::profitReportsHoldEveryonesSales()
{
    // top1 is put in front of the page caption in mcaption, which is checked below.
    SettingsFile().writeString("Sys", "top1", "星光");
    MainWindow w("超级用户");
    w.timer()->stop();
    Ui::MainWindow &f = w.form();
    f.customerProfitAction->trigger();
    PersonProfitPage *customers = nullptr;
    PersonProfitPage *employees = nullptr;
    // The first action creates both profit pages; they are told apart by grouping.
    for (PersonProfitPage *page : w.findChildren<PersonProfitPage *>())
        (page->grouping() == PersonProfitQuery::Grouping::Customer ? customers : employees) = page;
    // Two customers, 张三 and 李四.
    QCOMPARE(customers->masterGrid()->rowCount(), 2);
    // The grid under a master row's "+" shows one customer's sales only.
    customers->rowDetail()->expand(0);
    // Expanding row 0 fills the detail grid with one customer's sales: more than none, fewer than
    // all five.
    QVERIFY(customers->detailGrid()->rowCount() > 0);
    QVERIFY(customers->detailGrid()->rowCount() < 5);

    QTest::keyClick(customers->masterGrid()->view(), Qt::Key_F9);
    QVERIFY2(m_messages->entries().isEmpty(), qPrintable(m_messages->texts().join('\n')));
    QCOMPARE(m_recorder->prints.size(), 1);
    const PrintRecorder::Print &p = m_recorder->prints.last();
    QCOMPARE(p.templateFile, QStringLiteral("KHLR.chm"));
    QCOMPARE(p.purchaseMode, PrintMode::None);
    QCOMPARE(p.salesMode, PrintMode::None);
    // Both master rows are printed, and the details carry every sale, not only the expanded
    // customer's.
    QCOMPARE(column(p.rows, "客户").size(), 2);
    QVERIFY(p.details);
    QStringList sold = column(*p.details, "商品名称");
    sold.sort();
    QCOMPARE(sold, (QStringList{"l1", "l2", "z1", "z2", "z3"}));
    QCOMPARE(p.objects.value("mcaption"), "星光" + customers->caption());
    QVERIFY(p.report && !p.report->pages.isEmpty());

    f.employeeProfitAction->trigger();
    // Expanding a row gives the detail grid focusable rows, so F9 can be sent from it.
    employees->rowDetail()->expand(0);
    // F9 from the detail grid still prints the page's report: all five sales, split between 超级用户
    // and 小王.
    QTest::keyClick(employees->detailGrid()->view(), Qt::Key_F9);
    QCOMPARE(m_recorder->prints.last().templateFile, QStringLiteral("YGLR.chm"));
    QCOMPARE(m_recorder->prints.last().details->rowCount(), 5);
    QCOMPARE(m_recorder->prints.last().objects.value("mcaption"), "星光" + employees->caption());
}

void TestPagePrints::debtReportHoldsEveryPartnersRows()
{
    DebtStatisticsWindow window(Side::Sales);
    window.currentUserName = QStringLiteral("王小二");
    // 张三 owes 5 + 2 and 李四 1 + 4; z2 owes nothing, so the details hold four rows owing 1, 2, 4 and
    // 5.
    window.showAllDebts();
    QCOMPARE(window.form().debtorsGrid->rowCount(), 2);
    window.form().printDebtsButton->click();
    QVERIFY2(m_messages->entries().isEmpty(), qPrintable(m_messages->texts().join('\n')));
    QCOMPARE(m_recorder->prints.size(), 1);
    const PrintRecorder::Print &p = m_recorder->prints.last();
    QCOMPARE(p.templateFile, QStringLiteral("KHQK.chm"));
    QStringList partners = column(p.rows, "客户");
    partners.sort();
    QCOMPARE(partners, (QStringList{"张三", "李四"}));
    QVERIFY(p.details);
    QStringList owed = column(*p.details, "欠款金额");
    owed.sort();
    QCOMPARE(owed, (QStringList{"1", "2", "4", "5"}));
    QCOMPARE(p.objects.value("mkdr"), QStringLiteral("开单人：王小二"));

    // Filtered to one customer, the report follows the filter.
    window.form().debtPartnerBox->setEditText(QStringLiteral("李"));
    // The edit text 李 matches only 李四, whose two sales owe 1 and 4.
    QVERIFY(window.runDebtSearch());
    window.printDebts();
    QCOMPARE(column(m_recorder->prints.last().rows, "客户"), QStringList{"李四"});
    QCOMPARE(m_recorder->prints.last().details->rowCount(), 2);

    // The purchase side picks the supplier debt template; the prior print was KHQK, so last() is
    // this new print.
    DebtStatisticsWindow suppliers(Side::Purchases);
    suppliers.showAllDebts();
    suppliers.printDebts();
    QCOMPARE(m_recorder->prints.last().templateFile, QStringLiteral("GHSQK.chm"));
}

void TestPagePrints::printHeaderSettingsFromTheMenu()
{
    MainWindow w("超级用户");
    w.timer()->stop();
    w.form().purchaseAction->trigger();
    Ui::PurchasePage &pu = w.findChild<PurchasePage *>()->form();
    QString shown;
    // The header dialog runs modally from trigger. This zero-delay timer fires inside that
    // dialog's event loop, records its title and rejects it, which lets trigger return.
    QTimer::singleShot(0, this, [&shown] {
        if (auto *dialog = qobject_cast<PrintHeaderDialog *>(QApplication::activeModalWidget())) {
            shown = dialog->windowTitle();
            dialog->reject();
        }
    });
    menuItem(pu.printButton, "printHeaderAction")->trigger();
    QCOMPARE(shown, QStringLiteral("打印信息设置"));
    // The settings dialog prints nothing.
    QVERIFY(m_recorder->prints.isEmpty());
}

QTEST_MAIN(TestPagePrints)
#include "tst_page_prints.moc"
