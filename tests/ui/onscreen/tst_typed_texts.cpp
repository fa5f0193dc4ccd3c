// What the user typed is what counts: the query panels search for it, Enter
// keeps a clicked row's operator, sign-in takes an id typed in full.
#include "Clock.h"
#include "DatabaseConnection.h"
#include "DataGrid.h"
#include "IncomePage.h"
#include "MainWindow.h"
#include "MovementQueryPanel.h"
#include "OnScreenTest.h"
#include "PersonProfitPage.h"
#include "PersonProfitPanel.h"
#include "PurchasePage.h"
#include "RecordingMessages.h"
#include "SalesPage.h"
#include "SignInWindow.h"
#include "StockProfitPage.h"
#include "StockQueryPanel.h"
#include "Sql.h"
#include "TestDatabase.h"
#include "ui_IncomePage.h"
#include "ui_MainWindow.h"
#include "ui_MovementQueryPanel.h"
#include "ui_PurchasePage.h"
#include "ui_SalesPage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

// ids 1..3: two rows whose texts start alike, and one apart.
void insertMovements(Side side)
{
    // The user names Bob and Bobby both start with "Bo"; Amy does not.
    Sql::exec("INSERT INTO userinfo(userId, userName) VALUES('b', 'Bob'), ('bb', 'Bobby'), ('a', 'Amy')");
    // The positional placeholders take, in order, class, name, spec, code, partner and operator
    // from one entry of rows. In the sales statement the partner is the 客户 column.
    const char *purchases = "INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, 合计, 已付金额, 欠款金额,"
                            " 供货商, 入库人, 入库日期, 备注) VALUES(?, ?, ?, ?, 1, 1, 1, 1, 0, ?, ?, '2026-03-01', '')";
    const char *sales = "INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库单价, 出库数量, 合计, 已付金额, 欠款金额,"
                        " 客户, 出库人, 出库日期, 备注) VALUES(?, ?, ?, ?, 1, 1, 1, 1, 0, ?, ?, '2026-03-01', '')";
    // The first two rows share a start for each typed text (Su, Bo, Off, Pe, Re); the third
    // matches none of them. The data also expects the lower-case "s" to find ids 1 and 2 only, so
    // it must match the capital S of SupA and SupB and not Zed.
    const QVariantList rows[] = {
        {"Office", "Pen", "Red", "P1", "SupA", "Bob"},
        {"Offset", "Pencil", "Reddish", "P10", "SupB", "Bobby"},
        {"Food", "Cola", "Big", "X1", "Zed", "Amy"},
    };
    // The panels' product lists come from the purchases on both sides.
    for (const QVariantList &r : rows) {
        Sql::exec(QString::fromUtf8(purchases), r);
        if (side == Side::Sales)
            Sql::exec(QString::fromUtf8(sales), r);
    }
}

// The ids are sorted so that the comparison does not depend on the grid's row order.
QList<int> listedIds(DataGrid &grid)
{
    QList<int> ids;
    for (int row = 0; row < grid.rowCount(); ++row)
        ids << grid.value(row, QStringLiteral("id")).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Gives box the focus by a click, as a person does, and empties it.
void clickInto(QComboBox *box)
{
    // A real mouse click gives the focus along the same path a person's click does. QTRY waits
    // until the line edit holds it. The selection is then deleted so that typed text replaces, not
    // extends, what the box showed.
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    QTRY_VERIFY(box->lineEdit()->hasFocus());
    box->lineEdit()->selectAll();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
}

}

class TestTypedTexts : public QObject
{
    Q_OBJECT
private slots:
    void panelSearchesForWhatWasTyped_data();
    void panelSearchesForWhatWasTyped();
    void stockAndProfitPanelsSearchForWhatWasTyped_data();
    void stockAndProfitPanelsSearchForWhatWasTyped();
    void enterKeepsAClickedRowsOperator_data();
    void enterKeepsAClickedRowsOperator();
    void incomePanelSearchesForWhatWasTyped_data();
    void incomePanelSearchesForWhatWasTyped();
    void incomeEnterKeepsAClickedRowsHandler();
    void signInAsTheIdTypedInFull_data();
    void signInAsTheIdTypedInFull();
};

