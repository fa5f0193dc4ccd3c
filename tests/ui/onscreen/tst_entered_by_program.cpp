// Typing in the purchase page's class box searches at once when the program
// put the focus there, also while its window was not yet active: right after
// sign-in, after the return question is answered 是, after a save.
#include "Clock.h"
#include "DatabaseConnection.h"
#include "DataGrid.h"
#include "MainWindow.h"
#include "MovementQueryPanel.h"
#include "OnScreenTest.h"
#include "PurchasePage.h"
#include "RecordingMessages.h"
#include "SignInWindow.h"
#include "Sql.h"
#include "TestDatabase.h"
#include "TypedSearch.h"
#include "ui_MainWindow.h"
#include "ui_MovementQueryPanel.h"
#include "ui_PurchasePage.h"

#include <QDialog>
#include <QPointer>
#include <QtTest>

namespace {

void insertPurchases()
{
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, 已付金额, 欠款金额, 供货商, 入库日期) "
              "VALUES('文具', '笔', '红', 'P1', 5, 2, 10, 10, 0, '甲方', '2026-03-01'),"
              " ('文具', '笔', '红', 'P1', -1, 2, -2, -2, 0, '甲方', '2026-03-02')");
}

// Message boxes and questions that take the focus as real ones do: the page's
// window is inactive until the window manager gives it back. Questions are
// answered 是.
class FocusTakingMessages : public RecordingMessages
{
public:
    void box(const QString &text, const QString &caption) override
    {
        RecordingMessages::box(text, caption);
        takeFocus();
    }
    bool question(const QString &text, const QString &caption) override
    {
        answer(true);
        const bool yes = RecordingMessages::question(text, caption);
        takeFocus();
        return yes;
    }

private:
    static void takeFocus()
    {
        QDialog dialog;
        QVERIFY(showActive(&dialog));
        dialog.close();
    }
};

// The window manager activates the window again; the focus arrives in the
// class box, and typing a class there fills the product and its last price.
void typingAClassSearches(MainWindow &window, PurchasePage &page)
{
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Ui::PurchasePage &ui = page.form();
    QTRY_VERIFY(ui.productClass->hasFocus());
    QVERIFY(page.classSearch()->isTyping());
    typeText(QApplication::focusWidget(), QStringLiteral("文具"));
    QCOMPARE(ui.productClass->currentText(), QStringLiteral("文具"));
    QCOMPARE(ui.productName->currentText(), QStringLiteral("笔"));
    QCOMPARE(ui.productCode->currentText(), QStringLiteral("P1"));
    QCOMPARE(ui.priceEdit->text(), QStringLiteral("2"));
}

// The signed-in window shown active with its purchase page open; null when
// the window system never activated it.
PurchasePage *showPurchasePage(MainWindow &window)
{
    window.timer()->stop();
    if (!showActive(&window))
        return nullptr;
    window.form().purchaseAction->trigger();
    return window.findChild<PurchasePage *>();
}
}

class TestEnteredByProgram : public QObject
{
    Q_OBJECT
private slots:
    void afterSignIn();
    void afterTheReturnQuestion_data();
    void afterTheReturnQuestion();
    void afterASave();
    void lookupWindowLeavesTheFieldEntered();
};

void TestEnteredByProgram::afterSignIn()
{
    TestHome home;
    RecordingMessages messages;
    FixedClock clock(QDate(2026, 3, 5));
    Clock::install(&clock);
    qputenv("KAVANTO_SYSTEM_SETTINGS", QFile::encodeName(home.file("no-such.ini")));
    QVERIFY(DatabaseConnection::instance()->openDatabase());
    insertPurchases();
    DatabaseConnection::instance()->closeDatabase();
    {
        QPointer<MainWindow> window;
        SignInWindow login([&window](const QString &userText) -> QWidget * {
            window = new MainWindow(userText);
            window->timer()->stop();
            return window;
        });
        QVERIFY(showActive(&login));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // 超级用户, no password
        QVERIFY(window && window->isVisible());
        auto *page = window->findChild<PurchasePage *>();
        QCOMPARE(window->activePage(), window->form().purchaseTab);
        typingAClassSearches(*window, *page);
        delete window.data();
    }
    qunsetenv("KAVANTO_SYSTEM_SETTINGS");
    Clock::install(nullptr);
}

