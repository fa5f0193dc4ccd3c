#include "Clock.h"
#include "DataGrid.h"
#include "PeriodSelector.h"
#include "RecordingMessages.h"
#include "SettingsFile.h"
#include "Sql.h"
#include "StockProfitPage.h"
#include "StockQueryPanel.h"
#include "MainWindow.h"
#include "TestDatabase.h"
#include "ui_StockProfitPage.h"
#include "ui_StockQueryPanel.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

void buy(const QString &code, double qty, double total, const QString &date)
{
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 合计, 入库日期, 供货商) "
              "VALUES('类', ?, '', ?, ?, ?, ?, '')",
              {"名" + code, code, qty, total, date});
}

void sell(const QString &code, double qty, double total, const QString &date, const QString &customer = "散客")
{
    Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计, 出库日期, 客户, 出库人) "
              "VALUES('类', ?, '', ?, ?, ?, ?, ?, '超级用户')",
              {"名" + code, code, qty, total, date, customer});
}

StockProfitPage *pageOf(MainWindow &w)
{
    return w.findChild<StockProfitPage *>();
}

// The codes whose cells in the given field are drawn red.
QStringList redCodes(DataGrid *grid, const QString &field)
{
    QStringList codes;
    const int column = grid->columnOf(field);
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QVariant colour = grid->model()->data(grid->model()->index(row, column), Qt::ForegroundRole);
        if (colour.isValid() && colour.value<QColor>() == QColor(Qt::red))
            codes << grid->value(row, "商品编码").toString();
    }
    return codes;
}

QStringList visibleFields(DataGrid *grid)
{
    QStringList fields;
    for (const GridColumn &c : grid->columns())
        if (c.visible)
            fields << c.field;
    return fields;
}

}

class TestStockPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newDatabaseListsNothing();
    void alarmRedRows();
    void alarmQuantityReadOncePerRun();
    void unreadableStoredQuantityCountsAsOne();
    void alarmQuantityEntry_data();
    void alarmQuantityEntry();
    void firstChoiceStoredOnAFreshInstall();
    void viewsAndSalesCostColumns();
    void titlesCarryPersonAndPeriod();
    void badMonthRunsNothing();
    void rightsRefused();
    void profitKeysOnlyInProfitView();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
    FixedClock m_clock{QDate(2026, 8, 15)};
};

void TestStockPage::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isOpen());
    m_messages = std::make_unique<RecordingMessages>();
    Clock::install(&m_clock);
}

void TestStockPage::cleanup()
{
    Clock::install(nullptr);
    m_messages.reset();
    m_db.reset();
}

void TestStockPage::newDatabaseListsNothing()
{
    MainWindow w("超级用户");
    w.form().stockAction->trigger();
    StockProfitPage *page = pageOf(w);
    QCOMPARE(w.activePage(), w.form().stockTab);
    QVERIFY(page->stockView());
    QCOMPARE(page->grid()->rowCount(), 0);
    QCOMPARE(page->grid()->footerText(0), QString());
    QCOMPARE(int(page->panel()->period()->kind()), int(PeriodKind::Month));
    QVERIFY(!page->allProductsRun());
    QVERIFY(m_messages->entries().isEmpty());
}

