// A date typed into an entry page's date box, through the X server as a
// keyboard types it (xdotool): an impossible day is refused by the box's
// caption with nothing stored, and a date typed over the box's date is stored
// as typed.
#include "Clock.h"
#include "DateBox.h"
#include "IncomePage.h"
#include "MainWindow.h"
#include "OnScreenTest.h"
#include "PurchasePage.h"
#include "RecordingMessages.h"
#include "SalesPage.h"
#include "Sql.h"
#include "TestDatabase.h"
#include "ui_IncomePage.h"
#include "ui_MainWindow.h"
#include "ui_PurchasePage.h"
#include "ui_SalesPage.h"

#include <QProcess>
#include <QtTest>

namespace {

// Runs xdotool to completion and reports success only when it exits with code 0. Because the tool
// sends its input through the X server, the key and mouse events reach the box the way a real
// keyboard's do, not as Qt-made test events.
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Clicks into the box, selects its text and types over it, all as X input.
bool typeOver(DateBox *box, const QString &text)
{
    // The click point is a third of the way across and halfway down the box. It is mapped to
    // global screen coordinates because xdotool moves the real pointer.
    const QPoint at = box->mapToGlobal(QPoint(box->width() / 3, box->height() / 2));
    // Each step runs only when the one before it succeeded. The two qWaitFor calls wait, up to
    // their default timeout, for the focus and then the text to arrive, because X input is
    // delivered asynchronously. ctrl+a selects the box's current date so that the typed text
    // replaces it. The typed keys are 30 ms apart.
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")})
        && QTest::qWaitFor([box] { return box->hasFocus(); })
        && xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")})
        && xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text})
        && QTest::qWaitFor([box, text] { return box->text() == text; });
}

// Chooses which page form fillEntry fills.
enum class Kind { Purchases, Sales, Income };

// One entry page under test: how to open it, which rows it stores, and the two messages expected
// from it.
struct EntryPage {
    const char *name;
    // A pointer to a member of the generated form; the test applies it to window.form() to get the
    // action that opens the page.
    QAction *Ui::MainWindow::*action;
    Kind kind;
    const char *stored; // the page's rows: "table WHERE condition"
    // The column read back to check the stored date.
    const char *dateColumn;
    // Expected message when the typed date is refused; added is the one expected when the entry is
    // stored.
    const char *refusal;
    const char *added;
};

// Pages that share a table are told apart by the sign of their quantity. The income row uses
// "WHERE 1" so that its count covers every row.
const EntryPage kPages[] = {
    {"purchase", &Ui::MainWindow::purchaseAction, Kind::Purchases, "yprk WHERE 入库数量 > 0", "入库日期",
     "进货日期不是一个有效的日期！", "进货登记成功！"},
    {"purchase return", &Ui::MainWindow::purchaseReturnAction, Kind::Purchases, "yprk WHERE 入库数量 < 0", "入库日期",
     "退货日期不是一个有效的日期！", "退货登记成功！"},
    {"sales", &Ui::MainWindow::salesAction, Kind::Sales, "ypck WHERE 出库数量 > 0", "出库日期",
     "出货日期不是一个有效的日期！", "出货登记成功！"},
    {"customer return", &Ui::MainWindow::customerReturnAction, Kind::Sales, "ypck WHERE 出库数量 < 0", "出库日期",
     "退货日期不是一个有效的日期！", "退货登记成功！"},
    {"income", &Ui::MainWindow::incomeAction, Kind::Income, "zjsz WHERE 1", "日期", "日期不是一个有效的日期！",
     "登记成功！"},
};

// Fills the entry (all but the date) and returns its date box.
DateBox *fillEntry(MainWindow &window, Kind kind)
{
    switch (kind) {
    case Kind::Purchases: {
        Ui::PurchasePage &ui = window.findChild<PurchasePage *>()->form();
        ui.productClass->setEditText(QStringLiteral("文具"));
        ui.productName->setEditText(QStringLiteral("笔"));
        ui.productSpec->setEditText(QStringLiteral("红"));
        ui.productCode->setEditText(QStringLiteral("P1"));
        ui.quantityEdit->setText(QStringLiteral("1"));
        ui.priceEdit->setText(QStringLiteral("2"));
        return ui.dateDateEdit;
    }
    case Kind::Sales: {
        Ui::SalesPage &ui = window.findChild<SalesPage *>()->form();
        ui.productCode->setText(QStringLiteral("P1"));
        ui.quantityEdit->setText(QStringLiteral("1"));
        ui.priceEdit->setText(QStringLiteral("3"));
        return ui.dateDateEdit;
    }
    case Kind::Income: {
        Ui::IncomePage &ui = window.findChild<IncomePage *>()->form();
        ui.itemBox->setEditText(QStringLiteral("房租(经营支出)"));
        ui.amountEdit->setText(QStringLiteral("500"));
        return ui.dateDateEdit;
    }
    }
    // Reached only with a value outside Kind; the caller's QVERIFY(box) then fails.
    return nullptr;
}

}

