/*
 * Drives the purchase and sales pages through a real MainWindow to check the movement query panel:
 * what a search finds, the lists and controls it shows, its keys, and how it reacts to list loads,
 * saves and a damaged database file. Fixture fixes the clock at 2026-03-05, seeds kRows into the
 * page's table, may add a user with rights, opens the window on the wanted page and clears the
 * recorded messages. Tests then open the panel, fill it with enter, search, and read row ids and
 * footers from the page's DataGrid.
 */
#include "Clock.h"
#include "ComboClick.h"
#include "DataGrid.h"
#include "DatabaseConnection.h"
#include "EnglishWords.h"
#include "KeyDispatcher.h"
#include "MovementQueryPanel.h"
#include "PeriodSelector.h"
#include "PurchasePage.h"
#include "RecordingMessages.h"
#include "SalesPage.h"
#include "Sql.h"
#include "MainWindow.h"
#include "TestDatabase.h"
#include "UserRecords.h"
#include "UserRights.h"
#include "ui_MovementQueryPanel.h"
#include "ui_PurchasePage.h"
#include "ui_SalesPage.h"
#include "ui_MainWindow.h"

#include <QDateEdit>
#include <QFile>
#include <QRandomGenerator>
#include <QLabel>
#include <QtTest>
#include <memory>