void TestStockPage::alarmRedRows()
{
    buy("A", 1, 1, "2026-08-01");
    sell("A", 0.5, 1, "2026-08-02"); // stock 0.5
    buy("B", 1, 1, "2026-08-01");    // stock 1: equal to the quantity, not red
    buy("C", 5, 5, "2026-08-01");
    MainWindow w("超级用户");
    w.form().stockAction->trigger();
    StockProfitPage *page = pageOf(w);
    DataGrid *g = page->grid();
    QCOMPARE(g->rowCount(), 3);
    QCOMPARE(g->footerText(0), QString("合计"));
    for (const char *field : {"商品大类", "商品名称", "商品规格", "商品编码", "当前库存数", "库存数"})
        QCOMPARE(redCodes(g, field), QStringList{"A"});
    QCOMPARE(redCodes(g, "累计进货数量"), QStringList{});

    page->form().alarmBeforeEdit->setText("6");
    QCOMPARE(redCodes(g, "商品编码"), (QStringList{"A", "B", "C"}));
    QCOMPARE(w.settingsFile().readString("Sys", "kcsl"), QString("6"));

    page->form().alarmCheck->click(); // alarm off
    QVERIFY(!page->form().alarmPanel->isEnabled());
    QCOMPARE(redCodes(g, "商品编码"), QStringList{});
    QVERIFY(!w.settingsFile().readBool("Sys", "kcbj", true));
    // The next run keeps it off.
    page->openMonthTotals();
    QVERIFY(!page->form().alarmCheck->isChecked());
    QCOMPARE(redCodes(g, "商品编码"), QStringList{});
}

void TestStockPage::alarmQuantityReadOncePerRun()
{
    buy("A", 3, 3, "2026-08-01");
    MainWindow w("超级用户");
    w.form().stockAction->trigger();
    StockProfitPage *page = pageOf(w);
    QCOMPARE(redCodes(page->grid(), "商品编码"), QStringList{});
    // Another window writes the file: the rows keep the quantity of their run.
    SettingsFile("" + w.settingsFile().path()).writeString("Sys", "kcsl", "10");
    QCOMPARE(redCodes(page->grid(), "商品编码"), QStringList{});
    page->openMonthTotals();
    QCOMPARE(page->alarmQuantity(), 10.0);
    QCOMPARE(redCodes(page->grid(), "商品编码"), QStringList{"A"});
}

void TestStockPage::unreadableStoredQuantityCountsAsOne()
{
    buy("A", 0.5, 1, "2026-08-01");
    buy("B", 2, 1, "2026-08-01");
    SettingsFile settings;
    settings.writeString("Sys", "kcsl", "abc");
    MainWindow w("超级用户");
    w.form().stockAction->trigger();
    StockProfitPage *page = pageOf(w);
    QCOMPARE(page->alarmQuantity(), 1.0);
    QCOMPARE(redCodes(page->grid(), "商品编码"), QStringList{"A"});
    QCOMPARE(page->form().alarmBeforeEdit->text(), QString("1"));
    QVERIFY(m_messages->entries().isEmpty());
}

void TestStockPage::alarmQuantityEntry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("number") << "2.5" << "2.5" << "";
    QTest::newRow("blanks trimmed") << " 3 " << "3" << "";
    QTest::newRow("lone point") << "." << "0" << "";
    QTest::newRow("two points") << "1.2.3" << "7" << "库存报警数量输入有误,应为数字！";
    QTest::newRow("letters") << "x" << "7" << "库存报警数量输入有误,应为数字！";
}

void TestStockPage::alarmQuantityEntry()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    SettingsFile().writeString("Sys", "kcsl", "7");
    MainWindow w("超级用户");
    w.form().stockAction->trigger();
    StockProfitPage *page = pageOf(w);
    page->form().alarmBeforeEdit->setText(typed);
    QCOMPARE(w.settingsFile().readString("Sys", "kcsl"), stored);
    QCOMPARE(m_messages->last(), message);
    if (!message.isEmpty())
        QCOMPARE(m_messages->entries().last().caption, QString("提示"));
    // Left empty: it shows 1 again, which is stored.
    page->form().alarmBeforeEdit->clear();
    QCOMPARE(w.settingsFile().readString("Sys", "kcsl"), stored);
    page->alarmBeforeEditLeft();
    QCOMPARE(page->form().alarmBeforeEdit->text(), QString("1"));
    QCOMPARE(w.settingsFile().readString("Sys", "kcsl"), QString("1"));
}

