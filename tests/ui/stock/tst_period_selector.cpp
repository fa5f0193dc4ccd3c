/*
 * Tests the period helpers and the PeriodSelector widget on a fresh TestDatabase, with a
 * FixedClock set to 15 September 2026, 10:00. The helper tests build PeriodValues through
 * period(), insert dated rows through purchaseOn and saleOn, and run PeriodCondition or
 * PeriodEndCondition against yprk through purchaseDatesWhere. Others check checkPeriod's messages,
 * the captions, preparePeriod, the per-site settings and the year lists read from the tables. The
 * widget tests drive setKind and the combo texts, then read back visibility, signals, captions and
 * conditions. init installs the clock after opening the database, and cleanup uninstalls it before
 * deleting the database.
 */
#include "Clock.h"
#include "PeriodSelector.h"
#include "RecordingMessages.h"
#include "Sql.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

// Registers the enums with the meta-type system so they can serve as QTest data columns and QFETCH
// targets.
Q_DECLARE_METATYPE(PeriodKind)
Q_DECLARE_METATYPE(PeriodSite)
Q_DECLARE_METATYPE(YearChoices::Source)

namespace {

// Only the fields the kind reads matter; the rest stay empty texts and invalid dates.
PeriodValues period(PeriodKind kind, const QString &monthOrYear = {}, const QString &yearOfMonth = {},
                    QDate day = {}, QDate from = {}, QDate to = {})
{
    PeriodValues v;
    v.kind = kind;
    v.monthOrYear = monthOrYear;
    v.yearOfMonth = yearOfMonth;
    v.day = day;
    v.from = from;
    v.to = to;
    return v;
}

void purchaseOn(const QString &date)
{
    // A null QString binds as a null QVariant, so the row's date is NULL; an empty "" is not null
    // and stays an empty text.
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 合计, 入库日期) "
              "VALUES('c', 'n', '', 'x', 1, 1, ?)",
              {date.isNull() ? QVariant() : QVariant(date)});
}

void saleOn(const QString &date)
{
    Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计, 出库日期) "
              "VALUES('c', 'n', '', 'x', 1, 1, ?)",
              {date.isNull() ? QVariant() : QVariant(date)});
}

// The dates of yprk rows that pass a condition on 入库日期, ascending.
QStringList purchaseDatesWhere(const SqlCondition &c)
{
    // WHERE 1=1 lets the condition's text, which starts with " and", be appended as it is; an
    // empty condition keeps every row.
    QStringList dates;
    Sql::Rows q = Sql::run("SELECT 入库日期 FROM yprk WHERE 1=1" + c.sql + " ORDER BY 入库日期", c.binds);
    while (q.next())
        dates << q.value(0).toString();
    return dates;
}

// Dates at month and year edges, in ascending order so that mid() slices match the query's ORDER
// BY. The 18:30 value checks that a time on a period's last day still falls inside.
const QStringList kDates = {"2025-12-31", "2026-02-28", "2026-03-01", "2026-03-31 18:30:00", "2026-04-01",
                            "2026-12-31", "2027-01-01"};

}

class TestPeriodSelector : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void conditionsSelectHalfOpenRanges_data();
    void conditionsSelectHalfOpenRanges();
    void conditionsAreBoundAndEmptyForAllTime();
    void typedTextsRefused_data();
    void typedTextsRefused();
    void captions_data();
    void captions();
    void preparation_data();
    void preparation();
    void sites_data();
    void sites();
    void yearLists_data();
    void yearLists();

    void selectorShowsControlsOfTheKind();
    void kindButtonsStayInPlace();
    void selectorPreparesOnlyOnAChangeOfKind();
    void selectorRefusesABadMonthWithAMessage();

private:
    TestDatabase *m_db = nullptr;
    // A fixed now, so every default date and the month and year chosen on a change of kind are
    // known: 2026-09-15, month 9, year 2026.
    FixedClock m_clock{QDateTime(QDate(2026, 9, 15), QTime(10, 0))};
};