// This gives 2 sides × 3 ways to start × 6 boxes, 36 rows in all. The partner box appears twice,
// once with "Su" and once with "s".
void TestTypedTexts::panelSearchesForWhatWasTyped_data()
{
    QTest::addColumn<Side>("side");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("start"); // F5, click (on 查询), Enter (in the box, then on 查询)
    for (Side side : {Side::Purchases, Side::Sales}) {
        const char *s = side == Side::Purchases ? "purchases" : "sales";
        for (const char *start : {"F5", "click", "Enter"}) {
            const std::pair<const char *, const char *> boxes[] = {
                {"partner", "Su"}, {"operatorBox", "Bo"}, {"productClass", "Off"},
                {"productName", "Pe"}, {"productSpec", "Re"}, {"partner", "s"}};
            for (const auto &[box, typed] : boxes)
                QTest::addRow("%s, %s \"%s\", %s", s, box, typed, start) << side << box << typed << start;
        }
    }
}

// Typing the start of two names finds both: the box keeps "Su" instead of
// completing it to "SupA", whichever way the search starts.
void TestTypedTexts::panelSearchesForWhatWasTyped()
{
    QFETCH(Side, side);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, start);
    TestDatabase db;
    RecordingMessages messages;
    FixedClock clock(QDate(2026, 3, 5));
    Clock::install(&clock);
    insertMovements(side);
    {
        MainWindow window(QStringLiteral("超级用户"));
        window.timer()->stop();
        QVERIFY(showActive(&window));
        auto *purchases = window.findChild<PurchasePage *>();
        auto *sales = window.findChild<SalesPage *>();
        (side == Side::Purchases ? window.form().purchaseAction : window.form().salesAction)->trigger();
        // Both branches are cast to QAbstractButton so that the conditional operator has a single
        // type.
        QAbstractButton *open = side == Side::Purchases ? static_cast<QAbstractButton *>(purchases->form().searchButton)
                                                        : static_cast<QAbstractButton *>(sales->form().searchButton);
        QTest::mouseClick(open, Qt::LeftButton);
        MovementQueryPanel *panel = side == Side::Purchases ? purchases->findPanel() : sales->findPanel();
        QVERIFY(panel->isVisible());
        Ui::MovementQueryPanel &form = panel->form();
        // Maps the data column's box names to the panel's boxes. For an unknown name, value()
        // returns nullptr, which the QVERIFY below rejects.
        const QHash<QString, QComboBox *> boxes = {{"partner", form.partner}, {"operatorBox", form.operatorBox},
                                                   {"productClass", form.productClass}, {"productName", form.productName},
                                                   {"productSpec", form.productSpec}};
        QComboBox *target = boxes.value(box);
        QVERIFY(target);

        clickInto(target);
        typeText(QApplication::focusWidget(), typed);
        // Right after typing, the box still holds exactly the typed text and no completion of it.
        QCOMPARE(target->currentText(), typed);
        if (start == QLatin1String("F5")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        } else if (start == QLatin1String("click")) {
            QTest::mouseClick(panel->form().searchButton, Qt::LeftButton);
        } else {
            // Enter in the box, then Tab on to 查询 and Enter there.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(target->currentText(), typed);
            // At most 40 Tabs are pressed, so a tab order that never reaches 查询 fails at the
            // QCOMPARE instead of looping forever.
            for (int i = 0; i < 40 && QApplication::focusWidget() != panel->form().searchButton; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), panel->form().searchButton);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        // Starting the search closes the panel. The grid must then list ids 1 and 2 and not 3, and
        // the box must still show what was typed.
        QVERIFY(!panel->isVisible());
        DataGrid &grid = side == Side::Purchases ? *purchases->form().purchaseGrid : *sales->form().salesGrid;
        QCOMPARE(listedIds(grid), (QList<int>{1, 2}));
        QCOMPARE(target->currentText(), typed);
    }
    Clock::install(nullptr);
}

