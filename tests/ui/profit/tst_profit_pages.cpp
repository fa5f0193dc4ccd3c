/*
 * Drives the customer and employee profit pages and the commission window through a MainWindow
 * built in each test. The database is filled by ProfitFixture and the clock is fixed on
 * 2026-08-15, so every month caption reads 8月. Tests trigger the main window's actions or send
 * keys, then read captions, grid columns, footers, sort markers and widget visibility. Messages
 * meant for the user are kept by RecordingMessages and counted. The commission tests also check
 * what the window writes to the settings file and the workbook whose opening it asks the desktop
 * for.
 */
#include "Clock.h"
#include "CommissionLauncher.h"
#include "DataGrid.h"
#include "GridRowDetail.h"
#include "PeriodSelector.h"
#include "PersonProfitPage.h"
#include "PersonProfitPanel.h"
#include "ProfitFixture.h"
#include "RecordingDesktop.h"
#include "RecordingMessages.h"
#include "SettingsFile.h"
#include "Sql.h"
#include "CommissionWindow.h"
#include "MainWindow.h"
#include "TestDatabase.h"
#include "WorkbookSheet.h"
#include "ui_PersonProfitPage.h"
#include "ui_PersonProfitPanel.h"
#include "ui_CommissionWindow.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace {

using PersonProfitQuery::Grouping;

// Finds the profit page of the wanted grouping among the window's children, or null when no child
// page has that grouping.
PersonProfitPage *pageOf(MainWindow &w, Grouping grouping)
{
    for (PersonProfitPage *p : w.findChildren<PersonProfitPage *>())
        if (p->grouping() == grouping)
            return p;
    return nullptr;
}

// Reads one field of every grid row as text, top to bottom in the grid's current order, which is
// how the tests see a sort.
QStringList column(DataGrid *grid, const QString &field)
{
    QStringList values;
    for (int row = 0; row < grid->rowCount(); ++row)
        values << grid->value(row, field).toString();
    return values;
}

// Header title of the column that shows a field, as the user sees it, with the period in front.
QString title(DataGrid *grid, const QString &field)
{
    return grid->columns().at(grid->columnOf(field)).title;
}

}

class TestProfitPages : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void customerPageOpensOnThisMonth();
    void detailFollowsMasterRow();
    void employeePageTitles();
    void panelSearchAndShortcutCaptions();
    void pageAndPanelKeys();
    void rightsRefused();
    void commissionWindowDefaults();
    void commissionStoresOnlyChangedSettings();
    void commissionRefusesBadRate_data();
    void commissionRefusesBadRate();
    void commissionKeysAndPrintText();
    void commissionExportsItsTable();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
    // Code that reads Clock sees 2026-08-15, so "this month" is August 2026 and print dates read
    // 2026-08-15.
    FixedClock m_clock{QDate(2026, 8, 15)};
};

// Each test starts from a new database holding ProfitFixture's rows, with user messages recorded
// and the fixed clock installed.
void TestProfitPages::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isOpen());
    m_messages = std::make_unique<RecordingMessages>();
    Clock::install(&m_clock);
    ProfitFixture::fill();
}

// Uninstalls the fixed clock, then drops the recorder and the database, so the next test's init
// starts from nothing.
void TestProfitPages::cleanup()
{
    Clock::install(nullptr);
    m_messages.reset();
    m_db.reset();
}