void TestPeriodSelector::init()
{
    m_db = new TestDatabase;
    QVERIFY(m_db->isOpen());
    Clock::install(&m_clock);
}

void TestPeriodSelector::cleanup()
{
    Clock::install(nullptr);
    delete m_db;
    m_db = nullptr;
}

// Positions in kDates: 0 is 2025-12-31, 1 to 5 span 2026 from 28 February to 31 December, and 6 is
// 2027-01-01. So mid(0, 4) runs through the 18:30 row on 31 March, mid(0, 6) runs through 31
// December 2026, and mid(1, 5) is exactly the year 2026.
void TestPeriodSelector::conditionsSelectHalfOpenRanges_data()
{
    QTest::addColumn<PeriodValues>("values");
    QTest::addColumn<QStringList>("inPeriod");
    QTest::addColumn<QStringList>("upToEnd");

    const QStringList all = kDates;
    QTest::newRow("day, stored time of day kept")
        << period(PeriodKind::Day, {}, {}, QDate(2026, 3, 31)) << QStringList{"2026-03-31 18:30:00"}
        << all.mid(0, 4);
    QTest::newRow("month")
        << period(PeriodKind::Month, "3", "2026") << QStringList{"2026-03-01", "2026-03-31 18:30:00"} << all.mid(0, 4);
    // Blanks around the month and a leading zero are accepted and select the same March.
    QTest::newRow("month typed with blanks and a zero")
        << period(PeriodKind::Month, " 03 ", "2026") << QStringList{"2026-03-01", "2026-03-31 18:30:00"}
        << all.mid(0, 4);
    QTest::newRow("december ends before the next year")
        << period(PeriodKind::Month, "12", "2026") << QStringList{"2026-12-31"} << all.mid(0, 6);
    QTest::newRow("year") << period(PeriodKind::Year, "2026") << all.mid(1, 5) << all.mid(0, 6);
    QTest::newRow("range, both ends included")
        << period(PeriodKind::Range, {}, {}, {}, QDate(2026, 2, 28), QDate(2026, 3, 31))
        << QStringList{"2026-02-28", "2026-03-01", "2026-03-31 18:30:00"} << all.mid(0, 4);
    // A from-date after the to-date selects nothing in the period. The end condition still follows
    // the to-date and keeps the rows up to 1 March.
    QTest::newRow("range from after to") << period(PeriodKind::Range, {}, {}, {}, QDate(2026, 4, 1), QDate(2026, 3, 1))
                                         << QStringList{} << all.mid(0, 3);
    // All time applies no condition, so every row passes both.
    QTest::newRow("all time") << period(PeriodKind::All) << all << all;
}

void TestPeriodSelector::conditionsSelectHalfOpenRanges()
{
    QFETCH(PeriodValues, values);
    QFETCH(QStringList, inPeriod);
    QFETCH(QStringList, upToEnd);
    for (const QString &d : kDates)
        purchaseOn(d);
    // Every row must pass checkPeriod before its conditions count.
    QVERIFY(checkPeriod(values));
    QCOMPARE(purchaseDatesWhere(PeriodCondition(values, "入库日期")), inPeriod);
    QCOMPARE(purchaseDatesWhere(PeriodEndCondition(values, "入库日期")), upToEnd);
}

void TestPeriodSelector::conditionsAreBoundAndEmptyForAllTime()
{
    // The period is half open, from the first of the month to before the first of the next, and
    // December rolls over to 2027-01-01. The column name goes in as given, qualified or not. The
    // end condition keeps only the upper bound, and all time gives empty conditions.
    const SqlCondition month = PeriodCondition(period(PeriodKind::Month, "12", "2026"), "ypck.出库日期");
    QCOMPARE(month.sql, QString(" and ypck.出库日期 >= ? and ypck.出库日期 < ?"));
    QCOMPARE(month.binds, (QVariantList{"2026-12-01", "2027-01-01"}));
    const SqlCondition end = PeriodEndCondition(period(PeriodKind::Month, "12", "2026"), "出库日期");
    QCOMPARE(end.sql, QString(" and 出库日期 < ?"));
    QCOMPARE(end.binds, (QVariantList{"2027-01-01"}));
    QVERIFY(PeriodCondition(period(PeriodKind::All), "HKRQ").isEmpty());
    QVERIFY(PeriodEndCondition(period(PeriodKind::All), "HKRQ").isEmpty());
}