void TestTypedTexts::stockAndProfitPanelsSearchForWhatWasTyped_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("box");     // object name in the panel
    QTest::addColumn<QString>("column");  // of the list
    QTest::addColumn<QStringList>("listed");
    // The stock page lists product codes, so rows 1 and 2 appear as P1 and P10. The profit rows
    // list the customers SupA and SupB, which were stored as 客户 by the sales insert.
    QTest::newRow("stock, customer") << "stock" << "customerBox" << "商品编码" << QStringList{"P1", "P10"};
    QTest::newRow("stock, seller") << "stock" << "sellerBox" << "商品编码" << QStringList{"P1", "P10"};
    QTest::newRow("customer profit, customer") << "profit" << "Com_KhKHLR" << "客户" << QStringList{"SupA", "SupB"};
    QTest::newRow("customer profit, seller") << "profit" << "Com_CHRKHLR" << "客户" << QStringList{"SupA", "SupB"};
}

// The stock and profit panels search their names as a part as well: "Su"
// and "Bo" stay as typed and find both people.
void TestTypedTexts::stockAndProfitPanelsSearchForWhatWasTyped()
{
    QFETCH(QString, page);
    QFETCH(QString, box);
    QFETCH(QString, column);
    QFETCH(QStringList, listed);
    TestDatabase db;
    RecordingMessages messages;
    FixedClock clock(QDate(2026, 3, 5));
    Clock::install(&clock);
    insertMovements(Side::Sales);
    // The boxes whose names contain "ustomer" or "Kh" get "Su"; the other two get "Bo". Both texts
    // match rows 1 and 2.
    const QString typed = box.contains(QLatin1String("ustomer")) || box.contains(QLatin1String("Kh")) ? QStringLiteral("Su")
                                                                                                  : QStringLiteral("Bo");
    {
        MainWindow window(QStringLiteral("超级用户"));
        window.timer()->stop();
        QVERIFY(showActive(&window));
        const bool stock = page == QLatin1String("stock");
        (stock ? window.form().stockAction : window.form().customerProfitAction)->trigger();
        // Several PersonProfitPage objects may exist; only the last visible one is taken. A null
        // profitPage makes panel null, and the QVERIFY then fails.
        PersonProfitPage *profitPage = nullptr;
        for (PersonProfitPage *p : window.findChildren<PersonProfitPage *>())
            if (p->isVisible())
                profitPage = p;
        StockProfitPage *stockPage = window.findChild<StockProfitPage *>();
        QWidget *panel = stock ? static_cast<QWidget *>(stockPage->panel())
                               : profitPage ? static_cast<QWidget *>(profitPage->panel()) : nullptr;
        QVERIFY(panel);
        QAbstractButton *open = nullptr;
        // The button that opens the panel is found by its caption among the visible buttons of the
        // active page.
        for (QAbstractButton *b : window.activePage()->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->text() == QStringLiteral("查询(F5)"))
                open = b;
        QVERIFY(open);
        QTest::mouseClick(open, Qt::LeftButton);
        QVERIFY(panel->isVisible());
        auto *target = panel->findChild<QComboBox *>(box);
        QVERIFY(target);
        clickInto(target);
        typeText(QApplication::focusWidget(), typed);
        QCOMPARE(target->currentText(), typed);
        // F5 in the box starts the search. The box must keep "Su" or "Bo" and not take a
        // completion.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(target->currentText(), typed);
        DataGrid *grid = stock ? stockPage->grid() : profitPage->masterGrid();
        QVERIFY(grid);
        QStringList shown;
        for (int row = 0; row < grid->rowCount(); ++row)
            shown << grid->value(row, column).toString();
        shown.sort();
        QCOMPARE(shown, listed);
    }
    Clock::install(nullptr);
}