void TestProfitPages::customerPageOpensOnThisMonth()
{
    MainWindow w("超级用户");
    w.setSalesMode(PrintMode::Movements);
    w.form().customerProfitAction->trigger();
    PersonProfitPage *page = pageOf(w, Grouping::Customer);
    QCOMPARE(w.activePage(), w.form().customerProfitTab);
    // Opening the profit page turns the sales print mode set just before back to None.
    QCOMPARE(w.salesMode(), PrintMode::None);
    QCOMPARE(int(page->panel()->period()->kind()), int(PeriodKind::Month));
    QCOMPARE(page->everyoneFlag(), 0);
    QCOMPARE(page->caption(), QString("8月客户利润"));

    DataGrid *g = page->masterGrid();
    // The month rows in descending profit order: 李 30, 张 20, 张三 14, as the query tests compute
    // them.
    QCOMPARE(column(g, "客户"), (QStringList{"李", "张", "张三"}));
    QCOMPARE(title(g, "销售数量合计"), QString("8月销售数量合计"));
    QCOMPARE(title(g, "销售成本"), QString("8月销售成本"));
    QCOMPARE(title(g, "客户利润"), QString("8月客户利润"));
    QCOMPARE(int(g->sortMarker(4)), int(GridSortMarker::Descending));
    QCOMPARE(g->footerText(0), QString("合计"));
    // Footers sum their column: quantity 2 + 4 + 2 = 8, amount 30 + 40 + 24 = 94, profit 30 + 20 +
    // 14 = 64.
    QCOMPARE(g->footerText(1), QString("8"));
    QCOMPARE(g->footerText(2), QString("94"));
    QCOMPARE(g->footerText(4), QString("64"));
    QVERIFY(m_messages->entries().isEmpty());
    // The titles with the period in front still fit their columns.
    const QFontMetrics metrics = g->view()->horizontalHeader()->fontMetrics();
    for (const GridColumn &c : g->columns())
        QVERIFY2(c.width > metrics.horizontalAdvance(c.title), qPrintable(c.field));

    // A title click sorts the memory table.
    g->titleClick(g->columnOf("客户利润"));
    // The profit column was descending, so one click turns it ascending: 14, 20, 30.
    QCOMPARE(column(g, "客户"), (QStringList{"张三", "张", "李"}));
}

void TestProfitPages::detailFollowsMasterRow()
{
    MainWindow w("超级用户");
    w.form().customerProfitAction->trigger();
    PersonProfitPage *page = pageOf(w, Grouping::Customer);
    DataGrid *master = page->masterGrid();
    DataGrid *detail = page->detailGrid();
    QCOMPARE(master->currentRow(), 0);
    // Every master row starts with a "+"; nothing is read before one opens.
    QHeaderView *plus = master->view()->verticalHeader();
    QVERIFY(plus->isVisibleTo(page));
    QVERIFY(detail->isHidden());
    QCOMPARE(detail->rowCount(), 0);
    // Clicks the middle of row 0's vertical header section, 4 pixels below its top, where the +
    // sits.
    QTest::mouseClick(plus->viewport(), Qt::LeftButton, {}, QPoint(plus->width() / 2, plus->sectionViewportPosition(0) + 4));
    QCOMPARE(page->rowDetail()->expandedRow(), 0);
    QVERIFY(detail->isVisibleTo(page));
    QCOMPARE(column(detail, "客户"), QStringList{"李"});
    // The panel lies under the opened row, inside the master grid.
    QCOMPARE(detail->parentWidget(), master->view()->viewport());
    // The panel starts just under the row's base height and ends one pixel above row 1, so row 0
    // has been made taller to hold it.
    QCOMPARE(detail->geometry().top(), master->view()->rowViewportPosition(0) + page->rowDetail()->baseRowHeight());
    QCOMPARE(detail->geometry().bottom(), master->view()->rowViewportPosition(1) - 1);

    master->setCurrentRow(2); // 张三: the sale and its return; the open panel follows
    QCOMPARE(column(detail, "客户"), (QStringList{"张三", "张三"}));
    // Newest first: the return on 08-06 comes before the sale on 08-05.
    QCOMPARE(column(detail, "出货日期"), (QStringList{"2026-08-06", "2026-08-05"}));
    QCOMPARE(detail->footerText(0), QString("合计"));
    QCOMPARE(detail->footerText(detail->columnOf("出货数量")), QString("2"));
    // 3 + (−1) = 2 pieces and 21 + (−7) = 14 profit, the two 张三 rows of the query tests' detail.
    QCOMPARE(detail->footerText(detail->columnOf("利润")), QString("14"));
    QCOMPARE(int(detail->sortMarker(detail->columnOf("出货日期"))), int(GridSortMarker::Descending));

    master->setCurrentRow(1);
    QCOMPARE(column(detail, "客户"), QStringList{"张"});
    QCOMPARE(column(detail, "出货人"), QStringList{"小王"});

    // The - key closes it; + opens the current row's; a new run closes it.
    QTest::keyClick(master->view(), Qt::Key_Minus);
    // −1 means that no row is open.
    QCOMPARE(page->rowDetail()->expandedRow(), -1);
    QVERIFY(detail->isHidden());
    QTest::keyClick(master->view(), Qt::Key_Plus);
    QCOMPARE(page->rowDetail()->expandedRow(), 1);
    // A sort moves the rows: the panel closes rather than sit under another.
    master->titleClick(master->columnOf("客户"));
    QCOMPARE(page->rowDetail()->expandedRow(), -1);
    QVERIFY(detail->isHidden());
    // Closing gives row 1 its base height back.
    QCOMPARE(master->view()->rowHeight(1), page->rowDetail()->baseRowHeight());
    page->rowDetail()->expand(1);
    // allClick starts a new run over all time, which closes the panel and empties the detail grid.
    page->allClick();
    QCOMPARE(page->rowDetail()->expandedRow(), -1);
    QCOMPARE(detail->rowCount(), 0);
    // The run's cost table is the only one left.
    QCOMPARE(Sql::scalar("SELECT count(*) FROM temp.sqlite_master WHERE type = 'table' AND name LIKE 'profit_unit_cost%'").toInt(), 1);
}