class TestTypedDates : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void impossibleDayRefusedTypedDateStored_data();
    void impossibleDayRefusedTypedDateStored();
};

void TestTypedDates::initTestCase()
{
    // xdotool can only drive an X server, so any other platform skips the whole test.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (QT_QPA_PLATFORM=xcb)");
    // "version" serves as a cheap probe that the tool exists and runs.
    QVERIFY2(xdotool({QStringLiteral("version")}), "xdotool is missing (scripts/install-deps.sh installs it)");
}

void TestTypedDates::impossibleDayRefusedTypedDateStored_data()
{
    QTest::addColumn<int>("page");
    // Each row is named after its page and carries that page's index into kPages.
    for (int i = 0; i < int(std::size(kPages)); ++i)
        QTest::newRow(kPages[i].name) << i;
}

void TestTypedDates::impossibleDayRefusedTypedDateStored()
{
    QFETCH(int, page);
    const EntryPage &p = kPages[page];
    TestDatabase db;
    RecordingMessages messages;
    // Every date the code reads from Clock is pinned to 2026-03-05 until the install of nullptr at
    // the end.
    FixedClock clock(QDate(2026, 3, 5));
    Clock::install(&clock);
    // Stock to sell and to take back.
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, 已付金额, 欠款金额, "
              "入库日期) "
              "VALUES('文具', '笔', '红', 'P1', 10, 2, 20, 20, 0, '2026-01-01')");
    // For the purchase page this builds "SELECT count(*) FROM yprk WHERE 入库数量 > 0". The stock row
    // inserted above already counts there, so before is 1 for that page and 0 for the purchase
    // return page.
    const QString count = QStringLiteral("SELECT count(*) FROM ") + QString::fromUtf8(p.stored);
    const int before = Sql::scalar(count).toInt();
    {
        // The window lives in its own scope so that it is destroyed before the clock is
        // uninstalled.
        MainWindow window(QStringLiteral("超级用户"));
        window.timer()->stop();
        QVERIFY(showActive(&window));
        (window.form().*p.action)->trigger();
        DateBox *box = fillEntry(window, p.kind);
        QVERIFY(box && box->isVisible());

        // QDateEdit dropped the last 0 here and stored 2026-02-03.
        QVERIFY(typeOver(box, QStringLiteral("2026-02-30")));
        // F2 submits the entry. Its effect is checked through the message and the row count, both
        // of which arrive asynchronously, hence QTRY_COMPARE.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F2")}));
        QTRY_COMPARE(messages.texts().size(), 1);
        QCOMPARE(messages.last(), QString::fromUtf8(p.refusal));
        // The refusal leaves the row count as it was and keeps the impossible date in the box as
        // typed.
        QCOMPARE(Sql::scalar(count).toInt(), before);
        QCOMPARE(box->text(), QStringLiteral("2026-02-30"));
        // The screenshot name puts dashes for spaces, e.g. "typed-date-refused-purchase-return".
        saveScreenshot(QStringLiteral("typed-date-refused-")
                       + QString::fromLatin1(p.name).replace(QLatin1Char(' '), QLatin1Char('-')));

        // Another year typed over the box's date: QDateEdit dropped its digits.
        QVERIFY(typeOver(box, QStringLiteral("2025-02-28")));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F2")}));
        QTRY_COMPARE(messages.texts().size(), 2);
        QCOMPARE(messages.last(), QString::fromUtf8(p.added));
        // Exactly one row is added. The query then reads the newest one by ID, e.g. "SELECT 入库日期
        // FROM yprk WHERE 入库数量 > 0 ORDER BY ID DESC LIMIT 1".
        QCOMPARE(Sql::scalar(count).toInt(), before + 1);
        QCOMPARE(Sql::scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID DESC LIMIT 1")
                                 .arg(QString::fromUtf8(p.dateColumn), QString::fromUtf8(p.stored)))
                     .toString(),
                 QStringLiteral("2025-02-28"));
    }
    // Uninstalls the fixed clock only after the window is gone.
    Clock::install(nullptr);
}

REGISTER_ON_SCREEN_TEST(TestTypedDates)
#include "tst_typed_dates.moc"