// Month texts other than whole numbers 1 to 12 earn the month message. An empty or non-numeric
// year, a negative one included, earns the year message, also when it is the year of a month. The
// Day kind ignores both texts.
void TestPeriodSelector::typedTextsRefused_data()
{
    QTest::addColumn<PeriodValues>("values");
    QTest::addColumn<QString>("message");
    const QString month = "月份输入有误,应为1到12的数字！";
    const QString year = "年份输入有误,应为四位数字的年份！";
    QTest::newRow("month not a number") << period(PeriodKind::Month, "八", "2026") << month;
    QTest::newRow("month 13") << period(PeriodKind::Month, "13", "2026") << month;
    QTest::newRow("month 0") << period(PeriodKind::Month, "0", "2026") << month;
    QTest::newRow("month with a point") << period(PeriodKind::Month, "1.5", "2026") << month;
    QTest::newRow("month with a quote") << period(PeriodKind::Month, "3'", "2026") << month;
    QTest::newRow("year of the month empty") << period(PeriodKind::Month, "3", "") << year;
    QTest::newRow("year not a number") << period(PeriodKind::Year, "20x6") << year;
    QTest::newRow("year negative") << period(PeriodKind::Year, "-2026") << year;
    QTest::newRow("valid month") << period(PeriodKind::Month, "3", "2026") << QString();
    QTest::newRow("texts ignored by the day kind") << period(PeriodKind::Day, "x", "y", QDate(2026, 1, 1)) << QString();
}

void TestPeriodSelector::typedTextsRefused()
{
    QFETCH(PeriodValues, values);
    QFETCH(QString, message);
    QString said;
    // checkPeriod returns true exactly when no message is expected and writes the message through
    // the pointer, leaving it empty when the values pass.
    QCOMPARE(checkPeriod(values, &said), message.isEmpty());
    QCOMPARE(said, message);
    if (!message.isEmpty()) {
        // Whatever slips past the check still selects nothing.
        purchaseOn("2026-03-01");
        QVERIFY(purchaseDatesWhere(PeriodCondition(values, "入库日期")).isEmpty());
    }
}

// The day caption has month and day without zero padding, and the month caption shows the month
// without its year. The range caption joins both dates in ISO form.
void TestPeriodSelector::captions_data()
{
    QTest::addColumn<PeriodValues>("values");
    QTest::addColumn<QString>("kindCaption");
    QTest::addColumn<QString>("caption");
    QTest::newRow("day") << period(PeriodKind::Day, {}, {}, QDate(2019, 8, 3)) << "日期" << "8月3日";
    QTest::newRow("day, two digits") << period(PeriodKind::Day, {}, {}, QDate(2019, 12, 25)) << "日期" << "12月25日";
    QTest::newRow("month alone") << period(PeriodKind::Month, "8", "2026") << "8月" << "8月";
    QTest::newRow("year") << period(PeriodKind::Year, "2026") << "2026年" << "2026年";
    QTest::newRow("range") << period(PeriodKind::Range, {}, {}, {}, QDate(2026, 3, 1), QDate(2026, 3, 31))
                           << "时间段" << "2026-03-01至2026-03-31";
    QTest::newRow("all") << period(PeriodKind::All) << "所有时间" << "所有时间";
}

void TestPeriodSelector::captions()
{
    QFETCH(PeriodValues, values);
    QFETCH(QString, kindCaption);
    QFETCH(QString, caption);
    QCOMPARE(kindCaptionOf(values), kindCaption);
    QCOMPARE(captionOfPeriod(values), caption);
}

