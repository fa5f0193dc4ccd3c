/*
 * Drives MainWindow through its public methods. Each test gets a fresh TestDatabase,
 * RecordingMessages captures message boxes, RecordingDesktop captures launch requests and
 * Clock::install swaps in a FixedClock. Data-driven slots cover several things: which page opens
 * first for a given set of right columns, how commands and buttons reach pages or are refused with
 * NoRight, the purchase and sales print modes, textBetween parsing and the news ticker's rhythm,
 * the status line, launchers, and the calendar and debt windows. NewsFetcher is run against
 * OneShotHttpServer on the loopback interface, covering charset handling, a 404, a server that
 * hangs and a refused port.
 */
#include "AppPaths.h"
#include "Clock.h"
#include "NewsFetcher.h"
#include "NewsTicker.h"
#include "RecordingDesktop.h"
#include "RecordingMessages.h"
#include "SettingsFile.h"
#include "Sql.h"
#include "DebtStatisticsWindow.h"
#include "MainWindow.h"
#include "CalendarWindow.h"
#include "TestDatabase.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Lets ShellPage be a QTest data column, which pageButtonsRunWindowCommands_data needs; without it
// addColumn<ShellPage> does not compile.
Q_DECLARE_METATYPE(ShellPage)

namespace {

// The refusal text that pageCommand and modesCountOnlyOnTheirPage compare with exactly and that
// launchers searches for, so it must match what MainWindow shows character for character.
const QString NoRight = QStringLiteral("对不起，您无此权限");

// A user row holding exactly the given right columns.
void addUser(const QString &id, const QString &name, const QStringList &rights)
{
    // Builds the column list and the placeholders side by side. Id and name are bound, the
    // password is stored empty and each named right gets the literal 1. Rights not in the list are
    // left out of the statement. For {"rkright", "SZright"} this gives: insert into userinfo
    // (userId, userPass, userName, rkright, SZright) values (?, '', ?, 1, 1).
    QString columns = QStringLiteral("userId, userPass, userName");
    QString marks = QStringLiteral("?, '', ?");
    for (const QString &right : rights) {
        columns += QStringLiteral(", ") + right;
        marks += QStringLiteral(", 1");
    }
    Sql::exec(QStringLiteral("insert into userinfo (%1) values (%2)").arg(columns, marks), {id, name});
}

QString pageName(const MainWindow &w)
{
    // Returns an empty string when no page is active; firstPage and pageCommand use that to mean
    // no page was opened.
    return w.activePage() ? w.activePage()->objectName() : QString();
}

void trigger(MainWindow &w, const QString &actionName)
{
    // On failure QVERIFY2 returns only from this helper, so the calling test goes on, but the
    // failure is already recorded.
    QAction *action = w.findChild<QAction *>(actionName);
    QVERIFY2(action, qPrintable(actionName));
    action->trigger();
}

// Answers every request with one fixed HTTP response, or with nothing at all
// when the response is empty (a server that hangs).
class OneShotHttpServer : public QTcpServer
{
public:
    explicit OneShotHttpServer(const QByteArray &response) : m_response(response)
    {
        // One newConnection signal can stand for several connections, so the loop drains every
        // pending one.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                // The socket is the lambda's context object, so the connection goes away when the
                // socket is destroyed.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_request += socket->readAll();
                    // The request bytes collect in one buffer shared by all connections and are
                    // never cleared; each test sends a single request. The answer goes out once
                    // the blank line that ends the headers has arrived. With an empty response the
                    // socket stays open and nothing is sent, so the client has to time out.
                    if (!m_request.contains("\r\n\r\n") || m_response.isEmpty())
                        return;
                    // disconnectFromHost first lets the written bytes go out. The close, together
                    // with Content-Length and Connection: close, marks the end of the body.
                    socket->write(m_response);
                    socket->disconnectFromHost();
                });
            }
        });
        // With no port given, the system picks a free one and url() reads it back, so separate
        // runs do not collide.
        listen(QHostAddress::LocalHost);
    }
    // The path is fixed; the server answers any path the same way.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/xw.htm").arg(serverPort()); }

private:
    QByteArray m_response;
    QByteArray m_request;
};

QByteArray httpResponse(const QByteArray &status, const QByteArray &contentType, const QByteArray &body)
{
    // Content-Type is left out when empty, which lets the fetcher rows check how the body is
    // decoded with no charset given. Content-Length counts the body's bytes, so for a GBK body it
    // counts encoded bytes, not characters.
    QByteArray r = "HTTP/1.1 " + status + "\r\n";
    if (!contentType.isEmpty())
        r += "Content-Type: " + contentType + "\r\n";
    r += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return r;
}

