/*
 * Opens each view listed in kViews in a main window that fills the primary screen's available
 * area, and checks through screenFaults that every shown control of the resulting window lies on
 * the screen, whole and clear of the others. Each data row of everyViewFits picks one entry by
 * index. That row fills a fresh test database with insertShop, triggers the entry's command, and
 * clicks its buttons in order, then the first list row when the entry asks for it. The whole
 * screen is then saved as a picture named after the screen size and the view.
 */
#include "Clock.h"
#include "MainWindow.h"
#include "OnScreenTest.h"
#include "RecordingMessages.h"
#include "DataGrid.h"
#include "ScreenFit.h"
#include "Sql.h"
#include "TestDatabase.h"
#include "ui_MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QTableView>
#include <QtTest>

namespace {

// A small shop's data, so lists, footers and labels carry text.
void insertShop()
{
    // The partners named here are the customer and supplier of the sale and purchase rows below,
    // so their boxes and debt lists have entries.
    Sql::exec("INSERT INTO userinfo(userId, userName) VALUES('amy', '艾米')");
    Sql::exec("INSERT INTO KhGHS(Peocode, Peotype) VALUES('华丰商行', '1'), ('大明批发', '2'), ('房东', '3')");
    // One purchase of 100 at 1.5 gives a total of 150, of which 100 is paid and 50 owed, so
    // footers and debt totals are not zero.
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, 已付金额, 欠款金额, 供货商, 入库人, 入库日期, 备注) "
              "VALUES('文具', '圆珠笔', '红色0.5mm', 'P0001', 100, 1.5, 150, 100, 50, '大明批发', '超级用户', '2026-03-01', '首批')");
    // A sale of 10 of that product at 3 gives 30, with 20 paid and 10 owed by the customer.
    Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 出库单价, 合计, 已付金额, 欠款金额, 客户, 出库人, 出库日期, 备注) "
              "VALUES('文具', '圆珠笔', '红色0.5mm', 'P0001', 10, 3, 30, 20, 10, '华丰商行', '艾米', '2026-03-04', '')");
    // A return on each side, so the returns' lists have a row to click.
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, 已付金额, 欠款金额, 供货商, 入库人, 入库日期, 备注) "
              "VALUES('文具', '圆珠笔', '红色0.5mm', 'P0001', -2, 1.5, -3, -3, 0, '大明批发', '超级用户', '2026-03-04', '')");
    // A negative quantity and total mark the return: -1 × 3 = -3, all of it paid back, so nothing
    // is owed.
    Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 出库单价, 合计, 已付金额, 欠款金额, 客户, 出库人, 出库日期, 备注) "
              "VALUES('文具', '圆珠笔', '红色0.5mm', 'P0001', -1, 3, -3, -3, 0, '华丰商行', '艾米', '2026-03-05', '')");
    // A negative amount puts one row of spending in the income list.
    Sql::exec("INSERT INTO zjsz (日期, 活动名称, 往来单位, 金额, 经手人, 备注) VALUES ('2026-03-02', '房租(经营支出)', '房东', -500, '艾米', '三月')");
    // Texts as long as their boxes take: the boxes' lists must not widen the page.
    const QString thirty = QString(30, QChar(0x5BBD)); // 宽
    // The thirty-letter text fills the product fields, and the twenty-letter text fills the
    // partner, user and activity names.
    const QString twenty = QString(20, QChar(0x5BBD));
    // The long texts go in as bound values, one placeholder each, in the order of the list.
    Sql::exec("INSERT INTO KhGHS(Peocode, Peotype) VALUES(?, '1'), (?, '2'), (?, '3')", {twenty, twenty, twenty});
    Sql::exec("INSERT INTO userinfo(userId, userName) VALUES(?, ?)", {twenty, twenty});
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, 已付金额, 欠款金额, 供货商, 入库人, 入库日期, 备注) "
              "VALUES(?, ?, ?, ?, 1, 1, 1, 1, 0, ?, ?, '2026-03-02', '')",
              {thirty, thirty, thirty, thirty, twenty, twenty});
    Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 出库单价, 合计, 已付金额, 欠款金额, 客户, 出库人, 出库日期, 备注) "
              "VALUES(?, ?, ?, ?, 1, 1, 1, 1, 0, ?, ?, '2026-03-03', '')",
              {thirty, thirty, thirty, thirty, twenty, twenty});
    Sql::exec("INSERT INTO hdmc(活动名称, 活动类型) VALUES(?, ?)", {twenty, twenty});
}

