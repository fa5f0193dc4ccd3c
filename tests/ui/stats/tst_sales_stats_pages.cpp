/*
 * Drives the four sales statistics pages through MainWindow as a user would. Sales rows are
 * inserted into a fresh TestDatabase, a page is opened by triggering its action, and then its
 * grid, footer, combo boxes and SeriesChart series are checked. init installs a FixedClock on
 * 2026-08-15, which is why the pages open on year 2026 and month 8. It also installs a
 * RecordingMessages that collects the message boxes shown. Display choices round-trip through
 * SettingsFile keys, which are written when a page is left.
 */
#include "CalendarSalesView.h"
#include "Clock.h"
#include "DaySalesPage.h"
#include "DataGrid.h"
#include "MonthSalesPage.h"
#include "PersonSalesPages.h"
#include "PersonSalesView.h"
#include "RecordingMessages.h"
#include "SeriesChart.h"
#include "SettingsFile.h"
#include "Sql.h"
#include "MainWindow.h"
#include "TestDatabase.h"
#include "ui_CustomerSalesPage.h"
#include "ui_DaySalesPage.h"
#include "ui_EmployeeSalesPage.h"
#include "ui_MonthSalesPage.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QtTest>

// The four sales statistics pages as the user reaches them, with their grids
// and charts.
namespace {

// Inserts one outgoing row with fixed goods fields; only quantity, total, date, customer and
// operator vary. A negative quantity and total count under 销售退货金额, as the monthly checks show.
void sale(double qty, double total, const QString &date, const QString &customer = "散客",
          const QString &operatorName = "张三")
{
    Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计, 出库日期, 客户, 出库人) "
              "VALUES('类', '名', '', 'A', ?, ?, ?, ?, ?)",
              {qty, total, date, customer, operatorName});
}

// Finds the page of that type among the window's children; it yields null if none exists, so
// callers trigger the page's action first.
template <typename Page> Page *pageOf(MainWindow &w)
{
    return w.findChild<Page *>();
}

// Returns the indices of the active series in ascending order, which is the form the checks
// compare against.
QList<int> activeSeries(const SeriesChart &chart)
{
    QList<int> active;
    for (int i = 0; i < chart.seriesCount(); ++i)
        if (chart.isActive(i))
            active << i;
    return active;
}

QStringList labels(const SeriesChart::Series &s)
{
    QStringList out;
    for (const SeriesChart::Point &p : s.points)
        out << p.label;
    return out;
}

QList<double> values(const SeriesChart::Series &s)
{
    QList<double> out;
    for (const SeriesChart::Point &p : s.points)
        out << p.value;
    return out;
}

QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Types a text into an editable combo box and confirms it with Enter.
void typeAndEnter(QComboBox *box, const QString &text)
{
    // Selecting all first makes the typed text replace the box's current text instead of being
    // appended to it.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
}

}

class TestSalesStatsPages : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void monthlyGridFooterAndChart();
    void monthlyYearTypedAndRefused();
    void figuresAddUpExactly();
    void storedDisplayChoice_data();
    void storedDisplayChoice();
    void clickedDisplayChoice();
    void leavingStoresTheChoice();
    void dailyPage();
    void leavingRunsNothing();
    void employeePage();
    void customerPage();
    void emptyTableShowsNothing();
    void commandsNeedTheRight();
    void sideButtonsOpenPages();
    void chartDrawsActiveSeries();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
    // The fixed date sets the default year 2026 and month 8 on every page.
    FixedClock m_clock{QDate(2026, 8, 15)};
};

void TestSalesStatsPages::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isOpen());
    m_messages = std::make_unique<RecordingMessages>();
    Clock::install(&m_clock);
}

void TestSalesStatsPages::cleanup()
{
    // Undoes init, removing the clock before releasing the message sink and the database.
    Clock::install(nullptr);
    m_messages.reset();
    m_db.reset();
}