void TestProfitPages::employeePageTitles()
{
    MainWindow w("超级用户");
    w.form().employeeProfitAction->trigger();
    PersonProfitPage *page = pageOf(w, Grouping::Employee);
    QCOMPARE(w.activePage(), w.form().employeeProfitTab);
    QCOMPARE(page->caption(), QString("8月员工销售业绩(利润)"));
    DataGrid *g = page->masterGrid();
    QCOMPARE(column(g, "员工"), (QStringList{"超级用户", "小王"}));
    // 员工名 comes from the user table; the super user has no row there, so the cell is empty text.
    QCOMPARE(column(g, "员工名"), (QStringList{"", "王小二"}));
    QCOMPARE(title(g, "员工利润"), QString("8月员工业绩(利润)"));

    // Row 1 is 小王, whose two August sales went to 李 and 张.
    page->rowDetail()->expand(1);
    DataGrid *detail = page->detailGrid();
    QCOMPARE(column(detail, "员工"), (QStringList{"小王", "小王"}));
    QCOMPARE(column(detail, "客户"), (QStringList{"李", "张"}));
}

void TestProfitPages::panelSearchAndShortcutCaptions()
{
    MainWindow w("超级用户");
    w.form().customerProfitAction->trigger();
    PersonProfitPage *page = pageOf(w, Grouping::Customer);
    page->findClick();
    QVERIFY(page->panel()->isVisibleTo(page));
    Ui::PersonProfitPanel &p = page->panel()->form();
    // The panel's combos are filled with the existing customers and sellers.
    QVERIFY(p.customer->findText("张") >= 0);
    QCOMPARE(p.seller->itemText(0), QString("超级用户"));

    p.customer->setEditText("张");
    p.seller->setEditText("小王");
    p.runButton->click();
    QVERIFY(!page->panel()->isVisibleTo(page));
    // A run hides the panel, and the caption puts the seller and customer filters in front of the
    // period.
    QCOMPARE(page->caption(), QString("出货人:小王客户:张8月客户利润"));
    // The customer text 张 would also match 张三, but 张三 bought from 超级用户, so the seller filter 小王
    // leaves only 张.
    QCOMPARE(column(page->masterGrid(), "客户"), QStringList{"张"});

    // The shortcut drops both filters, and the caption does not name them.
    p.allButton->click();
    // The shortcut runs over all time without either filter, yet leaves the typed text in the
    // boxes and everyoneFlag at 0.
    QCOMPARE(page->caption(), QString("所有时间客户利润"));
    QCOMPARE(column(page->masterGrid(), "客户"), (QStringList{"李", "张", "张三"}));
    QCOMPARE(p.customer->currentText(), QString("张"));
    QCOMPARE(page->everyoneFlag(), 0);

    // A month that is no number runs nothing.
    page->findClick();
    page->panel()->period()->setKind(PeriodKind::Month);
    page->panel()->period()->monthOrYearCombo()->setEditText("八");
    p.runButton->click();
    // One message, while the caption and the open panel stay as they were before the click.
    QCOMPARE(m_messages->entries().size(), 1);
    QCOMPARE(page->caption(), QString("所有时间客户利润"));
    QVERIFY(page->panel()->isVisibleTo(page));
}