// One view of the program: a command of the main window, then the buttons
// (object names or captions) that open the page's panels.
struct View {
    // The test row's name, also used for the screenshot's file name.
    const char *name;
    // A pointer to the QAction member of the main window's form, triggered to open the view.
    QAction *Ui::MainWindow::*action;
    // Each entry is clicked in turn, matched against a visible button's object name or its text,
    // so a later name may be a choice that an earlier click shows.
    QStringList opens;
    bool clickFirstRow = false; // a click on the list's first row fills the entry fields
};

// An entry with an empty list opens only the page; clickFirstRow entries need a list that
// insertShop gives at least one row.
const View kViews[] = {
    {"purchase", &Ui::MainWindow::purchaseAction, {}},
    {"purchase query", &Ui::MainWindow::purchaseAction, {"searchButton"}},
    {"purchase query, range", &Ui::MainWindow::purchaseAction, {"searchButton", "按时间段查询"}},
    {"purchase return", &Ui::MainWindow::purchaseReturnAction, {"searchButton"}},
    {"purchase return, row clicked", &Ui::MainWindow::purchaseReturnAction, {}, true},
    {"purchase, row clicked", &Ui::MainWindow::purchaseAction, {}, true},
    {"sales", &Ui::MainWindow::salesAction, {}},
    {"sales query", &Ui::MainWindow::salesAction, {"searchButton"}},
    {"sales query, month", &Ui::MainWindow::salesAction, {"searchButton", "按月查询"}},
    {"customer return", &Ui::MainWindow::customerReturnAction, {"searchButton"}},
    {"customer return, row clicked", &Ui::MainWindow::customerReturnAction, {}, true},
    {"sales, row clicked", &Ui::MainWindow::salesAction, {}, true},
    {"income, row clicked", &Ui::MainWindow::incomeAction, {}, true},
    {"customers, row clicked", &Ui::MainWindow::customersAction, {}, true},
    {"stock", &Ui::MainWindow::stockAction, {}},
    {"stock query", &Ui::MainWindow::stockAction, {"searchButton"}},
    {"stock query, range", &Ui::MainWindow::stockAction, {"searchButton", "按时间段查询"}},
    {"product profit", &Ui::MainWindow::productProfitAction, {"searchButton"}},
    {"customer profit", &Ui::MainWindow::customerProfitAction, {}},
    {"customer profit query", &Ui::MainWindow::customerProfitAction, {"查询(F5)"}},
    {"customer profit query, range", &Ui::MainWindow::customerProfitAction, {"查询(F5)", "按时间段查询"}},
    {"employee profit", &Ui::MainWindow::employeeProfitAction, {}},
    {"employee profit query", &Ui::MainWindow::employeeProfitAction, {"查询(F5)"}},
    {"income", &Ui::MainWindow::incomeAction, {}},
    {"income query", &Ui::MainWindow::incomeAction, {"openSearchButton"}},
    {"income query by item, range", &Ui::MainWindow::incomeAction, {"openSearchButton", "查询具体活动名称", "按时间段查询"}},
    {"income query by item kind, year", &Ui::MainWindow::incomeAction, {"openSearchButton", "查询具体活动类别", "按年查询"}},
    {"month sales", &Ui::MainWindow::monthSalesAction, {}},
    {"day sales", &Ui::MainWindow::daySalesAction, {}},
    {"employee sales", &Ui::MainWindow::employeeSalesAction, {}},
    {"customer sales", &Ui::MainWindow::customerSalesAction, {}},
    {"customers", &Ui::MainWindow::customersAction, {}},
    {"customers query", &Ui::MainWindow::customersAction, {"openSearchButton"}},
    {"suppliers query", &Ui::MainWindow::suppliersAction, {"openSearchButton"}},
    {"other partners query", &Ui::MainWindow::otherPartnersAction, {"openSearchButton"}},
    {"users", &Ui::MainWindow::usersAction, {}},
    {"users entry", &Ui::MainWindow::usersAction, {"addButton"}},
    {"customer debts", &Ui::MainWindow::customerDebtsAction, {}},
    {"customer debts query", &Ui::MainWindow::customerDebtsAction, {"openDebtSearchButton"}},
    {"customer debts query, range", &Ui::MainWindow::customerDebtsAction, {"openDebtSearchButton", "按时间段查询"}},
    {"supplier debts", &Ui::MainWindow::supplierDebtsAction, {}},
    {"commission", &Ui::MainWindow::commissionAction, {}},
    {"commission, range", &Ui::MainWindow::commissionAction, {"按时间段提成"}},
    {"group SMS", &Ui::MainWindow::groupSmsAction, {}},
};