namespace {

// What a search sets in the panel; period kind 0 day (a), 1 month (a) of year
// (b), 2 year (a), 3 range a..b, 4 all time.
struct PanelInput {
    QString cls = {}, name = {}, spec = {}, code = {}, partner = {}, op = {}, memo = {};
    bool owed = false;
    bool withReturns = false;
    // Defaults to 4, all time, so an input without a period filters only by texts and flags.
    int kind = 4;
    // These are ISO dates for kinds 0 and 3. For kinds 1 and 2 they are typed into the month and
    // year combos as given.
    QString a = {}, b = {};
};

// Plain C strings keep the table constant; insertRows converts them from UTF-8.
struct Row {
    const char *cls, *name, *spec, *code;
    double qty, total, paid, owed;
    const char *partner, *op, *date, *memo;
};

// ids 1..5 in this order; row 4 is a return.
const Row kRows[] = {
    {"文具", "圆珠笔", "红", "P1", 5, 10, 10, 0, "华丰", "超级用户", "2026-03-05", "首批"},
    {"文具", "铅笔", "蓝_1", "P2", 3, 6, 2, 4, "华丰商行", "张三", "2026-02-10", "100%纯"},
    {"饮料", "可乐's", "大瓶", "P3", 2, 8, 8, 0, "大明", "张三", "2025-12-31", ""},
    {"文具", "圆珠笔", "红", "P1", -1, -2, -2, 0, "华丰", "超级用户", "2026-03-01", "退货"},
    {"饮料", "雪碧%", "小", "P5X", 4, 4, 4, 0, "大明", "李四", "2026-03-05", "100元"},
};

void insertRows(Side side)
{
    const QString sql = side == Side::Purchases
        ? QStringLiteral("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, 合计, 已付金额, 欠款金额,"
                         " 供货商, 入库人, 入库日期, 备注) VALUES(?, ?, ?, ?, 2, ?, ?, ?, ?, ?, ?, ?, ?)")
        : QStringLiteral("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库单价, 出库数量, 合计, 已付金额, 欠款金额,"
                         " 客户, 出库人, 出库日期, 备注) VALUES(?, ?, ?, ?, 2, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const Row &r : kRows)
        Sql::exec(sql, {QString::fromUtf8(r.cls), QString::fromUtf8(r.name), QString::fromUtf8(r.spec),
                        QString::fromUtf8(r.code), r.qty, r.total, r.paid, r.owed, QString::fromUtf8(r.partner),
                        QString::fromUtf8(r.op), QString::fromUtf8(r.date), QString::fromUtf8(r.memo)});
    // The cascade's lists come from the purchases, whichever page asks.
    if (side == Side::Sales)
        insertRows(Side::Purchases);
}

// Members are destroyed in reverse order, so the window goes before the clock, messages and
// database it uses.
struct Fixture {
    TestDatabase db;
    RecordingMessages messages;
    FixedClock clock{QDate(2026, 3, 5)};
    std::unique_ptr<MainWindow> window;
    Side side;

    // A user other than 超级用户 is created first. Each comma-separated right is matched by column
    // name against UserRecords::rightColumns and sets that flag through the member pointer. Names
    // that match no column are ignored.
    explicit Fixture(Side s, const QString &user = QStringLiteral("超级用户"), const QString &userName = {},
                     const QString &rights = {})
        : side(s)
    {
        Clock::install(&clock);
        insertRows(side);
        if (user != QStringLiteral("超级用户")) {
            UserRecords::User u;
            u.id = user;
            u.name = userName;
            for (const QString &right : rights.split(QLatin1Char(','), Qt::SkipEmptyParts))
                for (const UserRecords::RightColumn &c : UserRecords::rightColumns())
                    if (right == QLatin1String(c.column))
                        u.rights.*(c.flag) = true;
            UserRecords::add(u);
        }
        window = std::make_unique<MainWindow>(user);
        // Stopped so the timer cannot fire between test steps.
        window->timer()->stop();
        if (side == Side::Purchases)
            window->form().purchaseAction->trigger();
        else
            window->form().salesAction->trigger();
        // Drops messages raised while the window and page start, so each test sees only its own.
        messages.clear();
    }
    ~Fixture() { Clock::install(nullptr); }

    PurchasePage *purchases() { return window->findChild<PurchasePage *>(); }
    SalesPage *sales() { return window->findChild<SalesPage *>(); }
    MovementQueryPanel *panel()
    {
        return side == Side::Purchases ? purchases()->findPanel() : sales()->findPanel();
    }
    Ui::MovementQueryPanel &p() { return panel()->form(); }
    DataGrid &grid() { return side == Side::Purchases ? *purchases()->form().purchaseGrid : *sales()->form().salesGrid; }
    QString listCaption()
    {
        return side == Side::Purchases ? purchases()->form().listGroup->title() : sales()->form().listGroup->title();
    }
    // runSearch opens the panel (search checks that it is shown); runPanelSearch runs what is
    // typed into it.
    void open()
    {
        if (side == Side::Purchases)
            purchases()->runSearch();
        else
            sales()->runSearch();
    }
    void search()
    {
        if (side == Side::Purchases)
            purchases()->runPanelSearch();
        else
            sales()->runPanelSearch();
    }
    // The page's own function keys, as a key press in one of its controls.
    QWidget *pageControl()
    {
        return side == Side::Purchases ? static_cast<QWidget *>(purchases()->form().productClass)
                                       : static_cast<QWidget *>(sales()->form().productCode);
    }

    // Sets every panel box, so texts left from an earlier opening are overwritten. The kind is
    // chosen by checking one of the two radios. The period kind is set before its controls, and
    // only that kind's controls are filled.
    void enter(const PanelInput &in)
    {
        p().productClass->setEditText(in.cls);
        p().productName->setEditText(in.name);
        p().productSpec->setEditText(in.spec);
        p().productCode->setEditText(in.code);
        p().partner->setEditText(in.partner);
        p().operatorBox->setEditText(in.op);
        p().memo->setText(in.memo);
        p().owedOnly->setChecked(in.owed);
        (in.withReturns ? p().withReturns : p().onlyMovements)->setChecked(true);
        PeriodSelector *period = panel()->period();
        period->setKind(PeriodKind(in.kind));
        const QDate a = QDate::fromString(in.a, Qt::ISODate);
        const QDate b = QDate::fromString(in.b, Qt::ISODate);
        switch (in.kind) {
        case 0: period->dayEdit()->setDate(a); break;
        case 1:
            period->monthOrYearCombo()->setEditText(in.a);
            period->yearCombo()->setEditText(in.b);
            break;
        case 2: period->monthOrYearCombo()->setEditText(in.a); break;
        case 3:
            period->fromEdit()->setDate(a);
            period->toEdit()->setDate(b);
            break;
        default: break;
        }
    }

    // Reads ids in grid row order, so the expected lists also check ordering; in these cases ids
    // run from highest down.
    QList<int> ids()
    {
        QList<int> out;
        for (int row = 0; row < grid().rowCount(); ++row)
            out << grid().value(row, QStringLiteral("id")).toInt();
        return out;
    }
};

// All entry texts of a combo, in order.
QStringList items(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

}

// Lets PanelInput and Side travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(PanelInput)
Q_DECLARE_METATYPE(Side)

class TestQueryPanel : public QObject
{
    Q_OBJECT
private slots:
    void search_data();
    void search();
    void returnListIgnoresKindAndOwed_data();
    void returnListIgnoresKindAndOwed();
    void ownRowsOnly_data();
    void ownRowsOnly();
    void keys_data();
    void keys();
    void badMonthKeepsPanelOpen();
    void openingRefreshesListsAndKeepsTexts();
    void productCascade();
    void controlsFollowThePageMode_data();
    void controlsFollowThePageMode();
    void saveClosesThePanelAndEmptiesProductBoxes();
    void damagedFileSaidInChinese();
};

// Each case runs on both pages with the same rows and ids. Without withReturns, the return row 4
// is left out. Text filters match fragments, after trimming, and case-insensitively for code. _
// and % are matched literally and quotes do no harm: _ finds only 蓝_1, and % only 雪碧%. The range
// case shows both end dates are included: 2026-02-10 and 2026-03-01 give rows 2 and 4.
void TestQueryPanel::search_data()
{
    QTest::addColumn<Side>("side");
    QTest::addColumn<PanelInput>("input");
    QTest::addColumn<QList<int>>("expected");
    const struct {
        const char *name;
        PanelInput input;
        QList<int> expected;
    } cases[] = {
        {"nothing: every movement, no return", {}, {5, 3, 2, 1}},
        {"name fragment", {.name = "笔"}, {2, 1}},
        {"class fragment", {.cls = "饮"}, {5, 3}},
        {"underscore in spec is literal", {.spec = "_"}, {2}},
        {"code without regard to case", {.code = "p5"}, {5}},
        {"quote in name", {.name = "'s"}, {3}},
        {"percent in name is literal", {.name = "%"}, {5}},
        {"percent in memo is literal", {.memo = "100%"}, {2}},
        {"trimmed name", {.name = "  铅笔 "}, {2}},
        {"partner of one character", {.partner = "华"}, {2, 1}},
        {"partner fragment", {.partner = "丰商"}, {2}},
        {"operator fragment", {.op = "张"}, {3, 2}},
        {"owed only", {.owed = true}, {2}},
        {"movements and returns", {.withReturns = true}, {5, 4, 3, 2, 1}},
        {"day", {.kind = 0, .a = "2026-03-05"}, {5, 1}},
        {"month", {.kind = 1, .a = "3", .b = "2026"}, {5, 1}},
        {"month with returns", {.withReturns = true, .kind = 1, .a = "3", .b = "2026"}, {5, 4, 1}},
        {"year", {.kind = 2, .a = "2025"}, {3}},
        {"range includes both ends", {.withReturns = true, .kind = 3, .a = "2026-02-10", .b = "2026-03-01"}, {4, 2}},
        {"product, partner and period together", {.name = "笔", .partner = "华丰", .kind = 1, .a = "2", .b = "2026"}, {2}},
        {"nothing matches", {.name = "笔", .memo = "元"}, {}},
    };
    for (Side side : {Side::Purchases, Side::Sales})
        for (const auto &c : cases)
            QTest::addRow("%s: %s", side == Side::Purchases ? "purchases" : "sales", c.name)
                << side << c.input << c.expected;
}

// A search without complaints closes the panel and sets the caption. The 合计 footer must equal the
// sum of the expected rows' totals; for {2, 1} that is 6 + 10 = 16. shownList must keep the
// search, so a later add re-runs it.
void TestQueryPanel::search()
{
    QFETCH(Side, side);
    QFETCH(PanelInput, input);
    QFETCH(QList<int>, expected);
    Fixture f(side);
    f.open();
    QVERIFY(!f.panel()->isHidden());
    f.enter(input);
    f.search();
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(f.ids(), expected);
    QVERIFY(f.panel()->isHidden());
    QCOMPARE(f.listCaption(), QStringLiteral("查询结果合计"));
    if (!expected.isEmpty()) {
        QCOMPARE(f.grid().footerText(1), QStringLiteral("查询结果合计"));
        double total = 0;
        for (int id : expected)
            total += kRows[id - 1].total;
        QCOMPARE(f.grid().footerText(f.grid().columnOf(QStringLiteral("合计"))), QString::number(total));
    }
    // The add re-runs what the search showed.
    const auto &shown = side == Side::Purchases ? f.purchases()->shownList() : f.sales()->shownList();
    QVERIFY(shown.valid);
    QCOMPARE(shown.caption, QStringLiteral("查询结果合计"));
}

void TestQueryPanel::returnListIgnoresKindAndOwed_data()
{
    QTest::addColumn<Side>("side");
    QTest::newRow("purchases") << Side::Purchases;
    QTest::newRow("sales") << Side::Sales;
}

// On the return page, owed-only and the movement/return choice have no effect: the search still
// yields just row 4. Its quantity -1 and total -2 appear as 1 and 2 in the return columns. The
// second search asks for 笔 on 2026-03-05, where only movement row 1 lies, so the return list is
// empty.
void TestQueryPanel::returnListIgnoresKindAndOwed()
{
    QFETCH(Side, side);
    Fixture f(side);
    if (side == Side::Purchases)
        f.window->form().purchaseReturnAction->trigger();
    else
        f.window->form().customerReturnAction->trigger();
    f.open();
    f.enter({.owed = true});
    f.search();
    QCOMPARE(f.ids(), QList<int>{4});
    QCOMPARE(f.grid().value(0, QStringLiteral("退货数量")).toDouble(), 1.0);
    QCOMPARE(f.grid().footerText(f.grid().columnOf(QStringLiteral("退货合计"))), QStringLiteral("2"));
    f.open();
    f.enter({.name = "笔", .withReturns = true, .kind = 0, .a = "2026-03-05"});
    f.search();
    QCOMPARE(f.ids(), QList<int>{});
}

void TestQueryPanel::ownRowsOnly_data()
{
    QTest::addColumn<Side>("side");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QList<int>>("expected");
    for (Side side : {Side::Purchases, Side::Sales}) {
        const char *s = side == Side::Purchases ? "purchases" : "sales";
        QTest::addRow("%s: own name", s) << side << QStringLiteral("张三") << QList<int>{3, 2};
        // The own-rows test is exact: a name that is only part of another finds nothing.
        QTest::addRow("%s: part of another name", s) << side << QStringLiteral("张") << QList<int>{};
    }
}

// User u1 with the listed rights sees only rows whose operator equals its name exactly. 张三 gives
// rows 3 and 2, while 张 gives none, unlike the panel's free operator filter, which matches
// fragments. The operator box is filled and disabled on every opening.
void TestQueryPanel::ownRowsOnly()
{
    QFETCH(Side, side);
    QFETCH(QString, userName);
    QFETCH(QList<int>, expected);
    Fixture f(side, QStringLiteral("u1"), userName, QStringLiteral("rkright,ckright,Nockqtyhright"));
    f.open();
    QCOMPARE(f.p().operatorBox->currentText(), userName);
    QVERIFY(!f.p().operatorBox->isEnabled());
    f.search();
    QCOMPARE(f.ids(), expected);
    // The lock holds at the next opening too.
    f.open();
    QCOMPARE(f.p().operatorBox->currentText(), userName);
    QVERIFY(!f.p().operatorBox->isEnabled());
}

void TestQueryPanel::keys_data()
{
    // Same rows as returnListIgnoresKindAndOwed: one per side.
    returnListIgnoresKindAndOwed_data();
}

// Each step starts from the state the last one left. F5 with Shift opens the panel over the 4
// movement rows. F5 in a box searches. Esc closes the panel but keeps the list and texts. F6 loads
// all records. A range load from the page closes the panel. The panel's movement/return choice
// also applies to the page's all-records list, which then gives 5 rows.
void TestQueryPanel::keys()
{
    QFETCH(Side, side);
    Fixture f(side);
    const QString allCaption = side == Side::Purchases ? QStringLiteral("全部采购进货记录合计")
                                                       : QStringLiteral("全部销售出货记录合计");
    QCOMPARE(f.listCaption(), allCaption);
    // F5 on the page opens the panel, with any modifier.
    QTest::keyClick(f.pageControl(), Qt::Key_F5, Qt::ShiftModifier);
    QVERIFY(!f.panel()->isHidden());
    QCOMPARE(f.grid().rowCount(), 4);

    // F5 in the panel searches.
    f.p().productName->setEditText(QStringLiteral("笔"));
    QTest::keyClick(f.p().productName, Qt::Key_F5);
    QVERIFY(f.panel()->isHidden());
    QCOMPARE(f.ids(), (QList<int>{2, 1}));

    // Esc closes it without loading; the texts stay for the next opening.
    QTest::keyClick(f.pageControl(), Qt::Key_F5);
    QVERIFY(!f.panel()->isHidden());
    QCOMPARE(f.p().productName->currentText(), QStringLiteral("笔"));
    QTest::keyClick(f.p().memo, Qt::Key_Escape);
    QVERIFY(f.panel()->isHidden());
    QCOMPARE(f.ids(), (QList<int>{2, 1}));
    QCOMPARE(f.listCaption(), QStringLiteral("查询结果合计"));
    // Esc on the page itself does nothing.
    QTest::keyClick(f.pageControl(), Qt::Key_Escape);
    QCOMPARE(f.ids(), (QList<int>{2, 1}));

    // F6 in the panel (here in a period control) loads all records and closes it.
    QTest::keyClick(f.pageControl(), Qt::Key_F5);
    QTest::keyClick(f.panel()->period()->dayEdit(), Qt::Key_F6);
    QVERIFY(f.panel()->isHidden());
    QCOMPARE(f.listCaption(), allCaption);
    QCOMPARE(f.grid().rowCount(), 4);

    // Any list load closes it: a record range from the page's menu.
    QTest::keyClick(f.pageControl(), Qt::Key_F5);
    QVERIFY(!f.panel()->isHidden());
    if (side == Side::Purchases)
        f.purchases()->showRange(RecordRange::Range::ThisMonth);
    else
        f.sales()->showRange(RecordRange::Range::ThisMonth);
    QVERIFY(f.panel()->isHidden());
    // The month in the caption comes from the FixedClock date, not the system date.
    QCOMPARE(f.listCaption(), side == Side::Purchases ? QStringLiteral("2026年3月采购进货记录合计")
                                                      : QStringLiteral("2026年3月销售出货记录合计"));

    // The kind radio box of the panel also governs the page's own lists.
    QTest::keyClick(f.pageControl(), Qt::Key_F5);
    f.p().withReturns->setChecked(true);
    QTest::keyClick(f.p().searchButton, Qt::Key_F6);
    QCOMPARE(f.grid().rowCount(), 5);
}

// A month of x cannot be read. Exactly one message appears, the panel stays open, and the earlier
// result {2, 1} stays in the grid.
void TestQueryPanel::badMonthKeepsPanelOpen()
{
    Fixture f(Side::Purchases);
    f.open();
    f.enter({.name = "笔"});
    f.search();
    QCOMPARE(f.ids(), (QList<int>{2, 1}));
    f.open();
    f.enter({.kind = 1, .a = "x", .b = "2026"});
    f.search();
    QCOMPARE(f.messages.entries().size(), 1);
    QVERIFY(!f.panel()->isHidden());
    QCOMPARE(f.ids(), (QList<int>{2, 1}));
}

// The sales panel lists the rows' partners plus KhGHS customers (Peotype '1') and leaves suppliers
// ('2') out. The purchase panel does the reverse. Lists are reread on each opening after a cancel,
// but typed texts survive. Opening while already open rereads nothing, so 后来 is not added.
void TestQueryPanel::openingRefreshesListsAndKeepsTexts()
{
    {
    // The braces end the sales fixture, with its database and clock, before the purchase fixture
    // is built.
    Fixture f(Side::Sales);
    f.open();
    QCOMPARE(items(f.p().partner), (QStringList{"华丰", "华丰商行", "大明"}));
    QCOMPARE(items(f.p().operatorBox).first(), QStringLiteral("超级用户"));
    QCOMPARE(items(f.p().productClass), (QStringList{"文具", "饮料"}));
    QVERIFY(f.p().operatorBox->isEnabled());
    f.p().partner->setEditText(QStringLiteral("华丰"));
    f.panel()->cancel();
    Sql::exec("INSERT INTO KhGHS(Peocode, Peotype) VALUES('阿强', '1')");
    Sql::exec("INSERT INTO KhGHS(Peocode, Peotype) VALUES('供货方', '2')");
    f.open();
    QCOMPARE(items(f.p().partner), (QStringList{"华丰", "华丰商行", "大明", "阿强"}));
    QCOMPARE(f.p().partner->currentText(), QStringLiteral("华丰"));
    // Opening while open changes nothing.
    Sql::exec("INSERT INTO KhGHS(Peocode, Peotype) VALUES('后来', '1')");
    f.open();
    QCOMPARE(items(f.p().partner).size(), 4);
    }
    // The purchase panel lists suppliers.
    Fixture purchases(Side::Purchases);
    Sql::exec("INSERT INTO KhGHS(Peocode, Peotype) VALUES('供货方', '2')");
    Sql::exec("INSERT INTO KhGHS(Peocode, Peotype) VALUES('阿强', '1')");
    purchases.open();
    QCOMPARE(items(purchases.p().partner), (QStringList{"供货方", "华丰", "华丰商行", "大明"}));
}

// Choosing a class fills the names, a name fills the sizes, and a size fills the codes, selecting
// the code when only one exists. Typing a code no product has, whole or partial, changes no box or
// list and shows no message. A known code selects its class, name and size and reloads their
// lists.
void TestQueryPanel::productCascade()
{
    Fixture f(Side::Purchases);
    // A product with an empty size, used at the end to check that its codes are listed without a
    // size being chosen.
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库日期) VALUES('文具', '本子', '', 'N1', 1, '2026-01-01')");
    f.open();
    Ui::MovementQueryPanel &p = f.p();
    selectComboIndex(p.productClass, p.productClass->findText(QStringLiteral("文具")));
    QCOMPARE(items(p.productName), (QStringList{"本子", "铅笔", "圆珠笔"})); // pinyin order
    selectComboIndex(p.productName, p.productName->findText(QStringLiteral("铅笔")));
    QCOMPARE(items(p.productSpec), QStringList{"蓝_1"});
    QCOMPARE(p.productCode->currentText(), QString());
    selectComboIndex(p.productSpec, 0);
    QCOMPARE(items(p.productCode), QStringList{"P2"});
    QCOMPARE(p.productCode->currentText(), QStringLiteral("P2"));

    // A code no product has (or one half typed) changes nothing.
    for (const QString &typed : {QStringLiteral("Z"), QStringLiteral("ZZ9"), QStringLiteral("P")}) {
        p.productCode->setEditText(typed);
        QCOMPARE(p.productClass->currentText(), QStringLiteral("文具"));
        QCOMPARE(p.productName->currentText(), QStringLiteral("铅笔"));
        QCOMPARE(p.productSpec->currentText(), QStringLiteral("蓝_1"));
        QCOMPARE(items(p.productName), (QStringList{"本子", "铅笔", "圆珠笔"})); // pinyin order
    }
    QCOMPARE(f.messages.texts(), QStringList());

    // The code of another class brings its class, name and size, and their lists.
    p.productCode->setEditText(QStringLiteral("P3"));
    QCOMPARE(p.productClass->currentText(), QStringLiteral("饮料"));
    QCOMPARE(p.productName->currentText(), QStringLiteral("可乐's"));
    QCOMPARE(p.productSpec->currentText(), QStringLiteral("大瓶"));
    QCOMPARE(items(p.productName), (QStringList{"可乐's", "雪碧%"}));
    QCOMPARE(items(p.productSpec), QStringList{"大瓶"});

    // A name whose only size is empty lists its codes at once, none chosen.
    selectComboIndex(p.productClass, p.productClass->findText(QStringLiteral("文具")));
    QCOMPARE(p.productName->currentText(), QString());
    selectComboIndex(p.productName, p.productName->findText(QStringLiteral("本子")));
    QCOMPARE(items(p.productCode), QStringList{"N1"});
    QCOMPARE(p.productCode->currentText(), QString());
    QCOMPARE(p.productSpec->currentText(), QString());
    f.search();
    QCOMPARE(f.grid().rowCount(), 1);
    QCOMPARE(f.grid().value(0, QStringLiteral("商品编码")).toString(), QStringLiteral("N1"));
}

// commands are action object names, triggered in order before opening the panel. A return command
// hides the owed and kind controls and sets the operator caption to 退货人. A later movement command
// brings them back.
void TestQueryPanel::controlsFollowThePageMode_data()
{
    QTest::addColumn<Side>("side");
    QTest::addColumn<QStringList>("commands"); // menu actions, in order
    QTest::addColumn<bool>("owedAndKindShown");
    QTest::addColumn<QString>("operatorCaption");
    QTest::newRow("purchase") << Side::Purchases << QStringList{"purchaseAction"} << true << "进货人";
    QTest::newRow("purchase return") << Side::Purchases << QStringList{"purchaseReturnAction"} << false << "退货人";
    QTest::newRow("purchase after a return") << Side::Purchases << QStringList{"purchaseReturnAction", "purchaseAction"} << true
                                             << "进货人";
    QTest::newRow("sale") << Side::Sales << QStringList{"salesAction"} << true << "出货人";
    QTest::newRow("sales return") << Side::Sales << QStringList{"customerReturnAction"} << false << "退货人";
    QTest::newRow("sale after a return") << Side::Sales << QStringList{"salesReturnAction", "salesAction"} << true << "出货人";
}

// isVisibleTo(panel) tests the controls' own visibility within the panel, apart from the window
// around it.
void TestQueryPanel::controlsFollowThePageMode()
{
    QFETCH(Side, side);
    QFETCH(QStringList, commands);
    QFETCH(bool, owedAndKindShown);
    QFETCH(QString, operatorCaption);
    Fixture f(side);
    for (const QString &command : commands)
        f.window->findChild<QAction *>(command)->trigger();
    f.open();
    QVERIFY(!f.panel()->isHidden());
    const bool purchases = side == Side::Purchases;
    const QStringList hidable = purchases ? QStringList{"RBCGQK", "PLJHandTH", "RGJJH", "RGJHandTH"}
                                          : QStringList{"RBQK", "PLCHandTH", "RGJCH", "RGCHandTH"};
    for (const QString &name : hidable) {
        QWidget *control = f.panel()->findChild<QWidget *>(name);
        QVERIFY2(control, qPrintable(name));
        QVERIFY2(control->isVisibleTo(f.panel()) == owedAndKindShown, qPrintable(name));
    }
    auto *label = f.panel()->findChild<QLabel *>(purchases ? "purchaseOperatorLabel" : "salesOperatorLabel");
    QVERIFY(label);
    QCOMPARE(label->text(), operatorCaption);
}

void TestQueryPanel::saveClosesThePanelAndEmptiesProductBoxes()
{
    {
        Fixture f(Side::Purchases);
        PurchasePage &page = *f.purchases();
        Ui::PurchasePage &ui = page.form();
        auto panelProducts = [&f] {
            return QStringList{f.p().productClass->currentText(), f.p().productName->currentText(),
                               f.p().productSpec->currentText()};
        };
        auto fillEntry = [&ui] {
            ui.productClass->setEditText("文具");
            ui.productName->setEditText("圆珠笔");
            ui.productSpec->setEditText("红");
            ui.productCode->setEditText("P1");
            ui.quantityEdit->setText("1");
            ui.priceEdit->setText("2");
        };
        // An add closes the panel; the next search no longer filters on the
        // old name and size (the class stays).
        f.open();
        f.enter({.cls = "文具", .name = "铅笔", .spec = "蓝_1"});
        fillEntry();
        page.addRecord();
        QCOMPARE(f.messages.last(), QStringLiteral("进货登记成功！"));
        QVERIFY(f.panel()->isHidden());
        QCOMPARE(panelProducts(), (QStringList{"文具", "", ""}));

        // An edit empties all three.
        f.p().productName->setEditText("铅笔");
        // Selects the grid row first so editRecord has a record to change.
        page.purchaseGridRowClicked(0);
        page.editRecord();
        QCOMPARE(f.messages.last(), QStringLiteral("修改成功！"));
        QCOMPARE(panelProducts(), (QStringList{"", "", ""}));

        // So does a page set-up, here the return command.
        f.enter({.cls = "饮料", .name = "可乐's", .spec = "大瓶"});
        f.window->form().purchaseReturnAction->trigger();
        QCOMPARE(panelProducts(), (QStringList{"", "", ""}));
    }
    // The sales page's add closes its panel too.
    Fixture f(Side::Sales);
    SalesPage &page = *f.sales();
    f.open();
    page.form().productCode->setText("P1");
    page.form().quantityEdit->setText("1");
    page.form().priceEdit->setText("3");
    page.addRecord();
    QCOMPARE(f.messages.last(), QStringLiteral("出货登记成功！"));
    QVERIFY(f.panel()->isHidden());
}

// A file whose supplier pages are damaged, found in use: the damage notice
// comes first, and every failed read after it, the query panel's (F6)
// included, says its cause in Chinese, never in SQLite's English.
void TestQueryPanel::damagedFileSaidInChinese()
{
    // Set up without Fixture, because the window must be built only after the file has been
    // damaged.
    RecordingMessages messages;
    FixedClock clock{QDate(2026, 3, 5)};
    Clock::install(&clock);
    TestDatabase db;
    insertRows(Side::Purchases);
    {
        // 3000 suppliers with 40-character company names spread KhGHS and its indexes over many
        // leaf pages, so any read of the table reaches damaged pages.
        Sql::Transaction t;
        for (int i = 0; i < 3000; ++i)
            Sql::exec("INSERT INTO KhGHS(Peocode, PeoCompanyname, Peotype) VALUES(?, ?, '2')",
                      {QStringLiteral("供货商%1").arg(i), QString(40, QChar(u'公'))});
        t.commit();
    }
    // The partners and their index, whichever of them a read goes through.
    QList<qint64> pages;
    // dbstat gives the leaf pages of the table and of every index on it.
    for (Sql::Rows q = Sql::run("SELECT pageno FROM dbstat WHERE pagetype = 'leaf' AND name IN "
                                "(SELECT name FROM sqlite_master WHERE tbl_name = 'KhGHS')");
         q.next();)
        pages << q.value(0).toLongLong();
    QVERIFY(pages.size() > 10);
    const int pageSize = Sql::scalar("PRAGMA page_size").toInt();
    // Closed so the file is overwritten while no connection has it open.
    DatabaseConnection::instance()->closeDatabase();
    {
        QFile file(db.home().file(QStringLiteral("dbOffice.db")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        // A fixed seed makes the random bytes the same on every run.
        QRandomGenerator random(5);
        for (const qint64 page : std::as_const(pages)) {
            QByteArray bytes(pageSize, '\0');
            for (char &c : bytes)
                c = char(random.bounded(256));
            // Pages are numbered from 1, so page n starts at (n - 1) × page size.
            QVERIFY(file.seek((page - 1) * pageSize));
            QCOMPARE(file.write(bytes), bytes.size());
        }
    }
    // Opening succeeds with no message; the damage shows only when a read touches the broken
    // pages.
    QVERIFY(DatabaseConnection::instance()->openDatabase());
    QVERIFY(messages.entries().isEmpty());
    {
        MainWindow window(QStringLiteral("超级用户"));
        window.timer()->stop();
        window.form().purchaseAction->trigger();
        // Showing the purchase page reads the damaged pages, so the damage flag is set and its
        // notice comes first.
        QVERIFY(DatabaseConnection::instance()->damaged());
        QVERIFY(!messages.entries().isEmpty());
        QVERIFY2(messages.entries().first().text.contains(QStringLiteral("已损坏，程序已停止写入数据")),
                 qPrintable(messages.texts().join('\n')));
        const qsizetype before = messages.entries().size();
        // The panel's search adds exactly one message, the short Chinese cause. Then no message
        // may contain English words other than the file name.
        window.findChild<PurchasePage *>()->runSearch();
        QCOMPARE(messages.entries().size(), before + 1);
        QCOMPARE(messages.last(), QStringLiteral("数据库文件已损坏"));
        for (const QString &text : messages.texts())
            QVERIFY2(englishWords(text, {QStringLiteral("dbOffice.db")}).isEmpty(), qPrintable(text));
    }
    Clock::install(nullptr);
}

// QTEST_MAIN creates the full application object that the widgets need. The moc include supplies
// the Q_OBJECT code.
QTEST_MAIN(TestQueryPanel)
#include "tst_query_panel.moc"