void TestEnteredByProgram::afterTheReturnQuestion_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("增加, then 是") << int(Qt::Key_F2);
    QTest::newRow("修改, then 是") << int(Qt::Key_F4);
}

// A return row clicked on the purchase page: adding or editing asks whether to
// go to the returns, and 是 opens them with the focus in the class box.
void TestEnteredByProgram::afterTheReturnQuestion()
{
    QFETCH(int, key);
    TestDatabase db;
    FocusTakingMessages messages;
    FixedClock clock(QDate(2026, 3, 5));
    Clock::install(&clock);
    insertPurchases();
    {
        MainWindow window(QStringLiteral("超级用户"));
        PurchasePage *page = showPurchasePage(window);
        QVERIFY(page);
        page->findPanel()->form().withReturns->setChecked(true);
        page->showRange(RecordRange::Range::All);
        DataGrid &grid = *page->form().purchaseGrid;
        int returnRow = -1;
        for (int row = 0; row < grid.rowCount(); ++row)
            if (grid.value(row, QStringLiteral("进货数量")).toDouble() < 0)
                returnRow = row;
        QVERIFY(returnRow >= 0);
        page->purchaseGridRowClicked(returnRow);
        page->form().memoEdit->setFocus();
        QTest::keyClick(page->form().memoEdit, Qt::Key(key));
        QCOMPARE(messages.entries().size(), 1);
        QCOMPARE(messages.entries().first().kind, QStringLiteral("question"));
        QCOMPARE(window.purchaseMode(), PrintMode::Returns);
        typingAClassSearches(window, *page);
    }
    Clock::install(nullptr);
}

void TestEnteredByProgram::afterASave()
{
    TestDatabase db;
    FocusTakingMessages messages;
    FixedClock clock(QDate(2026, 3, 5));
    Clock::install(&clock);
    insertPurchases();
    {
        MainWindow window(QStringLiteral("超级用户"));
        PurchasePage *page = showPurchasePage(window);
        QVERIFY(page);
        Ui::PurchasePage &ui = page->form();
        QTest::mouseClick(ui.quantityEdit, Qt::LeftButton);
        ui.productClass->setEditText(QStringLiteral("文具"));
        ui.productName->setEditText(QStringLiteral("笔"));
        ui.productSpec->setEditText(QStringLiteral("红"));
        ui.productCode->setEditText(QStringLiteral("P1"));
        ui.priceEdit->setText(QStringLiteral("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(messages.last(), QStringLiteral("进货登记成功！"));
        typingAClassSearches(window, *page);
    }
    Clock::install(nullptr);
}

// The rule stays: leaving the class box for another window and coming back is
// no exit and no enter, so typing there still searches; a page's own field
// left by Tab is left.
void TestEnteredByProgram::lookupWindowLeavesTheFieldEntered()
{
    TestDatabase db;
    RecordingMessages messages;
    FixedClock clock(QDate(2026, 3, 5));
    Clock::install(&clock);
    insertPurchases();
    {
        MainWindow window(QStringLiteral("超级用户"));
        PurchasePage *page = showPurchasePage(window);
        QVERIFY(page);
        Ui::PurchasePage &ui = page->form();
        QTest::mouseClick(ui.quantityEdit, Qt::LeftButton);
        QVERIFY(!page->classSearch()->isTyping());
        QTest::mouseClick(ui.productClass->lineEdit(), Qt::LeftButton);
        QVERIFY(page->classSearch()->isTyping());
        QWidget other;
        QVERIFY(showActive(&other));
        QVERIFY(page->classSearch()->isTyping());
        other.close();
        typingAClassSearches(window, *page);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!page->classSearch()->isTyping());
    }
    Clock::install(nullptr);
}

REGISTER_ON_SCREEN_TEST(TestEnteredByProgram)
#include "tst_entered_by_program.moc"