void TestProfitPages::pageAndPanelKeys()
{
    MainWindow w("超级用户");
    Ui::MainWindow &f = w.form();
    QSignalSpy productProfit(f.productProfitAction, &QAction::triggered);
    f.customerProfitAction->trigger();
    PersonProfitPage *page = pageOf(w, Grouping::Customer);
    QTableView *grid = page->masterGrid()->view();

    // F10 from the grid opens the commission window as a modal child whose table is already filled
    // with the three employees.
    QTest::keyClick(grid, Qt::Key_F10);
    CommissionWindow *commission = w.findChild<CommissionWindow *>();
    QVERIFY(commission && commission->isVisible() && commission->isModal());
    QCOMPARE(commission->form().commissionGrid->rowCount(), 3); // computed when shown
    commission->reject();
    // Shift+F2 fires productProfitAction, whose page is the stock tab.
    QTest::keyClick(grid, Qt::Key_F2, Qt::ShiftModifier);
    QCOMPARE(productProfit.count(), 1);
    QCOMPARE(w.activePage(), f.stockTab);
    // F4 goes to the employee page and F3 back to the customer page, whether sent from a button or
    // from the other page's detail grid.
    QTest::keyClick(page->form().findButton, Qt::Key_F4);
    QCOMPARE(w.activePage(), f.employeeProfitTab);
    QTest::keyClick(pageOf(w, Grouping::Employee)->detailGrid()->view(), Qt::Key_F3);
    QCOMPARE(w.activePage(), f.customerProfitTab);

    QTest::keyClick(grid, Qt::Key_F5);
    QVERIFY(page->panel()->isVisibleTo(page));
    Ui::PersonProfitPanel &p = page->panel()->form();
    // In the panel, F6 is the all-time shortcut and F7 a run with the panel's month; both close
    // the panel.
    QTest::keyClick(p.customer, Qt::Key_F6);
    QCOMPARE(page->caption(), QString("所有时间客户利润"));
    QVERIFY(!page->panel()->isVisibleTo(page));
    QTest::keyClick(grid, Qt::Key_F5);
    QTest::keyClick(page->panel()->period()->monthOrYearCombo(), Qt::Key_F7);
    QCOMPARE(page->caption(), QString("8月客户利润"));
    QTest::keyClick(grid, Qt::Key_F5);
    // Escape closes the panel without running.
    QTest::keyClick(p.seller, Qt::Key_Escape);
    QVERIFY(!page->panel()->isVisibleTo(page));
}

void TestProfitPages::rightsRefused()
{
    // A user whose splrright is 0 lacks the right to all three actions.
    Sql::exec("INSERT INTO userinfo(userId, userPass, userName, splrright) VALUES('u', '', '用户', 0)");
    MainWindow w("u");
    for (QAction *a : {w.form().customerProfitAction, w.form().employeeProfitAction, w.form().commissionAction}) {
        m_messages->clear();
        a->trigger();
        QCOMPARE(m_messages->last(), QString("对不起，您无此权限"));
    }
    // Every refusal opened nothing: no page is active and no commission window exists.
    QCOMPARE(w.activePage(), nullptr);
    QVERIFY(w.findChild<CommissionWindow *>() == nullptr);
}