// Each row prepares the kind from earlier All values whose to-date is 2026-01-09. Month and Year
// take the given day's month and year, Day takes the day itself, and Range starts on the first of
// that month. The to-date is kept in every case, even when it falls before from.
void TestPeriodSelector::preparation_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<PeriodKind>("kind");
    QTest::addColumn<PeriodValues>("expected");
    const QDate keptTo(2026, 1, 9);
    QTest::newRow("september") << QDate(2026, 9, 30) << PeriodKind::Month
                               << period(PeriodKind::Month, "9", "2026", {}, {}, keptTo);
    QTest::newRow("october") << QDate(2026, 10, 1) << PeriodKind::Month
                             << period(PeriodKind::Month, "10", "2026", {}, {}, keptTo);
    QTest::newRow("year") << QDate(2026, 10, 1) << PeriodKind::Year << period(PeriodKind::Year, "2026", {}, {}, {}, keptTo);
    QTest::newRow("day") << QDate(2026, 10, 1) << PeriodKind::Day
                         << period(PeriodKind::Day, {}, {}, QDate(2026, 10, 1), {}, keptTo);
    QTest::newRow("range on 31 March keeps the to-date")
        << QDate(2026, 3, 31) << PeriodKind::Range << period(PeriodKind::Range, {}, {}, {}, QDate(2026, 3, 1), keptTo);
}

void TestPeriodSelector::preparation()
{
    QFETCH(QDate, today);
    QFETCH(PeriodKind, kind);
    QFETCH(PeriodValues, expected);
    // The 23:59 time still counts as the given date.
    const PeriodValues v = preparePeriod(kind, period(PeriodKind::All, {}, {}, {}, {}, QDate(2026, 1, 9)),
                                         QDateTime(today, QTime(23, 59)));
    QCOMPARE(int(v.kind), int(expected.kind));
    QCOMPARE(v.monthOrYear, expected.monthOrYear);
    QCOMPARE(v.yearOfMonth, expected.yearOfMonth);
    QCOMPARE(v.day, expected.day);
    QCOMPARE(v.from, expected.from);
    QCOMPARE(v.to, expected.to);
}

// For each site: the kind it starts on, which tables feed the year lists of the Month and Year
// kinds, the text of the first kind button, and the prompt. Only StockProfit has a prompt of its
// own, and only Commission has another first button text.
void TestPeriodSelector::sites_data()
{
    using S = YearChoices::Source;
    QTest::addColumn<PeriodSite>("site");
    QTest::addColumn<PeriodKind>("initial");
    QTest::addColumn<S>("monthYears");
    QTest::addColumn<S>("yearYears");
    QTest::addColumn<QString>("firstItem");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("purchase query") << PeriodSite::PurchaseQuery << PeriodKind::All << S::BothTables << S::Purchases << "按日查询" << "请选择";
    QTest::newRow("sales query") << PeriodSite::SalesQuery << PeriodKind::All << S::BothTables << S::Sales << "按日查询" << "请选择";
    QTest::newRow("stock profit") << PeriodSite::StockProfit << PeriodKind::Day << S::BothTables << S::BothTables << "按日查询" << "请选择(必填)";
    QTest::newRow("customer profit") << PeriodSite::CustomerProfit << PeriodKind::Day << S::BothTables << S::Sales << "按日查询" << "请选择";
    QTest::newRow("employee profit") << PeriodSite::EmployeeProfit << PeriodKind::Day << S::BothTables << S::Sales << "按日查询" << "请选择";
    QTest::newRow("income expense") << PeriodSite::IncomeExpense << PeriodKind::Day << S::BothTables << S::Purchases << "按日查询" << "请选择";
    QTest::newRow("final profit") << PeriodSite::FinalProfit << PeriodKind::Month << S::BothTables << S::BothTables << "按日查询" << "请选择";
    QTest::newRow("debt repayments") << PeriodSite::DebtRepayments << PeriodKind::All << S::Repayments << S::Repayments << "按日查询" << "请选择";
    QTest::newRow("debt movements") << PeriodSite::DebtMovements << PeriodKind::All << S::BothTables << S::Purchases << "按日查询" << "请选择";
    QTest::newRow("commission") << PeriodSite::Commission << PeriodKind::Month << S::BothTables << S::Sales << "按日提成" << "请选择";
}