void TestTypedTexts::enterKeepsAClickedRowsOperator_data()
{
    // The four rows cover four cases: an untouched row, a whole name in another case, the start of
    // the listed "BOB" completed as listed, and the start of another name.
    QTest::addColumn<QString>("typed");    // typed into the emptied operator box; none: the row's own
    QTest::addColumn<QString>("expected"); // 出库人 stored by F4
    QTest::newRow("clicked row, Enter to the memo") << QString() << "Bob";
    QTest::newRow("typed whole in another case") << "bob" << "bob";
    QTest::newRow("typed start, completion taken as listed") << "bo" << "BOB";
    QTest::newRow("typed start of another name") << "am" << "Amy";
}

// A sale stored under "Bob" after the user was renamed "BOB": Enter through
// the operator box leaves "Bob", as a click elsewhere does; what the user
// types still completes from the list.
void TestTypedTexts::enterKeepsAClickedRowsOperator()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    TestDatabase db;
    RecordingMessages messages;
    FixedClock clock(QDate(2026, 3, 5));
    Clock::install(&clock);
    // The user 'b' is listed as BOB while the stored sale names Bob, so the row's operator is not
    // spelled as any listed name.
    Sql::exec("INSERT INTO userinfo(userId, userName) VALUES('b', 'BOB'), ('a', 'Amy')");
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, 合计, 已付金额, 欠款金额, 供货商, 入库日期) "
              "VALUES('文具', '笔', '红', 'P1', 1, 10, 10, 10, 0, '', '2026-03-01')");
    Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库单价, 出库数量, 合计, 已付金额, 欠款金额, 客户, 出库人, 出库日期, 备注) "
              "VALUES('文具', '笔', '红', 'P1', 2, 1, 2, 2, 0, '', 'Bob', '2026-03-01', '')");
    {
        MainWindow window(QStringLiteral("超级用户"));
        window.timer()->stop();
        QVERIFY(showActive(&window));
        window.form().salesAction->trigger();
        auto *page = window.findChild<SalesPage *>();
        Ui::SalesPage &ui = page->form();
        // Shows all records so that the single sale appears; the QCOMPARE checks there is exactly
        // one row.
        page->showRange(RecordRange::Range::All);
        QCOMPARE(ui.salesGrid->rowCount(), 1);
        // Loading the row directly fills the form with the sale, including "Bob" in the seller
        // box.
        page->salesGridRowClicked(0);
        QCOMPARE(ui.sellerBox->currentText(), QStringLiteral("Bob"));

        if (!typed.isEmpty()) {
            clickInto(ui.sellerBox);
            typeText(QApplication::focusWidget(), typed);
        } else {
            // Leaving the box by a click changes nothing either.
            QTest::mouseClick(ui.sellerBox->lineEdit(), Qt::LeftButton);
            QTest::mouseClick(ui.memoEdit, Qt::LeftButton);
            QCOMPARE(ui.sellerBox->currentText(), QStringLiteral("Bob"));
            ui.productSpec->setFocus();
        }
        QList<QWidget *> visited;
        // Each Enter moves the focus to the next field, up to 12 times, until the memo holds it.
        // visited records every field the walk passed, so the test can prove the seller box, or
        // its line edit, was among them.
        for (int i = 0; i < 12 && QApplication::focusWidget() != ui.memoEdit; ++i) {
            visited << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QCOMPARE(QApplication::focusWidget(), ui.memoEdit);
        QVERIFY(visited.contains(ui.sellerBox) || visited.contains(ui.sellerBox->lineEdit()));
        QCOMPARE(ui.sellerBox->currentText(), expected);
        // F4 saves the change to the loaded row. The table's only sale must then hold the expected
        // 出库人.
        QTest::keyClick(ui.memoEdit, Qt::Key_F4);
        QCOMPARE(messages.last(), QStringLiteral("修改成功！"));
        QCOMPARE(Sql::firstColumn("SELECT 出库人 FROM ypck"), QStringList{expected});
    }
    Clock::install(nullptr);
}