void TestProfitPages::commissionWindowDefaults()
{
    MainWindow w("超级用户");
    SettingsFile settings;
    QVERIFY(!settings.exists());
    CommissionWindow *c = commissionWindow(w);
    // A second call hands back the same window.
    QCOMPARE(commissionWindow(w), c);
    c->prepareOnShow();
    // The defaults are method 0 (sales amount in the query tests), rate 0.05 and this month.
    QCOMPARE(int(c->method()), 0);
    QCOMPARE(c->form().rateEdit->text(), QString("0.05"));
    QCOMPARE(int(c->period()->kind()), int(PeriodKind::Month));
    QCOMPARE(c->form().commissionGroup->title(), QString("8月员工销售业绩提成表"));
    DataGrid *g = c->form().commissionGrid;
    QCOMPARE(title(g, "提成金额"), QString("8月按销售额提成金额"));
    QCOMPARE(title(g, "员工利润"), QString("8月员工业绩(利润)"));
    QCOMPARE(title(g, "还款金额"), QString("8月还款金额"));
    QCOMPARE(column(g, "员工"), (QStringList{"超级用户", "小王", "小李"}));
    QCOMPARE(g->footerText(0), QString("合计"));
    QCOMPARE(g->footerText(g->columnOf("员工利润")), QString("64"));
    // The commission column has no total.
    QCOMPARE(g->footerText(g->columnOf("提成金额")), QString());
    // A fresh install stores all three settings.
    QVERIFY(settings.exists());
    QCOMPARE(settings.readString("Sys", "RBYGTC"), QString("0"));
    QCOMPARE(settings.readString("Sys", "EdYGTCBL"), QString("0.05"));
    QCOMPARE(settings.readString("Sys", "RBYGTCSJD"), QString("1"));
}

void TestProfitPages::commissionStoresOnlyChangedSettings()
{
    SettingsFile settings;
    // Writing another key first makes the file exist, so opening the window is no fresh install
    // and stores none of its settings.
    settings.writeString("Sys", "Other", "x");
    MainWindow w("超级用户");
    CommissionWindow *c = commissionWindow(w);
    c->prepareOnShow();
    QVERIFY(!settings.hasKey("Sys", "RBYGTC"));

    c->form().rateEdit->setText("0.1");
    QTest::keyClick(c->form().rateEdit, Qt::Key_Return);
    // Return in the rate box stores the rate alone and recomputes: 小王's 70 × 0.1 = 7.
    QCOMPARE(settings.readString("Sys", "EdYGTCBL"), QString("0.1"));
    QVERIFY(!settings.hasKey("Sys", "RBYGTC"));
    QVERIFY(!settings.hasKey("Sys", "RBYGTCSJD"));
    DataGrid *g = c->form().commissionGrid;
    QCOMPARE(g->value(1, "提成金额").toDouble(), 7.0);

    // Method and period come back from the settings at the next opening.
    c->setMethod(CommissionQuery::Method::Repayments);
    c->period()->setKind(PeriodKind::All);
    // confirm computes and stores the method and period; the group title now names all time.
    QVERIFY(c->confirm());
    QCOMPARE(c->form().commissionGroup->title(), QString("所有时间员工销售业绩提成表"));
    c->setMethod(CommissionQuery::Method::SalesAmount);
    // Reopening reads the stored Repayments (4) and All back over the SalesAmount just set; 小王's
    // all-time repayments of 100 × 0.1 = 10.
    c->prepareOnShow();
    QCOMPARE(int(c->method()), 4);
    QCOMPARE(int(c->period()->kind()), int(PeriodKind::All));
    QCOMPARE(title(g, "提成金额"), QString("所有时间按还款金额提成金额"));
    QCOMPARE(g->value(1, "提成金额").toDouble(), 10.0);
}

void TestProfitPages::commissionRefusesBadRate_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("commission"); // 提成金额 of the second row afterwards
    // The expected value is 小王's 70 in sales times an accepted rate, or the default 0.05 × 70 =
    // 3.5 when the rate is refused.
    QTest::newRow("letter after the number") << "0.1a" << false << 3.5;
    QTest::newRow("infinity") << "inf" << false << 3.5;
    QTest::newRow("negative infinity") << "-inf" << false << 3.5;
    QTest::newRow("infinity spelled out") << "Infinity" << false << 3.5;
    QTest::newRow("not a number") << "nan" << false << 3.5;
    QTest::newRow("too large for a number") << "1e999" << false << 3.5;
    QTest::newRow("negative rate") << "-0.1" << true << -7.0;
    // Finite rates whose commission on 70 is not.
    QTest::newRow("commission past the largest number") << "1e308" << false << 3.5;
    QTest::newRow("commission past the smallest number") << "-1e308" << false << 3.5;
    QTest::newRow("large rate, finite commission") << "1e300" << true << 7e301;
}