void TestPeriodSelector::sites()
{
    QFETCH(PeriodSite, site);
    QFETCH(PeriodKind, initial);
    QFETCH(YearChoices::Source, monthYears);
    QFETCH(YearChoices::Source, yearYears);
    QFETCH(QString, firstItem);
    QFETCH(QString, prompt);
    // Checks the site table first, then that a selector built for the site starts on the same
    // kind, with its day and to edits set to the clock's today.
    const PeriodSiteInfo info = periodSite(site);
    QCOMPARE(int(info.initialKind), int(initial));
    QCOMPARE(int(info.monthKindYears), int(monthYears));
    QCOMPARE(int(info.yearKindYears), int(yearYears));

    PeriodSelector selector(site);
    QCOMPARE(int(selector.kind()), int(initial));
    QCOMPARE(selector.findChild<QRadioButton *>("kindDay")->text(), firstItem);
    QCOMPARE(selector.prompt()->text(), prompt);
    QCOMPARE(selector.dayEdit()->date(), m_clock.today());
    QCOMPARE(selector.toEdit()->date(), m_clock.today());
}

// The rows inserted below are purchases in 2026, 2019, 2026 and 2025 plus a NULL and an empty
// date, sales in 2026 and 2024 plus a NULL, and repayments in 2023 twice plus a NULL. Each list
// holds distinct years in ascending order, and the NULL and empty dates add none.
void TestPeriodSelector::yearLists_data()
{
    using S = YearChoices::Source;
    QTest::addColumn<S>("source");
    QTest::addColumn<QStringList>("years");
    QTest::newRow("both tables") << S::BothTables << QStringList{"2019", "2024", "2025", "2026"};
    QTest::newRow("sales") << S::Sales << QStringList{"2024", "2026"};
    QTest::newRow("purchases") << S::Purchases << QStringList{"2019", "2025", "2026"};
    QTest::newRow("repayments") << S::Repayments << QStringList{"2023"};
}

void TestPeriodSelector::yearLists()
{
    QFETCH(YearChoices::Source, source);
    QFETCH(QStringList, years);
    for (const char *d : {"2026-05-01", "2019-01-01", "2026-01-02", "2025-07-07"})
        purchaseOn(d);
    purchaseOn(QString());
    purchaseOn("");
    for (const char *d : {"2026-05-01", "2024-12-31"})
        saleOn(d);
    saleOn(QString());
    Sql::exec("INSERT INTO hkjl(HKRQ, HKJE) VALUES('2023-04-04', 1), (NULL, 2), ('2023-05-05', 3)");

    QCOMPARE(YearChoices::years(source), years);

    // The combo starts with a stale item and the typed text 2020. Loading replaces the items with
    // the year list but keeps the typed text, although 2020 is in no list.
    QComboBox combo;
    combo.setEditable(true);
    combo.addItem("stale");
    combo.setEditText("2020");
    PeriodSelector::loadYearChoices(&combo, source);
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    QCOMPARE(items, years);
    QCOMPARE(combo.currentText(), QString("2020"));
}

// Centred in a panel taller than itself, as the panels place it: the kind
// buttons stay where they are whichever kind shows which controls, so a quick
// second click still lands on a button.
void TestPeriodSelector::kindButtonsStayInPlace()
{
    // Stretches above and below centre the selector in a panel 200 pixels high.
    QWidget panel;
    auto *layout = new QVBoxLayout(&panel);
    layout->addStretch();
    auto *selector = new PeriodSelector(PeriodSite::FinalProfit);
    layout->addWidget(selector);
    layout->addStretch();
    panel.resize(700, 200);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto *all = selector->findChild<QRadioButton *>("kindAll");
    // Events are processed first, so the layout settles after setKind before the button's place in
    // the panel is read.
    const auto place = [&] {
        QCoreApplication::processEvents();
        return all->mapTo(&panel, QPoint(0, 0));
    };
    // Every kind appears, with All returning between the others, so each change of shown controls
    // is measured against the first top.
    const QList<PeriodKind> kinds = {PeriodKind::Month, PeriodKind::All, PeriodKind::Day, PeriodKind::All,
                                     PeriodKind::Range, PeriodKind::Year, PeriodKind::All, PeriodKind::Month};
    QList<int> tops;
    for (PeriodKind kind : kinds) {
        selector->setKind(kind);
        tops << place().y();
    }
    QCOMPARE(tops, QList<int>(kinds.size(), tops.first()));
}