void TestSalesStatsPages::monthlyGridFooterAndChart()
{
    // March has 100 + 20.5 sold and May a return of -30, so the 2026 actual footer is 120.5 - 30 =
    // 90.5; the 2024 sale belongs to another year.
    sale(1, 100, "2026-03-05");
    sale(1, 20.5, "2026-03-06");
    sale(-1, -30, "2026-05-01");
    sale(1, 7, "2024-01-01");
    // Purchase years are not offered.
    Sql::exec("INSERT INTO yprk(商品编码, 入库数量, 合计, 入库日期) VALUES('A', 1, 1, '2020-01-01')");
    MainWindow w("超级用户");
    w.form().monthSalesAction->trigger();
    QCOMPARE(w.activePage(), w.form().monthSalesTab);
    Ui::MonthSalesPage &f = pageOf<MonthSalesPage>(w)->form();

    QCOMPARE(f.yearBox->currentText(), QString("2026"));
    // Only years with sales are listed, ascending, so the purchase row's 2020 is left out.
    QCOMPARE(items(f.yearBox), (QStringList{"2024", "2026"}));

    DataGrid *g = f.salesGrid;
    QCOMPARE(g->rowCount(), 12);
    QCOMPARE(g->footerText(0), QString("合计"));
    QCOMPARE(g->footerText(g->columnOf("实际销售金额")).toDouble(), 90.5);
    QCOMPARE(g->footerText(g->columnOf("销售出货金额")).toDouble(), 120.5);
    QCOMPARE(g->footerText(g->columnOf("销售退货金额")).toDouble(), -30.0);

    SeriesChart *c = f.salesChart;
    QCOMPARE(c->title(), QString("2026年各月销售额统计"));
    QCOMPARE(c->seriesCount(), 6);
    const QStringList months = {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"};
    // Series 0 to 2 are bars and 3 to 5 are the same three amounts as lines, each covering all
    // twelve months, with months without sales holding 0.
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(labels(c->series(i)), months);
        QCOMPARE(c->series(i).kind, i < 3 ? SeriesChart::Kind::Bar : SeriesChart::Kind::Line);
    }
    const QList<double> actual = {0, 0, 120.5, 0, -30, 0, 0, 0, 0, 0, 0, 0};
    const QList<double> sold = {0, 0, 120.5, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const QList<double> returned = {0, 0, 0, 0, -30, 0, 0, 0, 0, 0, 0, 0};
    QCOMPARE(values(c->series(0)), actual);
    QCOMPARE(values(c->series(1)), sold);
    QCOMPARE(values(c->series(2)), returned);
    QCOMPARE(values(c->series(3)), actual);
    QCOMPARE(values(c->series(5)), returned);
    QCOMPARE(c->series(0).title, QString("实际销售金额"));
    QCOMPARE(c->series(5).title, QString("销售退货金额"));
    // With no stored choice, only the first bar series is active.
    QCOMPARE(activeSeries(*c), QList<int>{0});
    QVERIFY(m_messages->entries().isEmpty());

    // Another year picked from the list.
    f.yearBox->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
    // emitted here to run the reload.
    emit f.yearBox->activated(0);
    QCOMPARE(c->title(), QString("2024年各月销售额统计"));
    QCOMPARE(values(c->series(0)).first(), 7.0);
    QCOMPARE(g->footerText(g->columnOf("实际销售金额")).toDouble(), 7.0);
}

// 实际销售金额 is sales plus returns added exactly: in doubles these months came
// to -437.10000000000014 and -294.4799999999959. The cell holds the double
// nearest the figure (what the export writes), the page and footer show it as
// the shop reads it.
void TestSalesStatsPages::figuresAddUpExactly()
{
    // March gives 1234.56 - 1671.66 = -437.1 and April gives 99999.52 - 100294 = -294.48, so the
    // footer reads -731.58.
    sale(1, 1234.56, "2026-03-05");
    sale(-1, -1671.66, "2026-03-09");
    sale(1, 99999.52, "2026-04-01");
    sale(-1, -100294, "2026-04-30");
    MainWindow w("超级用户");
    w.form().monthSalesAction->trigger();
    DataGrid *g = pageOf<MonthSalesPage>(w)->form().salesGrid;
    const int actual = g->columnOf("实际销售金额");
    // Bit for bit: QCOMPARE compares doubles fuzzily.
    const auto bits = [](const QVariant &v) { return QString::number(v.toDouble(), 'g', 17); };
    // source() holds the stored double, compared to 17 digits, while the model's display role
    // gives the text shown on the page.
    QCOMPARE(bits(g->source()->value(2, actual)), bits(-437.1));
    QCOMPARE(bits(g->source()->value(3, actual)), bits(-294.48));
    QCOMPARE(g->model()->data(g->model()->index(2, actual), Qt::DisplayRole).toString(), QString("-437.1"));
    QCOMPARE(g->model()->data(g->model()->index(3, actual), Qt::DisplayRole).toString(), QString("-294.48"));
    QCOMPARE(g->footerText(actual), QString("-731.58"));
    QCOMPARE(bits(values(pageOf<MonthSalesPage>(w)->form().salesChart->series(0)).at(2)), bits(-437.1));

    // The daily page adds its days the same way.
    sale(1, 99999.52, "2026-08-03");
    sale(-1, -100294, "2026-08-03");
    w.form().daySalesAction->trigger();
    DataGrid *days = pageOf<DaySalesPage>(w)->form().salesGrid;
    QCOMPARE(bits(days->source()->value(2, days->columnOf("实际销售金额"))), bits(-294.48));
}

void TestSalesStatsPages::monthlyYearTypedAndRefused()
{
    sale(1, 100, "2026-03-05");
    sale(1, 5, "2025-03-05");
    MainWindow w("超级用户");
    w.form().monthSalesAction->trigger();
    Ui::MonthSalesPage &f = pageOf<MonthSalesPage>(w)->form();

    typeAndEnter(f.yearBox, "2025");
    QCOMPARE(f.salesChart->title(), QString("2025年各月销售额统计"));
    QCOMPARE(f.salesGrid->value(2, "销售出货金额").toDouble(), 5.0);

    // A year that is no year is refused once; the last result stays.
    typeAndEnter(f.yearBox, "20x5");
    QCOMPARE(m_messages->entries().size(), 1);
    QCOMPARE(m_messages->entries().first().caption, QString("提示"));
    QCOMPARE(f.salesChart->title(), QString("2025年各月销售额统计"));
    QCOMPARE(f.salesGrid->rowCount(), 12);
    QCOMPARE(f.salesGrid->value(2, "销售出货金额").toDouble(), 5.0);
}

void TestSalesStatsPages::storedDisplayChoice_data()
{
    QTest::addColumn<QString>("stored"); // mode and three boxes; "" stores nothing
    QTest::addColumn<bool>("lines");
    QTest::addColumn<QList<bool>>("boxes");
    QTest::addColumn<QList<int>>("active");
    QTest::newRow("defaults") << "" << false << QList<bool>{true, false, false} << QList<int>{0};
    // Lines with the first and third amounts ticked map to line series 3 and 5; bars use 0 to 2.
    QTest::newRow("lines of the first and third") << "1 1 0 1" << true << QList<bool>{true, false, true}
                                                   << QList<int>{3, 5};
    QTest::newRow("bars of the second and third") << "0 0 1 1" << false << QList<bool>{false, true, true}
                                                   << QList<int>{1, 2};
    QTest::newRow("none ticked ticks the first") << "1 0 0 0" << true << QList<bool>{true, false, false}
                                                  << QList<int>{3};
}

void TestSalesStatsPages::storedDisplayChoice()
{
    QFETCH(QString, stored);
    QFETCH(bool, lines);
    QFETCH(QList<bool>, boxes);
    QFETCH(QList<int>, active);
    sale(1, 100, "2026-03-05");
    // The same values go under the plain keys and the DAY-prefixed keys, so both pages should read
    // matching choices.
    for (const QString &prefix : {QString(), QString("DAY")}) {
        SettingsFile settings;
        if (!stored.isEmpty()) {
            const QStringList v = stored.split(' ');
            settings.writeInt("Sys", prefix + "XSFS", v[0].toInt());
            for (int k = 0; k < 3; ++k)
                settings.writeBool("Sys", prefix + "XSNR" + QString::number(k + 1), v[k + 1] == "1");
        }
    }
    MainWindow w("超级用户");
    w.form().monthSalesAction->trigger();
    Ui::MonthSalesPage &m = pageOf<MonthSalesPage>(w)->form();
    QCOMPARE(m.lineOption->isChecked(), lines);
    QCOMPARE((QList<bool>{m.netSalesCheck->isChecked(), m.salesCheck->isChecked(), m.returnsCheck->isChecked()}), boxes);
    QCOMPARE(activeSeries(*m.salesChart), active);

    w.form().daySalesAction->trigger();
    Ui::DaySalesPage &d = pageOf<DaySalesPage>(w)->form();
    QCOMPARE(d.lineOption->isChecked(), lines);
    QCOMPARE((QList<bool>{d.netSalesCheck->isChecked(), d.salesCheck->isChecked(), d.returnsCheck->isChecked()}), boxes);
    QCOMPARE(activeSeries(*d.salesChart), active);
}

void TestSalesStatsPages::clickedDisplayChoice()
{
    sale(1, 100, "2026-03-05");
    MainWindow w("超级用户");
    w.form().monthSalesAction->trigger();
    Ui::MonthSalesPage &f = pageOf<MonthSalesPage>(w)->form();
    // Lines with only the first amount ticked give series 3; ticking returns adds series 5.
    f.lineOption->click();
    QCOMPARE(activeSeries(*f.salesChart), QList<int>{3});
    f.returnsCheck->click();
    QCOMPARE(activeSeries(*f.salesChart), (QList<int>{3, 5}));
    f.netSalesCheck->click();
    f.returnsCheck->click();
    QCOMPARE(activeSeries(*f.salesChart), QList<int>{}); // emptied on the page itself
    // Back to bars with only the second amount ticked gives series 1.
    f.barsOption->click();
    f.salesCheck->click();
    QCOMPARE(activeSeries(*f.salesChart), QList<int>{1});
}

void TestSalesStatsPages::leavingStoresTheChoice()
{
    MainWindow w("超级用户");
    SettingsFile &settings = w.settingsFile();
    // Removing the file makes every key absent, so any key found after leaving was written on
    // leaving.
    QFile::remove(settings.path());
    w.form().monthSalesAction->trigger();
    Ui::MonthSalesPage &f = pageOf<MonthSalesPage>(w)->form();
    w.form().employeeSalesAction->trigger(); // left with the defaults and no settings file: all four keys
    for (const char *key : {"XSFS", "XSNR1", "XSNR2", "XSNR3"})
        QVERIFY2(settings.hasKey("Sys", key), key);
    QVERIFY(!settings.hasKey("Sys", "DAYXSFS"));

    // Unchanged choices write nothing.
    settings.writeString("Sys", "XSNR2", "");
    settings.writeString("Sys", "XSFS", "");
    w.form().monthSalesAction->trigger();
    w.form().employeeSalesAction->trigger();
    QCOMPARE(settings.readString("Sys", "XSFS"), QString());
    QCOMPARE(settings.readString("Sys", "XSNR2"), QString());

    // A changed choice is written on leaving, not on the click.
    w.form().monthSalesAction->trigger();
    f.lineOption->click();
    f.salesCheck->click();
    // The key is still blank after the clicks, because nothing is written until the page is left.
    QCOMPARE(settings.readString("Sys", "XSFS"), QString());
    w.form().daySalesAction->trigger();
    // Leaving for the daily page writes 1 for lines and true for the second box.
    QCOMPARE(settings.readInt("Sys", "XSFS", 0), 1);
    QVERIFY(settings.readBool("Sys", "XSNR2", false));
    QVERIFY(!settings.hasKey("Sys", "DAYXSFS")); // the daily page is not left yet

    // Closing the window leaves the daily page too.
    pageOf<DaySalesPage>(w)->form().returnsCheck->click();
    // close() also leaves the daily page, so its DAY-prefixed choice is written.
    w.close();
    QVERIFY(settings.readBool("Sys", "DAYXSNR3", false));
}

void TestSalesStatsPages::dailyPage()
{
    // Day 15 gets 12.346 and 2, the time part still counting as that day, giving 14.346; day 1
    // gets -4. The August footer 14.346 - 4 = 10.346 shows as 10.35 under #0.##. The 9 on 28
    // February is counted only once February is picked.
    sale(1, 12.346, "2026-08-15");
    sale(1, 2, "2026-08-15 20:00:00");
    sale(-1, -4, "2026-08-01");
    sale(1, 9, "2026-02-28");
    MainWindow w("超级用户");
    w.form().daySalesAction->trigger();
    QCOMPARE(w.activePage(), w.form().daySalesTab);
    Ui::DaySalesPage &f = pageOf<DaySalesPage>(w)->form();
    QCOMPARE(f.yearBox->currentText(), QString("2026"));
    QCOMPARE(f.monthBox->currentText(), QString("8"));
    DataGrid *g = f.salesGrid;
    // August has 31 day rows.
    QCOMPARE(g->rowCount(), 31);
    QCOMPARE(f.salesChart->title(), QString("2026年8月各日销售额统计"));
    QCOMPARE(f.salesChart->series(0).points.at(14).label, QString("15日"));
    QCOMPARE(f.salesChart->series(0).points.at(14).value, 14.346);
    QCOMPARE(f.salesChart->series(2).points.at(0).value, -4.0);
    const int actual = g->columnOf("实际销售金额");
    QCOMPARE(g->columns().at(actual).displayFormat, QString("#0.##"));
    QCOMPARE(g->footerText(actual), QString("10.35"));
    QCOMPARE(g->footerText(0), QString("合计"));

    // February picked from the list.
    f.monthBox->setCurrentIndex(1);
    emit f.monthBox->activated(1);
    // February 2026 has 28 days, so both the grid and the chart shrink to 28 entries.
    QCOMPARE(g->rowCount(), 28);
    QCOMPARE(f.salesChart->title(), QString("2026年2月各日销售额统计"));
    QCOMPARE(f.salesChart->series(1).points.size(), 28);
    QCOMPARE(f.salesChart->series(1).points.at(27).value, 9.0);

    // A month outside 1 to 12 is refused; February stays.
    typeAndEnter(f.monthBox, "13");
    // The refused month gives exactly one message.
    QCOMPARE(m_messages->entries().size(), 1);
    QCOMPARE(g->rowCount(), 28);
    QCOMPARE(f.salesChart->title(), QString("2026年2月各日销售额统计"));
}

// Leaving the daily page with the focus in its month box runs nothing: Qt's
// combo box says activated when its line edit loses the focus holding a listed
// text other than the current item's, which ran the day statement again on
// the way to the next page.
void TestSalesStatsPages::leavingRunsNothing()
{
    sale(1, 100, "2026-08-05");
    MainWindow w("超级用户");
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.form().daySalesAction->trigger();
    Ui::DaySalesPage &f = pageOf<DaySalesPage>(w)->form();
    // Focus goes into the month box's line edit so that switching pages makes it lose focus.
    f.monthBox->lineEdit()->setFocus();
    QVERIFY(f.monthBox->lineEdit()->hasFocus());
    // The source pointer serves as a reload marker: a rerun of the day statement replaces it.
    const GridDataSource *shown = f.salesGrid->source();
    QVERIFY(shown);
    w.form().monthSalesAction->trigger();
    QCOMPARE(f.salesGrid->source(), shown);

    // A month typed and the box left still runs.
    w.form().daySalesAction->trigger();
    shown = f.salesGrid->source();
    f.monthBox->lineEdit()->setFocus();
    // 7 differs from the current month 8, so losing focus here should reload.
    f.monthBox->lineEdit()->setText(QStringLiteral("7"));
    w.form().monthSalesAction->trigger();
    QVERIFY(f.salesGrid->source() != shown);
}

void TestSalesStatsPages::employeePage()
{
    // In August 2026 张三 has 300 and 李四 100; 李四's 2025 sale of 600 counts only for all years or for
    // 2025.
    sale(1, 300, "2026-08-01", "甲", "张三");
    sale(1, 100, "2026-08-02", "乙", "李四");
    sale(1, 600, "2025-03-02", "乙", "李四");
    MainWindow w("超级用户");
    w.form().employeeSalesAction->trigger();
    QCOMPARE(w.activePage(), w.form().employeeSalesTab);
    Ui::EmployeeSalesPage &f = pageOf<EmployeeSalesPage>(w)->form();
    // 所有年 follows the listed years; with no sales it is the only item.
    QCOMPARE(items(f.yearBox), (QStringList{"2025", "2026", "所有年"}));
    QCOMPARE(items(f.monthBox).last(), QString("所有月份"));
    QCOMPARE(f.monthBox->currentText(), QString("8"));
    DataGrid *g = f.salesGrid;
    QCOMPARE(g->rowCount(), 2);
    QCOMPARE(g->footerText(0), QString("合计"));
    QCOMPARE(g->footerText(g->columnOf("销售金额")).toDouble(), 400.0);
    QCOMPARE(f.salesChart->title(), QString("2026年8月各员工销售成绩统计"));
    const SeriesChart::Series &pie = f.salesChart->series(0);
    QCOMPARE(pie.kind, SeriesChart::Kind::Pie);
    QCOMPARE(labels(pie), (QStringList{"张三", "李四"}));
    QCOMPARE(values(pie), (QList<double>{300, 100}));

    // All years: the month follows and is locked.
    f.yearBox->setCurrentIndex(2);
    emit f.yearBox->activated(2);
    QCOMPARE(f.monthBox->currentText(), QString("所有月份"));
    QVERIFY(!f.monthBox->isEnabled());
    QCOMPARE(f.salesChart->title(), QString("所有年所有月份各员工销售成绩统计"));
    QCOMPARE(values(f.salesChart->series(0)), (QList<double>{300, 700}));
    // For all years 李四 has 100 + 600 = 700 of 1000, shown as 70.00%.
    QCOMPARE(g->value(1, "所占百分比").toString(), QString("70.00%"));

    // A year again: the month box opens, the whole year is counted.
    typeAndEnter(f.yearBox, "2025");
    QVERIFY(f.monthBox->isEnabled());
    QCOMPARE(f.salesChart->title(), QString("2025年所有月份各员工销售成绩统计"));
    QCOMPARE(labels(f.salesChart->series(0)), QStringList{"李四"});
    QVERIFY(m_messages->entries().isEmpty());
}

void TestSalesStatsPages::customerPage()
{
    sale(1, 300, "2026-08-01", "甲");
    // The unnamed customer's 100 is 25.00% of 400 and sorts before 甲 in the grid.
    sale(1, 100, "2026-08-02", "");
    MainWindow w("超级用户");
    w.form().customerSalesAction->trigger();
    QCOMPARE(w.activePage(), w.form().customerSalesTab);
    Ui::CustomerSalesPage &f = pageOf<CustomerSalesPage>(w)->form();
    DataGrid *g = f.salesGrid;
    QCOMPARE(g->rowCount(), 2);
    QCOMPARE(g->value(0, "客户").toString(), QString()); // the grid keeps the empty name
    QCOMPARE(g->value(0, "所占百分比").toString(), QString("25.00%"));
    QCOMPARE(f.salesChart->title(), QString("2026年8月客户销售统计"));
    // The pie and bar series carry the same points; only which one is active differs.
    for (int s : {PersonSalesView::kPieSeries, PersonSalesView::kBarSeries}) {
        QCOMPARE(labels(f.salesChart->series(s)), (QStringList{"未知客户", "甲"}));
        QCOMPARE(values(f.salesChart->series(s)), (QList<double>{100, 300}));
    }
    QCOMPARE(activeSeries(*f.salesChart), QList<int>{PersonSalesView::kBarSeries});
    f.pieOption->click();
    QCOMPARE(activeSeries(*f.salesChart), QList<int>{PersonSalesView::kPieSeries});

    // The pie stays chosen for the next load.
    f.monthBox->setCurrentIndex(12);
    emit f.monthBox->activated(12);
    QCOMPARE(f.salesChart->title(), QString("2026年所有月份客户销售统计"));
    QCOMPARE(activeSeries(*f.salesChart), QList<int>{PersonSalesView::kPieSeries});
}

void TestSalesStatsPages::emptyTableShowsNothing()
{
    MainWindow w("超级用户");
    w.form().monthSalesAction->trigger();
    Ui::MonthSalesPage &f = pageOf<MonthSalesPage>(w)->form();
    QCOMPARE(f.salesGrid->rowCount(), 0);
    QCOMPARE(f.salesGrid->footerText(0), QString());
    // With no sales, no years are listed, yet the box still shows the clock's year.
    QCOMPARE(f.yearBox->count(), 0);
    QCOMPARE(f.yearBox->currentText(), QString("2026"));
    QCOMPARE(f.salesChart->series(0).points.size(), 0);
    // The legend names the one ticked amount, not all six series.
    QCOMPARE(activeSeries(*f.salesChart), QList<int>{0});
    // render builds the drawn chart from the active series, so the legend is counted only after
    // it.
    f.salesChart->render();
    QCOMPARE(f.salesChart->chart()->legend()->markers().size(), 1);
    w.form().daySalesAction->trigger();
    SeriesChart *daily = pageOf<DaySalesPage>(w)->form().salesChart;
    QCOMPARE(activeSeries(*daily), QList<int>{0});
    daily->render();
    QCOMPARE(daily->chart()->legend()->markers().size(), 1);
    w.form().employeeSalesAction->trigger();
    Ui::EmployeeSalesPage &e = pageOf<EmployeeSalesPage>(w)->form();
    QCOMPARE(items(e.yearBox), QStringList{"所有年"});
    QCOMPARE(e.salesGrid->rowCount(), 0);
    QVERIFY(m_messages->entries().isEmpty());
}

void TestSalesStatsPages::commandsNeedTheRight()
{
    // statright 0 leaves this user without the statistics right, so each command shows the refusal
    // and activates no page.
    Sql::exec("INSERT INTO userinfo(userId, userPass, userName, statright) VALUES('u', '', '用户', 0)");
    MainWindow w("u");
    Ui::MainWindow &f = w.form();
    for (QAction *command : {f.monthSalesAction, f.daySalesAction, f.employeeSalesAction, f.customerSalesAction}) {
        m_messages->clear();
        command->trigger();
        QCOMPARE(m_messages->last(), QString("对不起，您无此权限"));
        QCOMPARE(m_messages->entries().first().caption, QString("提示"));
        QCOMPARE(w.activePage(), nullptr);
    }
}

void TestSalesStatsPages::sideButtonsOpenPages()
{
    MainWindow w("超级用户");
    Ui::MainWindow &f = w.form();
    f.monthSalesAction->trigger();
    Ui::MonthSalesPage &m = pageOf<MonthSalesPage>(w)->form();
    // Each pair is a side button and the page it should activate, ending back on the monthly page.
    const QList<std::pair<QPushButton *, QWidget *>> links = {
        {m.statDay, f.daySalesTab}, {m.statEmployee, f.employeeSalesTab},
        {m.statCustomer, f.customerSalesTab}, {m.statMonth, f.monthSalesTab}};
    for (const auto &[button, page] : links) {
        button->click();
        QCOMPARE(w.activePage(), page);
    }
    // The debt buttons are checked through the actions they trigger, each exactly once.
    QSignalSpy debts(f.customerDebtsAction, &QAction::triggered);
    QSignalSpy supplierDebts(f.supplierDebtsAction, &QAction::triggered);
    pageOf<CustomerSalesPage>(w)->form().statCustomerDebt->click();
    pageOf<EmployeeSalesPage>(w)->form().statSupplierDebt->click();
    QCOMPARE(debts.size(), 1);
    QCOMPARE(supplierDebts.size(), 1);
}

void TestSalesStatsPages::chartDrawsActiveSeries()
{
    sale(1, 100, "2026-03-05", "甲");
    sale(-1, -30, "2026-05-01", "");
    MainWindow w("超级用户");
    w.form().monthSalesAction->trigger();
    Ui::MonthSalesPage &m = pageOf<MonthSalesPage>(w)->form();
    // With bars, ticking returns gives one QBarSeries holding two sets, actual and returns, in
    // series order.
    m.returnsCheck->click();
    m.salesChart->render();
    QList<QAbstractSeries *> drawn = m.salesChart->chart()->series();
    QCOMPARE(drawn.size(), 1);
    auto *bars = qobject_cast<QBarSeries *>(drawn.first());
    QVERIFY(bars);
    QCOMPARE(bars->count(), 2);
    QCOMPARE(bars->barSets().at(0)->label(), QString("实际销售金额"));
    QCOMPARE(bars->barSets().at(1)->label(), QString("销售退货金额"));
    QCOMPARE(bars->barSets().at(0)->count(), 12);
    QCOMPARE(bars->barSets().at(0)->at(2), 100.0);
    QCOMPARE(bars->barSets().at(1)->at(4), -30.0);

    // Switching to lines draws one QLineSeries per active amount; the second one is returns.
    m.lineOption->click();
    m.salesChart->render();
    drawn = m.salesChart->chart()->series();
    QCOMPARE(drawn.size(), 2);
    auto *line = qobject_cast<QLineSeries *>(drawn.at(1));
    QVERIFY(line);
    QCOMPARE(line->name(), QString("销售退货金额"));
    QCOMPARE(line->count(), 12);
    QCOMPARE(line->at(4).y(), -30.0);

    // The customer pie: slices carry label and share of the positive amounts.
    w.form().customerSalesAction->trigger();
    Ui::CustomerSalesPage &c = pageOf<CustomerSalesPage>(w)->form();
    c.monthBox->setCurrentIndex(12);
    emit c.monthBox->activated(12);
    c.pieOption->click();
    c.salesChart->render();
    // Over all 2026 months, 甲 has 100 and the unnamed customer -30, so the slices show 100% and
    // 0%.
    auto *pie = qobject_cast<QPieSeries *>(c.salesChart->chart()->series().value(0));
    QVERIFY(pie);
    QCOMPARE(pie->count(), 2);
    QCOMPARE(pie->slices().at(0)->label(), QString("未知客户 0.00%"));
    QCOMPARE(pie->slices().at(1)->label(), QString("甲 100.00%"));
}

QTEST_MAIN(TestSalesStatsPages)
#include "tst_sales_stats_pages.moc"