QByteArray gbk(const QString &text)
{
    // Gives the news text as GBK bytes for the rows that check the fetcher decodes them with and
    // without a charset header.
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

}

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // init runs before each test function and before each data row, so every row starts with
        // an empty database and an empty message record.
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isOpen());
        m_messages = std::make_unique<RecordingMessages>();
    }
    void cleanup()
    {
        // The recorder goes first, then the database. Clock::install(nullptr) removes any
        // FixedClock a test installed; those clocks live on the test's stack and would otherwise
        // outlive it in Clock.
        m_messages.reset();
        m_db.reset();
        Clock::install(nullptr);
    }

    void firstPage_data()
    {
        // Each row gives the sign-in text, the rights held and the page showFirstPage must open.
        // The combined rows show the order of the checks whatever the list's order: ckright beats
        // kcright, SZright beats statright, and statright beats yhright and khglright.
        QTest::addColumn<QString>("signIn");
        QTest::addColumn<QStringList>("rights"); // null list: no userinfo row
        QTest::addColumn<QString>("page");

        QTest::newRow("rkright") << "u" << QStringList{"rkright"} << "purchaseTab";
        QTest::newRow("ckright") << "u" << QStringList{"ckright"} << "salesTab";
        QTest::newRow("kcright") << "u" << QStringList{"kcright"} << "stockTab";
        QTest::newRow("splrright") << "u" << QStringList{"splrright"} << "stockTab";
        QTest::newRow("SZright") << "u" << QStringList{"SZright"} << "incomeTab";
        QTest::newRow("statright") << "u" << QStringList{"statright"} << "monthSalesTab";
        QTest::newRow("yhright") << "u" << QStringList{"yhright"} << "usersTab";
        QTest::newRow("khglright") << "u" << QStringList{"khglright"} << "partnersTab";
        QTest::newRow("ckright before kcright") << "u" << QStringList{"kcright", "ckright"} << "salesTab";
        QTest::newRow("SZright before statright") << "u" << QStringList{"statright", "SZright"} << "incomeTab";
        QTest::newRow("statright before yhright and khglright")
            << "u" << QStringList{"khglright", "yhright", "statright"} << "monthSalesTab";
        // Restrictions and rights with no page of their own open nothing and show no message.
        QTest::newRow("restrictions and stored-only rights")
            << "u"
            << QStringList{"Noeditright", "Nockqtyhright", "NoHKright", "ggyhright", "Sjbfright", "Sjhyright", "Zxsjright"}
            << "";
        QTest::newRow("id without a row") << "nobody" << QStringList() << "";
        // The super user has no row, yet opens the purchase page even with blanks around the name.
        QTest::newRow("super user") << " 超级用户 " << QStringList() << "purchaseTab";
        // The id is matched with surrounding blanks trimmed and without regard to case, so "  U  "
        // finds the row stored as "u".
        QTest::newRow("id typed in other case, with blanks") << "  U  " << QStringList{"yhright"} << "usersTab";
    }
    void firstPage()
    {
        QFETCH(QString, signIn);
        QFETCH(QStringList, rights);
        QFETCH(QString, page);
        // An empty list adds no row, which the super-user and no-row cases depend on.
        if (!rights.isEmpty())
            addUser("u", "用户", rights);

        MainWindow w(signIn);
        w.showFirstPage();
        QCOMPARE(pageName(w), page);
        // Movements mode is expected only when the purchase page is the first page; every other
        // outcome leaves purchase mode at None.
        QCOMPARE(w.purchaseMode(), page == "purchaseTab" ? PrintMode::Movements : PrintMode::None);
        QCOMPARE(m_messages->texts(), QStringList());
    }

    void userAndRights_data()
    {
        // alice is added with rkright and Noeditright in every row. This shows that rights come
        // from the signed-in user's row alone: ghost gets none, and the super user gets all page
        // rights but not the Noeditright restriction.
        QTest::addColumn<QString>("signIn");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rkright");
        QTest::addColumn<bool>("Noeditright");

        QTest::newRow("row") << " alice " << "alice" << "Alice" << true << true;
        QTest::newRow("super user") << "超级用户" << "超级用户" << "超级用户" << true << false;
        QTest::newRow("no row") << "ghost" << "ghost" << "" << false << false;
    }
    void userAndRights()
    {
        QFETCH(QString, signIn);
        addUser("alice", "Alice", {"rkright", "Noeditright"});
        MainWindow w(signIn);
        // The id reported is the stored one, so " alice " reads back as alice; a missing row keeps
        // the typed id and an empty name.
        QTEST(w.currentUserId(), "id");
        QTEST(w.currentUserName(), "name");
        QTEST(w.userRights().purchasesRight, "rkright");
        QTEST(w.userRights().noEdit, "Noeditright");
        // Only the super user holds salesRight and upgradeRight here, since alice's row sets
        // neither; operatorFixed is false in all three rows.
        QCOMPARE(w.userRights().salesRight, signIn == "超级用户");
        QCOMPARE(w.userRights().operatorFixed, false);
        QCOMPARE(w.userRights().upgradeRight, signIn == "超级用户");
    }

    void nullBitsAreNotHeld()
    {
        // A database upgraded from an older layout can hold nulls in right columns.
        Sql::exec("create table userinfo_old as select * from userinfo");
        // The old rows were copied aside first, so the rebuilt table holds only this test's row.
        Sql::exec("drop table userinfo");
        // The rebuilt table has just two right columns. Reading rights must treat a null as not
        // held, and also a right whose column is absent, such as the one behind usersRight.
        Sql::exec("create table userinfo (userId TEXT COLLATE NOCASE, userPass TEXT, userName TEXT, "
                  "rkright INTEGER, statright INTEGER)");
        Sql::exec("insert into userinfo (userId, userName, rkright, statright) values ('n', 'N', null, 1)");
        MainWindow w("n");
        QCOMPARE(w.userRights().purchasesRight, false);
        QCOMPARE(w.userRights().statisticsRight, true);
        QCOMPARE(w.userRights().usersRight, false);
    }

    // Buttons of a page that run a main-window command reach it through
    // ShellActions: the command's page opens, as from the menu.
    void pageButtonsRunWindowCommands_data()
    {
        // Each row gives the page opened first, the button's object name inside it, the page
        // expected after the click, and a caption. The three rows that land on partnersTab differ
        // only by caption, which tells which partner list the button asked for.
        QTest::addColumn<ShellPage>("from");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("caption");

        QTest::newRow("purchase: suppliers") << ShellPage::Purchase << "manageSuppliersButton" << "partnersTab"
                                             << "供货商管理";
        QTest::newRow("sales: customers") << ShellPage::Sales << "partnersButton" << "partnersTab" << "客户管理";
        QTest::newRow("income: other partners") << ShellPage::Income << "managePartnersButton" << "partnersTab"
                                                << "往来单位管理";
        QTest::newRow("stock: customer profit") << ShellPage::Stock << "customerProfitButton" << "customerProfitTab"
                                                << "";
        QTest::newRow("stock: employee profit") << ShellPage::Stock << "employeeProfitButton" << "employeeProfitTab"
                                                << "";
    }
    void pageButtonsRunWindowCommands()
    {
        QFETCH(ShellPage, from);
        QFETCH(QString, button);
        QFETCH(QString, page);
        QFETCH(QString, caption);
        // The super user is used so that no right check can refuse the command.
        MainWindow w(QStringLiteral("超级用户"));
        // The page is made active first, so the button is clicked on the shown page, as a user
        // would.
        w.activatePage(w.page(from));
        auto *b = w.page(from)->findChild<QPushButton *>(button);
        QVERIFY2(b, qPrintable(button));
        b->click();
        QCOMPARE(pageName(w), page);
        if (!caption.isEmpty())
            QCOMPARE(w.pageCaption(w.activePage()), caption);
    }

    void pageCommand_data()
    {
        // Each command is paired with the one right that opens its page. Several commands share a
        // page: both purchase commands open purchaseTab, and the three partner commands open
        // partnersTab.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("page");

        QTest::newRow("其他收支") << "incomeAction" << "SZright" << "incomeTab";
        QTest::newRow("月销售统计") << "monthSalesAction" << "statright" << "monthSalesTab";
        QTest::newRow("员工销售统计") << "employeeSalesAction" << "statright" << "employeeSalesTab";
        QTest::newRow("日销售统计") << "daySalesAction" << "statright" << "daySalesTab";
        QTest::newRow("客户销售统计") << "customerSalesAction" << "statright" << "customerSalesTab";
        QTest::newRow("员工管理") << "usersAction" << "yhright" << "usersTab";
        QTest::newRow("采购进货") << "purchaseAction" << "rkright" << "purchaseTab";
        QTest::newRow("采购退货") << "purchaseReturnAction" << "rkright" << "purchaseTab";
        QTest::newRow("销售出货") << "salesAction" << "ckright" << "salesTab";
        QTest::newRow("销售退货") << "salesReturnAction" << "ckright" << "salesTab";
        QTest::newRow("客户退货") << "customerReturnAction" << "ckright" << "salesTab";
        QTest::newRow("库存查看") << "stockAction" << "kcright" << "stockTab";
        QTest::newRow("商品利润") << "productProfitAction" << "splrright" << "stockTab";
        QTest::newRow("客户利润") << "customerProfitAction" << "splrright" << "customerProfitTab";
        QTest::newRow("员工销售业绩") << "employeeProfitAction" << "splrright" << "employeeProfitTab";
        QTest::newRow("客户管理") << "customersAction" << "khglright" << "partnersTab";
        QTest::newRow("供货商管理") << "suppliersAction" << "khglright" << "partnersTab";
        QTest::newRow("往来单位管理") << "otherPartnersAction" << "khglright" << "partnersTab";
    }
    void pageCommand()
    {
        QFETCH(QString, action);
        QFETCH(QString, right);
        QFETCH(QString, page);
        addUser("holder", "H", {right});
        // holder has only the needed right. clerk has only restrictions, so none of the table's
        // rights are held and every command must be refused.
        addUser("clerk", "C", {"Noeditright", "Nockqtyhright", "NoHKright", "ggyhright"});

        MainWindow refused("clerk");
        trigger(refused, action);
        QCOMPARE(pageName(refused), QString());
        // A refusal opens no page and shows exactly one message, with the NoRight text and the 提示
        // caption.
        QCOMPARE(m_messages->entries().size(), 1);
        QCOMPARE(m_messages->entries().first().text, NoRight);
        QCOMPARE(m_messages->entries().first().caption, QStringLiteral("提示"));

        // Cleared so that the allowed run is judged only on its own messages.
        m_messages->clear();
        MainWindow allowed("holder");
        trigger(allowed, action);
        QCOMPARE(pageName(allowed), page);
        // A page may greet a first use (the purchase page on an empty table), never refuse.
        QVERIFY(!m_messages->texts().contains(NoRight));
    }

    void toolButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("page");

        // Tool buttons are clicked as the super user; SBKCCK and SBKCLR both land on stockTab,
        // just as the stock-view and product-profit commands do.
        QTest::newRow("SBCgjh") << "SBCgjh" << "purchaseTab";
        QTest::newRow("SBXsch") << "SBXsch" << "salesTab";
        QTest::newRow("SBKCCK") << "SBKCCK" << "stockTab";
        QTest::newRow("SBKCLR") << "SBKCLR" << "stockTab";
        QTest::newRow("SBSZ") << "SBSZ" << "incomeTab";
        QTest::newRow("SBXSTJ") << "SBXSTJ" << "monthSalesTab";
        QTest::newRow("SBKhgl") << "SBKhgl" << "partnersTab";
        QTest::newRow("usersToolButton") << "usersToolButton" << "usersTab";
    }
    void toolButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, page);
        MainWindow w(QStringLiteral("超级用户"));
        QToolButton *b = w.findChild<QToolButton *>(button);
        QVERIFY(b);
        b->click();
        QCOMPARE(pageName(w), page);
    }

    void modesCountOnlyOnTheirPage()
    {
        // A page's mode reads as set only while that page is active. Leaving a page makes its mode
        // read None, and a command that returns to the page sets the mode afresh.
        MainWindow w(QStringLiteral("超级用户"));
        trigger(w, "purchaseReturnAction");
        QCOMPARE(w.purchaseMode(), PrintMode::Returns);
        QCOMPARE(w.salesMode(), PrintMode::None);

        trigger(w, "salesAction");
        QCOMPARE(w.purchaseMode(), PrintMode::None);
        QCOMPARE(w.salesMode(), PrintMode::Movements);

        trigger(w, "salesReturnAction");
        QCOMPARE(w.salesMode(), PrintMode::Returns);

        trigger(w, "productProfitAction");
        QCOMPARE(w.purchaseMode(), PrintMode::None);
        QCOMPARE(w.salesMode(), PrintMode::None);

        trigger(w, "purchaseAction");
        QCOMPARE(w.purchaseMode(), PrintMode::Movements);
        // A mode set directly on the purchase page is still dropped once another page becomes
        // active.
        w.setPurchaseMode(PrintMode::Returns); // the page's own return command
        trigger(w, "usersAction");
        QCOMPARE(w.purchaseMode(), PrintMode::None);

        // A refused command leaves the active page and its mode alone.
        addUser("s", "S", {"ckright"});
        // A second window for a user holding only ckright. The refused purchase command must leave
        // salesTab active and its Returns mode untouched.
        MainWindow seller("s");
        trigger(seller, "customerReturnAction");
        QCOMPARE(seller.salesMode(), PrintMode::Returns);
        trigger(seller, "purchaseAction");
        QCOMPARE(m_messages->last(), NoRight);
        QCOMPARE(pageName(seller), QStringLiteral("salesTab"));
        QCOMPARE(seller.salesMode(), PrintMode::Returns);
    }

    void extractBetween_data()
    {
        // textBetween takes the text between the first start marker and the first end marker. It
        // returns empty when the end marker is missing, comes before the start, or directly
        // follows the start.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("result");

        QTest::newRow("count") << "<p>TOPCNT12ENDCNT</p>" << "TOPCNT" << "ENDCNT" << "12";
        QTest::newRow("first item") << "1.a2.b3.c4." << "1." << "2." << "a";
        QTest::newRow("last item") << "1.a2.b3.c4." << "3." << "4." << "c";
        QTest::newRow("item without a following number") << "1.a2.b3.c" << "3." << "4." << "";
        QTest::newRow("first occurrences only") << "x[ab]y[cd]" << "[" << "]" << "ab";
        QTest::newRow("adjacent markers") << "ab[]cd" << "[" << "]" << "";
        QTest::newRow("end before start") << "]ab[cd" << "[" << "]" << "";
        QTest::newRow("end missing") << "ab[cd" << "[" << "]" << "";
        QTest::newRow("both missing") << "abcd" << "[" << "]" << "";
        // A missing start marker behaves as if found at -1, so the result begins at -1 plus the
        // marker's length. That is index 0 for X, giving abcdef, and index 1 for XY, giving bcdef.
        QTest::newRow("start missing counts from position 0") << "abcdefEND" << "X" << "END" << "abcdef";
        QTest::newRow("start missing, longer marker") << "abcdefEND" << "XY" << "END" << "bcdef";
        // The first 2. is at index 7 and the text after 1. begins at index 2, so 1.a11.b2.c yields
        // a11.b. The 1. inside 11. is not taken as a new start.
        QTest::newRow("markers sharing text") << "1.a11.b2.c" << "1." << "2." << "a11.b";
        QTest::newRow("Chinese text") << "1.今日特价2.新品到货" << "1." << "2." << "今日特价";
        QTest::newRow("empty text") << "" << "1." << "2." << "";
    }
    void extractBetween()
    {
        QFETCH(QString, text);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QTEST(textBetween(text, start, end), "result");
    }

    void tickerItems_data()
    {
        // The count comes from between TOPCNT and ENDCNT, and item n lies between "n." and "n+1.".
        // With three items, the fifth-tick lines run a, b, c and then wrap to a. A count that does
        // not convert reads as 0, yet the first item still shows at each fifth tick.
        QTest::addColumn<QString>("news");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("lines"); // at ticks 5, 10, 15, 20

        QTest::newRow("three items") << "TOPCNT3ENDCNT1.a2.b3.c4." << 3 << QStringList{"a", "b", "c", "a"};
        QTest::newRow("one item") << "TOPCNT1ENDCNT1.only2." << 1 << QStringList{"only", "only", "only", "only"};
        QTest::newRow("count that does not convert")
            << "TOPCNTxENDCNT1.a2.b3." << 0 << QStringList{"a", "a", "a", "a"};
        QTest::newRow("no news") << "" << 0 << QStringList{"", "", "", ""};
    }
    void tickerItems()
    {
        QFETCH(QString, news);
        QFETCH(QStringList, lines);
        MainWindow w(QStringLiteral("超级用户"));
        // The window's own timer is stopped so that only the explicit tick() calls move the
        // ticker.
        w.timer()->stop();
        w.setNewsText(news);
        QTEST(w.newsCount(), "count");

        QStringList shown;
        // Between fifth ticks the line must not change; the lines at ticks 5, 10, 15 and 20 are
        // collected and compared at the end.
        for (int tick = 1; tick <= 20; ++tick) {
            const QString before = w.newsLine();
            w.tick();
            if (tick % 5 == 0)
                shown << w.newsLine();
            else
                QCOMPARE(w.newsLine(), before);
        }
        QCOMPARE(shown, lines);
        // With news, the status line ends with the 新闻中心 label and the current item; without news,
        // the label is left out entirely.
        if (lines.last().isEmpty())
            QVERIFY(!w.statusText().contains(QStringLiteral("新闻中心")));
        else
            QVERIFY(w.statusText().endsWith(QStringLiteral("   新闻中心: ") + lines.last()));
    }

    void tickerRhythmAcrossTheWrap()
    {
        MainWindow w(QStringLiteral("超级用户"));
        w.timer()->stop();
        w.setNewsText("TOPCNT3ENDCNT1.a2.b3.c4.");
        const QStringList items{"a", "b", "c"};
        // 215 ticks pass two wraps of tickCount, which runs 1 to 100 and starts again at 1. Before
        // tick 5 the index is 0 and the line is empty. At n = 105, tickCount is 5 and shownItems
        // is 21, so the index is 20 % 3 + 1 = 3 and the line is c.
        for (int n = 1; n <= 215; ++n) {
            w.tick();
            QCOMPARE(w.tickCount(), (n - 1) % 100 + 1);
            const int shownItems = n / 5; // 100 is a multiple of 5: the wrap keeps the rhythm
            QCOMPARE(w.newsIndex(), shownItems == 0 ? 0 : (shownItems - 1) % 3 + 1);
            QCOMPARE(w.newsLine(), shownItems == 0 ? QString() : items.at((shownItems - 1) % 3));
        }
    }

    void statusText_data()
    {
        QTest::addColumn<QString>("signIn");
        QTest::addColumn<QString>("status");

        // Each value sits between two-blank gaps after 用户:, 姓名: and 时间:, so an empty id gives four
        // blanks in a row. The super user shows an empty id with its own name, and ghost shows
        // both empty.
        QTest::newRow("super user: no row, empty id")
            << "超级用户" << "用户:    姓名:  超级用户  时间:  2024-03-05 08:09:10 ";
        QTest::newRow("the stored id, not the typed one")
            << " ALICE " << "用户:  alice  姓名:  Alice  时间:  2024-03-05 08:09:10 ";
        QTest::newRow("id without a row") << "ghost" << "用户:    姓名:    时间:  2024-03-05 08:09:10 ";
    }
    void statusText()
    {
        QFETCH(QString, signIn);
        addUser("alice", "Alice", {"rkright"});
        // The clock is installed before the window is built, so the first tick reads the fixed
        // time; cleanup removes it again.
        FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)));
        Clock::install(&clock);
        MainWindow w(signIn);
        w.timer()->stop();
        w.tick();
        QTEST(w.statusText(), "status");
        QCOMPARE(w.clockText(), QStringLiteral("2024-03-05 08:09:10"));

        // Moving the clock one second and ticking again must show the new time in the status line.
        clock.set(QDateTime(QDate(2024, 3, 5), QTime(8, 9, 11)));
        w.tick();
        QVERIFY(w.statusText().contains(QStringLiteral("  时间:  2024-03-05 08:09:11 ")));
    }

    void tickIsSilentWhenTheUserCannotBeRead()
    {
        addUser("alice", "Alice", {"rkright"});
        MainWindow w("alice");
        w.timer()->stop();
        // Once userinfo is gone, ticks show no message. The id in the status line goes blank while
        // the name read at construction stays.
        Sql::exec("drop table userinfo");
        w.tick();
        w.tick();
        QCOMPARE(m_messages->texts(), QStringList());
        QVERIFY(w.statusText().startsWith(QStringLiteral("用户:    姓名:  Alice  时间:  ")));
    }

    void launchers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<QString>("file");      // created in the program folder
        QTest::addColumn<QString>("installed"); // calculator found on the system
        QTest::addColumn<QString>("companyUrl");
        QTest::addColumn<QString>("request");   // %1: the program folder
        QTest::addColumn<QString>("message");   // a part of the message shown

        // Each row prepares a file in the program folder, a calculator reported as installed, or a
        // company URL, then expects either one recorded desktop request or exactly one message
        // containing the given text. The calendar rows expect neither, with or without a file.
        const QStringList none;
        // The calendar is a window of the program: nothing started, nothing missing.
        QTest::newRow("calendar") << "calendarAction" << none << "WNL.exe" << "" << "" << "" << "";
        QTest::newRow("calendar, no file") << "calendarAction" << none << "" << "" << "" << "" << "";
        QTest::newRow("upgrade") << "upgradeAction" << QStringList{"Zxsjright"} << "QuorvaneUpdate.exe" << "" << ""
                                 << "start %1/QuorvaneUpdate.exe" << "";
        QTest::newRow("upgrade missing") << "upgradeAction" << QStringList{"Zxsjright"} << "" << "" << "" << ""
                                         << "QuorvaneUpdate.exe";
        // The upgrade needs Zxsjright; without it the refusal comes even though the file exists.
        QTest::newRow("upgrade without the right")
            << "upgradeAction" << QStringList{"rkright"} << "QuorvaneUpdate.exe" << "" << "" << "" << NoRight;
        QTest::newRow("help") << "manualAction" << none << "帮助.chm" << "" << "" << "open %1/帮助.chm" << "";
        QTest::newRow("help missing") << "manualAction" << none << "" << "" << "" << "" << "帮助.chm";
        QTest::newRow("calculator") << "calculatorAction" << none << "" << "kcalc" << "" << "start kcalc" << "";
        QTest::newRow("no calculator") << "calculatorAction" << none << "" << "" << "" << "" << "计算器";
        QTest::newRow("company site") << "companySiteAction" << none << "" << "" << "www.example.com"
                                      << "url http://www.example.com" << "";
        QTest::newRow("company site not set") << "companySiteAction" << none << "" << "" << "" << "" << "公司网站";
    }
    void launchers()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, rights);
        QFETCH(QString, file);
        QFETCH(QString, installed);
        QFETCH(QString, companyUrl);
        QFETCH(QString, request);
        QFETCH(QString, message);

        RecordingDesktop desktop;
        if (!installed.isEmpty())
            desktop.installedPrograms << installed;
        if (!file.isEmpty()) {
            QFile f(AppPaths::filePath(file));
            // Opening for writing creates an empty file, which is closed when f leaves the block.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        if (!companyUrl.isEmpty())
            SettingsFile().writeString("Sys", "CompanyUrl", companyUrl);
        addUser("op", "Op", rights);

        MainWindow w("op");
        trigger(w, action);
        // %1 in the expected request is replaced with the program folder, so the request names the
        // full path of the file.
        QCOMPARE(desktop.requests,
                 request.isEmpty() ? QStringList()
                                     : QStringList{QString(request).replace("%1", AppPaths::programFolder())});
        if (message.isEmpty()) {
            QCOMPARE(m_messages->texts(), QStringList());
        } else {
            QCOMPARE(m_messages->entries().size(), 1);
            QVERIFY2(m_messages->last().contains(message), qPrintable(m_messages->last()));
        }
    }

    // 万年历 shows this month in Chinese with today chosen, one window however
    // often the command runs.
    void calendarWindow()
    {
        FixedClock clock(QDateTime(QDate(2026, 2, 14), QTime(9, 0)));
        Clock::install(&clock);
        MainWindow w("超级用户");
        trigger(w, "calendarAction");
        auto *window = w.findChild<CalendarWindow *>();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isModal());
        QCOMPARE(window->windowTitle(), QStringLiteral("万年历"));
        // Selection and shown month follow the installed clock, not the real date.
        QCOMPARE(window->calendar()->selectedDate(), QDate(2026, 2, 14));
        QCOMPARE(window->calendar()->monthShown(), 2);
        QCOMPARE(window->calendar()->firstDayOfWeek(), Qt::Monday);
        QCOMPARE(window->calendar()->locale().monthName(2), QStringLiteral("二月"));
        QCOMPARE(window->calendar()->locale().dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
        window->close();
        // The second opening reuses the single window, shows it again and resets the selection to
        // today, throwing away the date chosen in between.
        window->calendar()->setSelectedDate(QDate(2025, 1, 1));
        trigger(w, "calendarAction");
        QCOMPARE(w.findChildren<CalendarWindow *>().size(), 1);
        QVERIFY(window->isVisible());
        QCOMPARE(window->calendar()->selectedDate(), QDate(2026, 2, 14));
        Clock::install(nullptr);
    }

    void debtWindowOpeners_data()
    {
        QTest::addColumn<QStringList>("actions"); // triggered in order on one main window
        QTest::addColumn<bool>("suppliers");
        QTest::addColumn<bool>("deleteShown");   // after the last one
        // Actions are triggered by object name. For each side, the window found by
        // debtStatisticsWindow must be visible and the only one. The last opener decides whether
        // the delete-repayments button shows: for customers it shows when opened from the sales
        // page and hides when opened from the statistics menu, while both supplier openers show
        // it.
        QTest::newRow("sales page") << QStringList{"MKHQK"} << false << true;
        QTest::newRow("statistics menu, customers") << QStringList{"customerDebtsAction"} << false << false;
        QTest::newRow("purchase page") << QStringList{"MGHSQK"} << true << true;
        QTest::newRow("statistics menu, suppliers") << QStringList{"supplierDebtsAction"} << true << true;
        // One window per kind, set again at every opening.
        QTest::newRow("sales page after the menu") << QStringList{"customerDebtsAction", "MKHQK"} << false << true;
        QTest::newRow("menu after the sales page") << QStringList{"MKHQK", "customerDebtsAction"} << false << false;
    }
    void debtWindowOpeners()
    {
        QFETCH(QStringList, actions);
        QFETCH(bool, suppliers);
        QFETCH(bool, deleteShown);
        MainWindow w(QStringLiteral("超级用户"));
        for (const QString &action : actions)
            trigger(w, action);
        QCOMPARE(m_messages->texts(), QStringList());
        DebtStatisticsWindow *window = debtStatisticsWindow(&w, suppliers ? Side::Purchases : Side::Sales);
        QVERIFY(window->isVisible());
        QCOMPARE(w.findChildren<DebtStatisticsWindow *>().size(), 1);
        // The button stands on the repayments tab, which is not the one shown.
        QCOMPARE(!window->form().deleteRepaymentsButton->isHidden(), deleteShown);
        window->close();
    }

    void restartStartsTheProgramFile()
    {
        RecordingDesktop desktop;
        MainWindow w(QStringLiteral("超级用户"));
        w.restartProgram();
        // The request names this test executable's own file, taken from
        // QCoreApplication::applicationFilePath.
        QCOMPARE(desktop.requests, QStringList{"start " + QCoreApplication::applicationFilePath()});
    }

    void closeIsAnnounced()
    {
        MainWindow w(QStringLiteral("超级用户"));
        QSignalSpy spy(&w, &MainWindow::closed);
        w.show();
        QVERIFY(w.close());
        // A successful close emits closed exactly once.
        QCOMPARE(spy.count(), 1);
    }

    void pageContentReplacesTheCaption()
    {
        MainWindow w(QStringLiteral("超级用户"));
        QWidget *page = w.findChild<QWidget *>("customerSalesTab");
        QVERIFY(page);
        QCOMPARE(w.pageCaption(page), QStringLiteral("客户销售统计"));
        auto *content = new QWidget;
        // The content is reparented into the page and the placeholder label named after the page
        // is removed, while the page keeps its caption.
        w.setPageContent(page, content);
        QCOMPARE(content->parentWidget(), page);
        QVERIFY(!page->findChild<QLabel *>("customerSalesTabPlaceholder"));

        QSignalSpy activated(&w, &MainWindow::pageActivated);
        trigger(w, "customerSalesAction");
        // pageActivated carries the page and fires only when a command switches to it, not when
        // the page is already active.
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.first().first().value<QWidget *>(), page);
        trigger(w, "customerSalesAction"); // already active: no second activation
        QCOMPARE(activated.count(), 1);
    }

    void fetcher_data()
    {
        QTest::addColumn<QByteArray>("response"); // empty: the server never answers
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");

        const QString news = QStringLiteral("TOPCNT2ENDCNT1.新品到货2.周末特价3.");
        // Decoding is checked three ways: by the header's charset, as UTF-8 with no charset, and
        // as GBK with no charset, each yielding the same text. A 404 and a server that never
        // answers must both end in failed.
        QTest::newRow("charset in the header")
            << httpResponse("200 OK", "text/html; charset=GBK", gbk(news)) << true << news;
        QTest::newRow("UTF-8 without a charset") << httpResponse("200 OK", "text/html", news.toUtf8()) << true << news;
        QTest::newRow("GBK without a charset") << httpResponse("200 OK", "", gbk(news)) << true << news;
        QTest::newRow("page not found") << httpResponse("404 Not Found", "text/html", "nope") << false << "";
        QTest::newRow("no answer: time-out") << QByteArray() << false << "";
    }
    void fetcher()
    {
        QFETCH(QByteArray, response);
        QFETCH(bool, ok);
        OneShotHttpServer server(response);
        QVERIFY(server.isListening());
        NewsFetcher fetcher(nullptr, 300);
        QSignalSpy fetched(&fetcher, &NewsFetcher::fetched);
        QSignalSpy failed(&fetcher, &NewsFetcher::failed);
        fetcher.fetch(QUrl(server.url()));
        // Exactly one of fetched and failed must fire within ten seconds, never both; the hang row
        // needs the fetcher to give up on its own well within that time.
        QTRY_COMPARE_WITH_TIMEOUT(fetched.count() + failed.count(), 1, 10000);
        QCOMPARE(fetched.count(), ok ? 1 : 0);
        if (ok)
            QTEST(fetched.first().first().toString(), "text");
    }

    void fetcherRefused()
    {
        QTcpServer closed;
        // Listening and then closing yields a port with nothing behind it, so the connection is
        // refused and failed must follow.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        NewsFetcher fetcher;
        QSignalSpy failed(&fetcher, &NewsFetcher::failed);
        fetcher.fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/xw.htm").arg(port)));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    }

    void windowFetchesNewsWhenShown()
    {
        const QString news = QStringLiteral("TOPCNT2ENDCNT1.新品到货2.周末特价3.");
        OneShotHttpServer server(httpResponse("200 OK", "text/html; charset=utf-8", news.toUtf8()));
        // NewsUrl in the settings file points at the local server. The fetch starts only when the
        // window is shown, so newsText is empty right after construction.
        SettingsFile().writeString("Sys", "NewsUrl", server.url());
        MainWindow w(QStringLiteral("超级用户"));
        QCOMPARE(w.newsText(), QString()); // nothing before the window is shown
        w.show();
        QTRY_COMPARE_WITH_TIMEOUT(w.newsText(), news, 10000);
        QCOMPARE(w.newsCount(), 2);
        w.timer()->stop();
        // Ticks until the ticker first shows a line, which must be the first item of the fetched
        // news.
        while (w.newsLine().isEmpty())
            w.tick();
        QCOMPARE(w.newsLine(), QStringLiteral("新品到货"));
    }

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