void TestPeriodSelector::selectorShowsControlsOfTheKind()
{
    // Shown because isVisible is false for any child until its window is shown; the kinds run in
    // an order ending on Day.
    PeriodSelector selector(PeriodSite::StockProfit);
    selector.show();
    const auto shown = [&] {
        return PeriodControls{selector.dayEdit()->isVisible(), selector.monthOrYearCombo()->isVisible(),
                              selector.yearCombo()->isVisible(), selector.fromEdit()->isVisible(),
                              selector.prompt()->isVisible()};
    };
    for (PeriodKind k : {PeriodKind::Month, PeriodKind::Year, PeriodKind::Range, PeriodKind::All, PeriodKind::Day}) {
        selector.setKind(k);
        // The visible controls must match periodControls for the kind, and All matches a
        // default-built PeriodControls.
        QCOMPARE(shown(), periodControls(k));
    }
    QCOMPARE(periodControls(PeriodKind::All), PeriodControls{});
}

// StockProfit starts on Day, so setKind(Month) is a change. It emits kindChosen once and fills the
// boxes from the clock: month 9 of 12, and year 2026 of the two years 2024 and 2026 found in yprk
// and ypck.
void TestPeriodSelector::selectorPreparesOnlyOnAChangeOfKind()
{
    purchaseOn("2024-02-02");
    saleOn("2026-01-01");
    PeriodSelector selector(PeriodSite::StockProfit);
    QSignalSpy chosen(&selector, &PeriodSelector::kindChosen);
    selector.setKind(PeriodKind::Month);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(selector.monthOrYearCombo()->currentText(), QString("9"));
    QCOMPARE(selector.monthOrYearCombo()->count(), 12);
    QCOMPARE(selector.yearCombo()->currentText(), QString("2026"));
    QCOMPARE(selector.yearCombo()->count(), 2);

    selector.monthOrYearCombo()->setEditText("2");
    selector.yearCombo()->setEditText("2024");
    // Setting the same kind again emits nothing and keeps the typed 2 and 2024, which the caption
    // and the bound dates then follow.
    selector.setKind(PeriodKind::Month); // repeated: the boxes keep their texts
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(selector.caption(), QString("2月"));
    const SqlCondition c = selector.condition("入库日期");
    QCOMPARE(c.binds, (QVariantList{"2024-02-01", "2024-03-01"}));

    // Year is a change again, so the first box is refilled with the two years and set to the
    // clock's 2026.
    selector.setKind(PeriodKind::Year);
    QCOMPARE(selector.monthOrYearCombo()->currentText(), QString("2026"));
    QCOMPARE(selector.monthOrYearCombo()->count(), 2);
}

void TestPeriodSelector::selectorRefusesABadMonthWithAMessage()
{
    // For a bad month, check shows one message, and both its caption and text are checked. A valid
    // month afterwards passes without adding another.
    RecordingMessages messages;
    PeriodSelector selector(PeriodSite::SalesQuery);
    selector.setKind(PeriodKind::Month);
    selector.monthOrYearCombo()->setEditText("十");
    QVERIFY(!selector.check());
    QCOMPARE(messages.entries().size(), 1);
    QCOMPARE(messages.entries().first().caption, QString("提示"));
    QCOMPARE(messages.last(), QString("月份输入有误,应为1到12的数字！"));
    selector.monthOrYearCombo()->setEditText("10");
    QVERIFY(selector.check());
    QCOMPARE(messages.entries().size(), 1);
}

// QTEST_MAIN creates a full application object, which the widget tests need.
QTEST_MAIN(TestPeriodSelector)
#include "tst_period_selector.moc"