void TestStockPage::firstChoiceStoredOnAFreshInstall()
{
    MainWindow w("超级用户");
    StockProfitPage *page = pageOf(w);
    QVERIFY(!QFile::exists(w.settingsFile().path()));
    page->form().salesCostCheck->click(); // ticked: the user's choice, not the default
    QVERIFY(w.settingsFile().readBool("Sys", "XSCB", false));
}

void TestStockPage::viewsAndSalesCostColumns()
{
    buy("A", 10, 30, "2026-08-01");
    sell("A", 10, 40.2, "2026-08-02");
    buy("B", 8, 40, "2026-08-01");
    sell("B", 4, 17.78, "2026-08-03");
    buy("C", 2, 10, "2026-08-01");
    sell("C", 2, 10, "2026-08-03");
    buy("D", 1, 1, "2026-08-01");
    MainWindow w("超级用户");
    StockProfitPage *page = pageOf(w);
    DataGrid *g = page->grid();

    w.form().stockAction->trigger();
    QCOMPARE(page->form().stockGroup->title(), QString("库存查看"));
    QCOMPARE(visibleFields(g), (QStringList{"商品大类", "商品名称", "商品规格", "商品编码", "累计进货数量", "进货数量",
                                            "累计出货数量", "出货数量", "当前库存数", "库存数"}));
    QVERIFY(page->form().productProfitButton->isHidden());
    QVERIFY(page->form().salesCostCheck->isHidden());

    w.form().productProfitAction->trigger();
    QVERIFY(!page->stockView());
    QCOMPARE(page->form().stockGroup->title(), QString("商品利润"));
    QStringList profit = {"商品大类", "商品名称", "商品规格", "商品编码", "累计进货数量", "进货数量", "累计进货金额",
                          "进货金额", "累计出货数量", "出货数量", "累计出货金额", "出货金额", "累计利润", "利润",
                          "利润率", "当前库存数", "库存数", "当前库存金额", "库存金额"};
    QCOMPARE(visibleFields(g), profit);
    QCOMPARE(g->columns().at(g->columnOf("利润")).displayFormat, QString("#0.##"));

    page->form().salesCostCheck->click();
    QVERIFY(w.settingsFile().readBool("Sys", "XSCB"));
    profit.insert(12, "累计销售成本");
    profit.insert(13, "销售成本");
    QCOMPARE(visibleFields(g), profit);
    page->openMonthTotals(); // the next run keeps them
    QCOMPARE(visibleFields(g), profit);

    // The rate sorts by its number, not by its text.
    g->titleClick(g->columnOf("利润率"));
    QStringList rates;
    for (int i = 0; i < g->rowCount(); ++i)
        rates << g->value(i, "利润率").toString();
    QCOMPARE(rates, (QStringList{"", "-12.5%", " 0%", " 25.4%"}));
}

void TestStockPage::titlesCarryPersonAndPeriod()
{
    buy("A", 10, 30, "2026-08-01");
    sell("A", 2, 10, "2026-08-02", "张三");
    MainWindow w("超级用户");
    StockProfitPage *page = pageOf(w);
    w.form().productProfitAction->trigger();
    page->runSearch();
    Ui::StockQueryPanel &p = page->panel()->form();
    QVERIFY(page->panel()->isVisibleTo(page));
    QCOMPARE(p.customerBox->count(), 1); // the one customer who bought
    p.customerBox->setEditText(" 张三 ");
    page->panel()->period()->monthOrYearCombo()->setEditText("8");
    page->runPanelSearch();
    QVERIFY(!page->panel()->isVisibleTo(page));
    DataGrid *g = page->grid();
    QCOMPARE(g->rowCount(), 1);
    QCOMPARE(page->personCaption(), QString("张三"));
    QCOMPARE(g->columns().at(g->columnOf("出货数量")).title, QString("销售统计|张三8月出货数"));
    QCOMPARE(g->columns().at(g->columnOf("出货金额")).title, QString("销售统计|张三8月出货金额"));
    QCOMPARE(g->columns().at(g->columnOf("利润")).title, QString("利润统计|张三8月利润"));
    QCOMPARE(g->columns().at(g->columnOf("销售成本")).title, QString("销售成本统计|张三8月销售成本"));
    QCOMPARE(g->columns().at(g->columnOf("库存数")).title, QString("库存统计|8月库存数"));

    page->runSearch();
    page->panel()->period()->setKind(PeriodKind::Day);
    page->panel()->period()->dayEdit()->setDate(QDate(2026, 8, 2));
    page->runPanelSearch();
    QCOMPARE(page->periodCaption(), QString("8月2日"));
    QCOMPARE(g->columns().at(g->columnOf("进货数量")).title, QString("进货统计|8月2日进货数"));
    // The shortcuts drop the person from the titles.
    page->openYearTotals();
    QCOMPARE(page->personCaption(), QString());
    QCOMPARE(g->columns().at(g->columnOf("出货数量")).title, QString("销售统计|2026年出货数"));
}