// Turns a view's name into a file name: "purchase query, range" gives "purchase-query,-range".
QString fileName(QString name)
{
    return name.replace(QLatin1Char(' '), QLatin1Char('-'));
}

}

// Every page fits the screen the program runs on: with the main window filling
// a 1024x768 screen, every shown and enabled control lies on the screen, whole
// and apart from the others.
class TestScreenFit : public QObject
{
    Q_OBJECT
private slots:
    // Checks the window at the size it takes by itself, with no geometry set by the test.
    void mainWindowOpensOnTheScreen();
    void everyViewFits_data();
    void everyViewFits();
};

// Laid out for a wider screen, the main window opens whole on this one.
void TestScreenFit::mainWindowOpensOnTheScreen()
{
    // The database is left empty, so the check runs on empty lists and boxes.
    TestDatabase db;
    RecordingMessages messages;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    MainWindow window(QStringLiteral("超级用户"));
    window.timer()->stop();
    QVERIFY(showActive(&window));
    // The frame geometry counts the window's title bar and border, not only its contents.
    QVERIFY(screen.contains(window.frameGeometry()));
    QVERIFY(screenFaults(&window, screen).isEmpty());
}

// Gives one data row per kViews entry, named by the entry and carrying its index.
void TestScreenFit::everyViewFits_data()
{
    QTest::addColumn<int>("view");
    for (int i = 0; i < int(std::size(kViews)); ++i)
        QTest::newRow(kViews[i].name) << i;
}

void TestScreenFit::everyViewFits()
{
    QFETCH(int, view);
    const View &v = kViews[view];
    TestDatabase db;
    RecordingMessages messages;
    // The fixed clock keeps the day the pages see the same on every run.
    FixedClock clock(QDate(2026, 3, 5));
    Clock::install(&clock);
    // The rows are inserted after TestDatabase is made, and before the window reads them.
    insertShop();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        MainWindow window(QStringLiteral("超级用户"));
        window.timer()->stop();
        // Unlike mainWindowOpensOnTheScreen, here the window is set to fill the whole available
        // area.
        window.setGeometry(screen);
        QVERIFY(showActive(&window));
        (window.form().*v.action)->trigger();
        // A window of its own (the debt statistics) or the main window's page.
        QWidget *shown = &window;
        // The last visible top-level window other than the main one wins. Menus are skipped, so a
        // shown menu is not taken for the view's window.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &window && w->isVisible() && !w->inherits("QMenu"))
                shown = w;
        // In the main window only the active page is searched for buttons and lists.
        QWidget *inside = shown == &window ? window.activePage() : shown;
        for (const QString &name : v.opens) {
            QAbstractButton *button = nullptr;
            // When several visible buttons match, the last one found is clicked.
            for (QAbstractButton *b : inside->findChildren<QAbstractButton *>())
                if (b->isVisible() && (b->objectName() == name || b->text() == name))
                    button = b;
            QVERIFY2(button, qPrintable(name));
            button->click();
        }
        if (v.clickFirstRow) {
            DataGrid *grid = nullptr;
            // The first visible grid found is taken; later ones are ignored.
            for (DataGrid *g : inside->findChildren<DataGrid *>())
                if (g->isVisible() && !grid)
                    grid = g;
            QVERIFY(grid && grid->rowCount() > 0);
            QTableView *view = grid->view();
            // visualRect gives the cell's place in viewport coordinates, so the click lands in the
            // centre of row 0, column 1.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 1)).center());
        }
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        // The short wait lets pending layout and paint events run before the picture and the
        // measurements.
        QTest::qWait(50);
        saveScreenshot(QStringLiteral("%1x%2-%3").arg(screen.width()).arg(screen.height()).arg(fileName(QString::fromLatin1(v.name))));
        // A frame that is intersected with the screen stays unchanged only when it lies wholly
        // inside it.
        QCOMPARE(shown->frameGeometry().intersected(screen), shown->frameGeometry());
        const QStringList faults = screenFaults(shown, screen);
        // On failure the message lists every fault, one per line.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // A window of its own is closed here; the main window is destroyed at the end of the inner
        // scope.
        if (shown != &window)
            shown->close();
    }
    // The clock is removed only after the window is gone, so the window never runs without it.
    Clock::install(nullptr);
}

// A static registration adds this class to the list that main runs.
REGISTER_ON_SCREEN_TEST(TestScreenFit)
#include "tst_screen_fit.moc"