namespace {

// Bob and Bobby start with "Bo", and SupA and SupB start with "Su". Bob is stored under a
// different case from the listed BOB.
void insertIncome()
{
    Sql::exec("INSERT INTO userinfo(userId, userName) VALUES('b', 'BOB'), ('bb', 'Bobby'), ('a', 'Amy')");
    Sql::exec("INSERT INTO zjsz (日期, 活动名称, 往来单位, 金额, 经手人, 备注) VALUES"
              " ('2026-03-02', '房租(经营支出)', 'SupA', -500, 'Bob', ''),"
              " ('2026-03-03', '房租(经营支出)', 'SupB', -400, 'Bobby', ''),"
              " ('2026-03-04', '杂费(经营支出)', 'Zed', -20, 'Amy', '')");
}

// The values are sorted so that the comparison does not depend on the grid's order.
QStringList column(DataGrid &grid, const QString &field)
{
    QStringList values;
    for (int row = 0; row < grid.rowCount(); ++row)
        values << grid.value(row, field).toString();
    values.sort();
    return values;
}

}

void TestTypedTexts::incomePanelSearchesForWhatWasTyped_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("partner") << "searchPartnerBox" << "Su" << "往来单位" << QStringList{"SupA", "SupB"};
    QTest::newRow("operator") << "searchHandlerBox" << "Bo" << "经手人" << QStringList{"Bob", "Bobby"};
}

void TestTypedTexts::incomePanelSearchesForWhatWasTyped()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QStringList, listed);
    TestDatabase db;
    RecordingMessages messages;
    FixedClock clock(QDate(2026, 3, 5));
    Clock::install(&clock);
    insertIncome();
    {
        MainWindow window(QStringLiteral("超级用户"));
        window.timer()->stop();
        QVERIFY(showActive(&window));
        window.form().incomeAction->trigger();
        auto *page = window.findChild<IncomePage *>();
        Ui::IncomePage &ui = page->form();
        QTest::mouseClick(ui.openSearchButton, Qt::LeftButton);
        QVERIFY(ui.searchPanel->isVisible());
        // Clicks every button in the panel captioned 所有时间 before searching.
        for (QAbstractButton *b : ui.searchPanel->findChildren<QAbstractButton *>())
            if (b->text() == QStringLiteral("所有时间"))
                QTest::mouseClick(b, Qt::LeftButton);
        auto *target = ui.searchPanel->findChild<QComboBox *>(box);
        QVERIFY(target);
        clickInto(target);
        typeText(QApplication::focusWidget(), typed);
        QCOMPARE(target->currentText(), typed);
        // On this panel F6 starts the search, unlike the F5 used elsewhere.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QCOMPARE(target->currentText(), typed);
        // The third row (Zed, Amy) must be left out.
        QCOMPARE(column(*ui.incomeGrid, field), listed);
    }
    Clock::install(nullptr);
}

// The income page's operator box, as the sales page's: a clicked row's "Bob"
// stays through Enter although the user list holds "BOB".
void TestTypedTexts::incomeEnterKeepsAClickedRowsHandler()
{
    TestDatabase db;
    RecordingMessages messages;
    FixedClock clock(QDate(2026, 3, 5));
    Clock::install(&clock);
    insertIncome();
    {
        MainWindow window(QStringLiteral("超级用户"));
        window.timer()->stop();
        QVERIFY(showActive(&window));
        window.form().incomeAction->trigger();
        auto *page = window.findChild<IncomePage *>();
        Ui::IncomePage &ui = page->form();
        DataGrid &grid = *ui.incomeGrid;
        // Takes the last row whose 经手人 is Bob; the value stays -1 if there is none, which the
        // QVERIFY rejects.
        int row = -1;
        for (int r = 0; r < grid.rowCount(); ++r)
            if (grid.value(r, QStringLiteral("经手人")).toString() == QLatin1String("Bob"))
                row = r;
        QVERIFY(row >= 0);
        page->incomeGridRowClicked(row);
        QCOMPARE(ui.handlerBox->currentText(), QStringLiteral("Bob"));
        // From the handler box a single Enter must reach the memo and keep "Bob", and F4 must then
        // store Bob and not BOB on the SupA row.
        QTest::mouseClick(ui.handlerBox->lineEdit(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), ui.memoEdit);
        QCOMPARE(ui.handlerBox->currentText(), QStringLiteral("Bob"));
        QTest::keyClick(ui.memoEdit, Qt::Key_F4);
        QCOMPARE(messages.last(), QStringLiteral("修改成功！"));
        QCOMPARE(Sql::firstColumn("SELECT 经手人 FROM zjsz WHERE 往来单位 = 'SupA'"), QStringList{"Bob"});
    }
    Clock::install(nullptr);
}