// A rate that does not convert to a finite number, or whose commission is not
// one, stops the command before anything is stored; the table keeps its rows.
void TestProfitPages::commissionRefusesBadRate()
{
    QFETCH(QString, rate);
    QFETCH(bool, accepted);
    QFETCH(double, commission);
    MainWindow w("超级用户");
    CommissionWindow *c = commissionWindow(w);
    c->prepareOnShow();
    const int rows = c->form().commissionGrid->rowCount();
    m_messages->clear();
    c->form().rateEdit->setText(rate);
    QCOMPARE(c->confirm(), accepted);
    QCOMPARE(m_messages->entries().size(), accepted ? 0 : 1);
    // A refused rate leaves the default 0.05 in the settings; an accepted one is stored exactly as
    // typed.
    QCOMPARE(SettingsFile().readString("Sys", "EdYGTCBL"), accepted ? rate : QString("0.05"));
    QCOMPARE(c->form().commissionGrid->rowCount(), rows);
    QCOMPARE(c->form().commissionGrid->value(1, "提成金额").toDouble(), commission);
}

void TestProfitPages::commissionKeysAndPrintText()
{
    MainWindow w("超级用户");
    CommissionWindow *c = commissionWindow(w);
    c->prepareOnShow();
    QCOMPARE(c->printOptions().title, QString("8月员工销售业绩提成表"));
    // The print date is the fixed clock's day.
    QCOMPARE(c->printOptions().textAfter, QString("打印日期:2026-08-15"));
    QCOMPARE(c->printOptions().pageHeader, QString());

    // Enter from the grid computes with the rate in the box.
    c->form().rateEdit->setText("1");
    // Rate 1 gives 小王 his whole 70.
    QTest::keyClick(c->form().commissionGrid->view(), Qt::Key_Enter);
    QCOMPARE(c->form().commissionGrid->value(1, "提成金额").toDouble(), 70.0);
    c->show();
    QVERIFY(c->isVisible());
    // Escape from the compute button closes the window.
    QTest::keyClick(c->form().computeCommissionButton, Qt::Key_Escape);
    QVERIFY(!c->isVisible());
}

void TestProfitPages::commissionExportsItsTable()
{
    // Keeps the desktop requests, so the test can read the path of the exported file.
    RecordingDesktop desktop;
    MainWindow w("超级用户");
    CommissionWindow *c = commissionWindow(w);
    c->prepareOnShow();
    // F8 from the grid, as from the button: a workbook under the table's caption.
    QTest::keyClick(c->form().commissionGrid->view(), Qt::Key_F8);
    QCOMPARE(desktop.requests.size(), 1);
    QVERIFY(desktop.requests.first().startsWith("open "));
    QString error;
    // mid(5) cuts the five characters of "open ", leaving the workbook path.
    const std::unique_ptr<WorkbookSheet> sheet = WorkbookSheet::open(desktop.requests.first().mid(5), &error);
    QVERIFY2(sheet, qPrintable(error));
    const WorkbookSheet &book = *sheet;
    // The caption sits in row 1, column 2, and the headings in row 3.
    QCOMPARE(book.cell(1, 2), QString("8月员工销售业绩提成表"));
    QStringList headings;
    for (int col = 1; col <= book.columnCount(); ++col)
        headings << book.cell(3, col);
    QCOMPARE(headings.first(), QString("员工"));
    QVERIFY2(headings.contains("8月按销售额提成金额"), qPrintable(headings.join(',')));
    // Row 4 holds the first employee, so row 5 is 小王, with 0.05 × 70 = 3.5.
    QCOMPARE(book.cell(5, 1), QString("小王"));
    QCOMPARE(book.cell(5, headings.indexOf("8月按销售额提成金额") + 1).toDouble(), 3.5);
    // The export told the user nothing.
    QVERIFY(m_messages->texts().isEmpty());
}

QTEST_MAIN(TestProfitPages)
#include "tst_profit_pages.moc"