void TestStockPage::badMonthRunsNothing()
{
    buy("A", 1, 1, "2026-08-01");
    MainWindow w("超级用户");
    StockProfitPage *page = pageOf(w);
    w.form().stockAction->trigger();
    QCOMPARE(page->grid()->rowCount(), 1);
    page->runSearch();
    page->panel()->period()->monthOrYearCombo()->setEditText("八月");
    buy("B", 1, 1, "2026-08-01");
    page->runPanelSearch();
    QCOMPARE(m_messages->last(), QString("月份输入有误,应为1到12的数字！"));
    QCOMPARE(page->grid()->rowCount(), 1);
    QVERIFY(page->panel()->isVisibleTo(page));
}

void TestStockPage::rightsRefused()
{
    Sql::exec("INSERT INTO userinfo(userId, userPass, userName, kcright, splrright) VALUES('u', '', '用户', 0, 1)");
    MainWindow w("u");
    w.form().stockAction->trigger();
    QCOMPARE(m_messages->last(), QString("对不起，您无此权限"));
    QCOMPARE(w.activePage(), nullptr);
    w.form().productProfitAction->trigger();
    QCOMPARE(w.activePage(), w.form().stockTab);
    QVERIFY(!pageOf(w)->stockView());
}

void TestStockPage::profitKeysOnlyInProfitView()
{
    MainWindow w("超级用户");
    StockProfitPage *page = pageOf(w);
    QSignalSpy customerProfit(w.form().customerProfitAction, &QAction::triggered);
    QSignalSpy employeeProfit(w.form().employeeProfitAction, &QAction::triggered);
    QSignalSpy commission(w.form().commissionAction, &QAction::triggered);
    w.form().stockAction->trigger();
    QTest::keyClick(page->form().searchButton, Qt::Key_F3);
    QTest::keyClick(page->form().searchButton, Qt::Key_F4);
    QCOMPARE(customerProfit.size() + employeeProfit.size(), 0);
    QTest::keyClick(page->form().alarmBeforeEdit, Qt::Key_F10);
    QCOMPARE(commission.size(), 1);

    w.form().productProfitAction->trigger();
    QTest::keyClick(page->form().searchButton, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(customerProfit.size(), 1);
    QTest::keyClick(page->form().searchButton, Qt::Key_F4);
    QCOMPARE(employeeProfit.size(), 1);

    // F5 opens the panel; inside it Esc closes it.
    QTest::keyClick(page->form().searchButton, Qt::Key_F5);
    QVERIFY(page->panel()->isVisibleTo(page));
    QTest::keyClick(page->panel()->form().customerBox, Qt::Key_Escape);
    QVERIFY(!page->panel()->isVisibleTo(page));
    // F6 runs the year shortcut.
    QTest::keyClick(page->form().yearTotalsButton, Qt::Key_F6);
    QCOMPARE(int(page->panel()->period()->kind()), int(PeriodKind::Year));
}

QTEST_MAIN(TestStockPage)
#include "tst_stock_page.moc"