void TestTypedTexts::signInAsTheIdTypedInFull_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how"); // Enter in the box, Tab then Enter, a click on 确定
    QTest::addColumn<QString>("signedIn");
    // This gives 3 ways of confirming × 4 typed ids, 12 rows in all.
    for (const char *how : {"Enter", "Tab", "click"}) {
        QTest::addRow("ann, %s", how) << "ann" << how << "ann";
        QTest::addRow("ANN, %s", how) << "ANN" << how << "ann";
        // "an" is no user id, so the sign-in takes its completion, anna.
        QTest::addRow("an completes, %s", how) << "an" << how << "anna";
        QTest::addRow("anna, %s", how) << "anna" << how << "anna";
    }
}

// With anna added before ann, typing "ann" shows "anna" (the completion), and
// signing in still takes ann; a start that is no id takes the completion.
void TestTypedTexts::signInAsTheIdTypedInFull()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(QString, signedIn);
    TestHome home;
    RecordingMessages messages;
    // Points the system settings at a file named no-such.ini in the test home. The variable is
    // unset at the end.
    qputenv("KAVANTO_SYSTEM_SETTINGS", QFile::encodeName(home.file("no-such.ini")));
    // Opens the database only long enough to add the two users. anna is added before ann, and both
    // have empty passwords.
    QVERIFY(DatabaseConnection::instance()->openDatabase());
    Sql::exec("INSERT INTO userinfo(userId, userPass, userName) VALUES('anna', '', '安娜'), ('ann', '', '安')");
    DatabaseConnection::instance()->closeDatabase();

    QStringList created;
    // The factory is called with the signed-in user's text. It records that text and returns a
    // label as the main window. created is captured by reference and outlives login.
    auto *login = new SignInWindow([&created](const QString &userText) {
        created << userText;
        return new QLabel(userText);
    });
    QVERIFY(showActive(login));
    auto *userBox = login->findChild<QComboBox *>("userBox");
    clickInto(userBox);
    typeText(QApplication::focusWidget(), typed);
    // Only "ann" is checked for showing its completion "anna", since it is both an id and the
    // start of another.
    if (typed == QLatin1String("ann"))
        QCOMPARE(userBox->currentText(), QStringLiteral("anna")); // the completion shows
    if (how == QLatin1String("Enter")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else if (how == QLatin1String("Tab")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Tab must move the focus to the password field before Enter confirms.
        QTRY_VERIFY(login->findChild<QWidget *>("passwordEdit")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
        QTest::mouseClick(login->findChild<QAbstractButton *>("okButton"), Qt::LeftButton);
    }
    // Ids compare without regard to case ("ANN" may stay as typed or become
    // the listed "ann"): the same user.
    QCOMPARE(created.size(), 1);
    // Exactly one main window is made, for the expected user compared case-insensitively, and no
    // message is shown.
    QVERIFY2(created.first().compare(signedIn, Qt::CaseInsensitive) == 0, qPrintable(created.first()));
    QVERIFY(messages.entries().isEmpty());
    // The window made by the factory is deleted first, then the sign-in window.
    delete login->mainWindow();
    delete login;
    qunsetenv("KAVANTO_SYSTEM_SETTINGS");
}

REGISTER_ON_SCREEN_TEST(TestTypedTexts)
#include "tst_typed_texts.moc"
