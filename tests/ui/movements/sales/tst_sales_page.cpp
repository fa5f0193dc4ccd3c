/*
 * Tests the sales page end to end against a test database. The Fixture installs a fixed clock,
 * seeds one purchase row, builds a MainWindow as 超级用户 and opens its sales page. The purchase and
 * sale helpers write yprk and ypck rows directly, bypassing the page. Each test fills the page's
 * boxes or sends keys, calls the page's slots, and then checks the last recorded message, the
 * labels, and the rows stored in ypck.
 */
#include "Amount.h"
#include "Clock.h"
#include "DataGrid.h"
#include "RecordingMessages.h"
#include "SalesPage.h"
#include "SalesProduct.h"
#include "Sql.h"
#include "ExcelImportWindow.h"
#include "MainWindow.h"
#include "TestDatabase.h"
#include "TypedSearch.h"
#include "ui_SalesPage.h"
#include "ui_MainWindow.h"

#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Inserts a yprk row at unit price 1, so 合计 and 已付金额 both equal qty and 欠款金额 is 0; for example,
// qty 3 gives 3/3/0.
void purchase(const QString &cls, const QString &name, const QString &spec, const QString &code, double qty)
{
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, 已付金额, 欠款金额, 入库日期) "
              "VALUES(?, ?, ?, ?, ?, 1, ?, ?, 0, '2026-01-01')",
              {cls, name, spec, code, qty, qty, qty});
}

// Inserts a ypck row for product 文具/笔 with 合计 = price*qty and 已付金额 = 合计 - owed; for example, price
// 10, qty 3, owed 30 stores 30/0/30. A negative qty stores a return.
void sale(const QString &code, const QString &spec, double price, const QString &customer, const QString &date,
          double qty = 1, double owed = 0)
{
    Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库单价, 出库数量, 合计, 已付金额, 欠款金额, 客户, 出库日期) "
              "VALUES('文具', '笔', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {spec, code, price, qty, price * qty, price * qty - owed, owed, customer, date});
}

// Each test builds its own Fixture, so the database, the clock and the window never carry over
// between tests; members are destroyed in reverse order, which tears down the window before the
// database.
struct Fixture {
    TestDatabase db;
    RecordingMessages messages;
    FixedClock clock{QDate(2026, 3, 5)};
    std::unique_ptr<MainWindow> window;
    SalesPage *page = nullptr;

    // Passing true inserts a cjyhpwd row with fkc = 1; stockGuard and the edit-limit tests build
    // with true and expect refusals once stock would run short. The purchase must exist before the
    // window is built so that the page can see it.
    explicit Fixture(bool noNegativeStock = false)
    {
        Clock::install(&clock);
        if (noNegativeStock)
            Sql::exec("INSERT INTO cjyhpwd(fkc) VALUES(1)");
        purchase("文具", "笔", "红", "P1", 3);
        window = std::make_unique<MainWindow>(QStringLiteral("超级用户"));
        // Stops the window's timer so it cannot fire during a test.
        window->timer()->stop();
        page = window->findChild<SalesPage *>();
        // Opens the sales page. The messages logged while building the window are then cleared, so
        // last() only reports what the test itself caused.
        window->form().salesAction->trigger();
        messages.clear();
    }
    // Uninstalls the fixed clock so that it does not outlive this Fixture.
    ~Fixture() { Clock::install(nullptr); }

    Ui::SalesPage &ui() { return page->form(); }

    // The code goes first because it fills the product boxes and can fill the price box; the price
    // goes last, so a given price replaces any looked-up one.
    void fill(const QString &code, const QString &qty, const QString &price, const QString &customer = {})
    {
        ui().productCode->setText(code);
        ui().customerBox->setEditText(customer);
        ui().quantityEdit->setText(qty);
        ui().priceEdit->setText(price);
    }
    // where is pasted straight into the SQL text, so callers pass a literal condition such as "客户
    // = ''".
    int sales(const QString &where = QStringLiteral("1=1"))
    {
        return Sql::scalar("SELECT count(*) FROM ypck WHERE " + where).toInt();
    }
};

}

class TestSalesPage : public QObject
{
    Q_OBJECT
private slots:
    void codeFillsProductAndStock();
    void unknownCodeRefused();
    void stockGuard_data();
    void stockGuard();
    void editAgainstStockPlusOldQuantity();
    void customerAddedOnce();
    void returnTakesTheOffset();
    void deleteThenEdit();
    void lastSalePrice();
    void debtLabel_data();
    void debtLabel();
    void unknownCustomerClearsDebt();
    void editKeepsTheStoredOperator_data();
    void editKeepsTheStoredOperator();
    void enterThroughEveryBoxKeepsTheOperator_data();
    void enterThroughEveryBoxKeepsTheOperator();
    void excelButtonAndKeyRunTheImport();
    void typedDecimalsSaveExactly();
};

void TestSalesPage::codeFillsProductAndStock()
{
    Fixture f;
    // A second spec of P1 with stock 2 sits beside the Fixture's 红 with stock 3; the spec box
    // lists both, and switching spec updates the stock label.
    purchase("文具", "笔", "蓝", "P1", 2);
    f.ui().productCode->setText("P1");
    QCOMPARE(f.ui().productClass->text(), QStringLiteral("文具"));
    QCOMPARE(f.ui().productName->text(), QStringLiteral("笔"));
    QCOMPARE(f.ui().productSpec->count(), 2);
    QCOMPARE(f.ui().productSpec->currentText(), QStringLiteral("红"));
    QCOMPARE(f.ui().stockLabel->text(), QStringLiteral("库存数:   3"));
    QCOMPARE(f.page->salesStockText(), QStringLiteral("3"));
    f.ui().productSpec->setCurrentIndex(f.ui().productSpec->findText("蓝"));
    QCOMPARE(f.ui().stockLabel->text(), QStringLiteral("库存数:   2"));
    // A code no purchase holds: labels empty, the hint, the last stock kept.
    f.ui().productCode->setText("NOPE");
    QCOMPARE(f.ui().productClass->text(), QString());
    QCOMPARE(f.ui().stockLabel->text(), QStringLiteral("输入商品编码自动显示库存数"));
    // salesStockText keeps 2, the last shown stock, even after the label falls back to the hint.
    QCOMPARE(f.page->salesStockText(), QStringLiteral("2"));
}

void TestSalesPage::unknownCodeRefused()
{
    Fixture f;
    f.fill("NOPE", "1", "5");
    f.page->addRecord();
    QCOMPARE(f.messages.last(), QStringLiteral("您输入的商品编码不存在，请重新输入"));
    QCOMPARE(f.sales(), 0);
}

void TestSalesPage::stockGuard_data()
{
    QTest::addColumn<double>("stock");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("returnMode");
    QTest::addColumn<QString>("message");
    // Stock 3 against 5 is refused, and the message includes both numbers. Stock 0 has its own
    // message. Selling exactly the stock (5 of 5) is allowed. A return of 9 against stock 0 is
    // accepted because returns skip the stock check.
    QTest::newRow("stock 3, sale of 5") << 3.0 << "5" << false << "您录入的出货数量5大于该商品现有库存数3，不能销售出货";
    QTest::newRow("stock 0") << 0.0 << "1" << false << "该商品库存数为0,不能销售出货";
    QTest::newRow("5 of 5") << 5.0 << "5" << false << "出货登记成功！";
    QTest::newRow("returns are not tested") << 0.0 << "9" << true << "退货登记成功！";
}

void TestSalesPage::stockGuard()
{
    QFETCH(double, stock);
    QFETCH(QString, quantity);
    QFETCH(bool, returnMode);
    QFETCH(QString, message);
    Fixture f(true);
    // The Fixture seeds stock 3, so only the other rows rewrite 入库数量.
    if (stock != 3.0)
        Sql::exec("UPDATE yprk SET 入库数量 = ?", {stock});
    if (returnMode)
        f.window->form().customerReturnAction->trigger();
    f.fill("P1", quantity, "2");
    f.page->addRecord();
    QCOMPARE(f.messages.last(), message);
    // A row is stored only when the message reports success.
    QCOMPARE(f.sales(), message.contains("成功") ? 1 : 0);
}

void TestSalesPage::editAgainstStockPlusOldQuantity()
{
    Fixture f(true);
    // Stock 5; after a sale of 4 the page shows 1 left. An edit may use the remaining 1 plus the
    // row's old 4, so at most 5: 6 is refused and 5 is saved.
    Sql::exec("UPDATE yprk SET 入库数量 = 5");
    f.fill("P1", "4", "2");
    f.page->addRecord();
    QCOMPARE(f.messages.last(), QStringLiteral("出货登记成功！"));
    const qint64 id = Sql::scalar("SELECT ID FROM ypck").toLongLong();
    f.page->salesGridRowClicked(f.ui().salesGrid->source()->rowOfId(id));
    QCOMPARE(f.page->salesStockText(), QStringLiteral("1"));
    f.ui().quantityEdit->setText("6");
    f.page->editRecord();
    QCOMPARE(f.messages.last(), QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功"));
    f.ui().quantityEdit->setText("5");
    f.ui().paidEdit->clear();
    f.ui().totalEdit->clear();
    f.ui().owedLabel->setText("0");
    f.page->editRecord();
    QCOMPARE(f.messages.last(), QStringLiteral("修改成功！"));
    QCOMPARE(Sql::scalar("SELECT 出库数量 FROM ypck").toDouble(), 5.0);
}

void TestSalesPage::customerAddedOnce()
{
    Fixture f;
    f.fill("P1", "1", "2", "张三");
    f.page->addRecord();
    f.fill("P1", "1", "2", "张三");
    f.page->addRecord();
    f.fill("P1", "1", "2", "");
    f.page->addRecord();
    QCOMPARE(f.sales(), 3);
    // Two sales to 张三 add a single KhGHS row of Peotype '1'; the sale with no customer adds none
    // and is stored with 客户 = ''.
    QCOMPARE(Sql::scalar("SELECT count(*) FROM KhGHS WHERE Peotype = '1'").toInt(), 1);
    QCOMPARE(f.sales("客户 = ''"), 1);
}

void TestSalesPage::returnTakesTheOffset()
{
    Fixture f;
    // The existing sale is 30 owed, 0 paid. The return of 5 at 10 gives 合计 -50, first cancels the
    // 30 owed (欠款金额 -30), and pays back the remaining -20.
    sale("P1", "红", 10, "李四", "2026-03-01", 3, 30);
    f.window->form().customerReturnAction->trigger();
    QCOMPARE(f.ui().salesGroup->title(), QStringLiteral("客户退货"));
    f.fill("P1", "5", "10", "李四");
    f.page->addRecord();
    QCOMPARE(f.messages.last(), QStringLiteral("退货登记成功！"));
    Sql::Rows q = Sql::run("SELECT * FROM ypck WHERE 出库数量 < 0");
    QVERIFY(q.next());
    QCOMPARE(q.value("出库数量").toDouble(), -5.0);
    QCOMPARE(q.value("合计").toDouble(), -50.0);
    QCOMPARE(q.value("已付金额").toDouble(), -20.0);
    QCOMPARE(q.value("欠款金额").toDouble(), -30.0);
    // The customer owes nothing any more.
    QCOMPARE(SalesProduct::customerDebt("李四").total, 0.0);
}

void TestSalesPage::deleteThenEdit()
{
    Fixture f;
    f.fill("P1", "1", "2");
    f.page->addRecord();
    f.page->salesGridRowClicked(0);
    // With the view selection cleared, the delete still removes the clicked row. answer(true)
    // pre-answers the confirmation question.
    f.ui().salesGrid->view()->clearSelection();
    f.messages.answer(true);
    f.page->deleteRecords();
    QCOMPARE(f.messages.last(), QStringLiteral("删除出库记录成功！"));
    QCOMPARE(f.sales(), 0);
    // After the delete the edit button is disabled, and editRecord asks for a selection instead of
    // editing the deleted row.
    QVERIFY(!f.ui().editButton->isEnabled());
    f.page->editRecord();
    QCOMPARE(f.messages.last(), QStringLiteral("请选择您要修改的记录。"));
}

void TestSalesPage::lastSalePrice()
{
    Fixture f;
    // With no sales yet, there is no price from anyone.
    QVERIFY(!SalesProduct::lastPriceFromAnyone("P1", "红"));
    sale("P1", "红", 9, "王五", "2026-02-01");
    sale("P1", "红", 8, "", "2026-01-01");
    sale("P1", "红", 7, "张三", "2026-01-15");
    sale("P1", "红", 6, "张三", "2026-01-10");
    // The return dated 03-01 is the newest row, yet it is skipped by all three lookups.
    sale("P1", "红", 1, "张三", "2026-03-01", -1); // a return never counts
    // The customer name is given with surrounding spaces and still matches 张三. Of 张三's sales,
    // 01-15 at 7 is newer than 01-10 at 6. The only sale without a customer is at 8. The newest of
    // all is 王五's, on 02-01 at 9.
    QCOMPARE(*SalesProduct::lastPriceForCustomer("P1", "红", " 张三 "), 7.0);
    QCOMPARE(*SalesProduct::lastPriceWithoutCustomer("P1", "红"), 8.0);
    QCOMPARE(*SalesProduct::lastPriceFromAnyone("P1", "红"), 9.0);
    // On the page: this customer, then no customer, then anyone.
    f.fill("P1", "1", "", "张三");
    // Clearing and re-entering the code runs the lookup again, now with 张三 in the customer box, so
    // the price box receives 7.
    f.ui().productCode->setText("");
    f.ui().productCode->setText("P1");
    QCOMPARE(f.ui().priceEdit->text(), QStringLiteral("7"));
    // A customer without sales of it keeps the price in the box.
    f.ui().customerBox->setEditText("赵六");
    QCOMPARE(f.ui().priceEdit->text(), QStringLiteral("7"));
    f.ui().customerBox->setEditText("王五");
    QCOMPARE(f.ui().priceEdit->text(), QStringLiteral("9"));
}

void TestSalesPage::debtLabel_data()
{
    QTest::addColumn<QList<double>>("owed");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("red");
    // Each value becomes a sale at price 100 with that amount owed, and a negative value becomes a
    // return. For example, 100 and -30 sum to 70, and the label gives the breakdown. A sum of 0 or
    // a credit of -10 leaves the label empty and the box not red.
    QTest::newRow("sale and return") << QList<double>{100, -30}
        << "该客户累计欠款:70\n其中销售出货欠款:100;\n销售退货抵消欠款-30" << true;
    QTest::newRow("sales only") << QList<double>{100, 0} << "该客户累计欠款:100" << true;
    QTest::newRow("nothing owed") << QList<double>{30, -30} << "" << false;
    QTest::newRow("a credit") << QList<double>{-10} << "" << false;
}

void TestSalesPage::debtLabel()
{
    QFETCH(QList<double>, owed);
    QFETCH(QString, label);
    QFETCH(bool, red);
    Fixture f;
    Sql::exec("INSERT INTO KhGHS(Peocode, Peotype) VALUES('张三', '1')");
    for (double o : owed)
        sale("P1", "红", 100, "张三", "2026-01-01", o < 0 ? -1 : 1, o);
    f.ui().customerBox->setEditText("张三");
    QCOMPARE(f.ui().customerDebtLabel->text(), label);
    QCOMPARE(f.ui().customerBox->lineEdit()->styleSheet().contains("red"), red);
}

void TestSalesPage::unknownCustomerClearsDebt()
{
    Fixture f;
    Sql::exec("INSERT INTO KhGHS(Peocode, Peotype) VALUES('张三', '1')");
    sale("P1", "红", 100, "张三", "2026-01-01", 1, 100);
    f.ui().customerBox->setEditText("张三");
    QVERIFY(!f.ui().customerDebtLabel->text().isEmpty());
    // The typing flag is set while the name is changed to one missing from KhGHS; the debt label
    // and the red style must both clear. The flag is reset afterwards.
    f.page->customerSearch()->setTyping(true);
    f.ui().customerBox->setEditText("张三丰");
    QCOMPARE(f.ui().customerDebtLabel->text(), QString());
    QVERIFY(!f.ui().customerBox->lineEdit()->styleSheet().contains("red"));
    f.page->customerSearch()->setTyping(false);
}

void TestSalesPage::editKeepsTheStoredOperator_data()
{
    QTest::addColumn<bool>("returnRow");
    QTest::addColumn<QString>("stored"); // 出库人 of the row
    // 老李 appears in no user list, yet editing the row must store him again rather than some listed
    // name, for both a sale and a return.
    QTest::newRow("sale by someone not in the user list") << false << "老李";
    QTest::newRow("return by someone not in the user list") << true << "老李";
}

void TestSalesPage::editKeepsTheStoredOperator()
{
    QFETCH(bool, returnRow);
    QFETCH(QString, stored);
    Fixture f;
    const double sign = returnRow ? -1 : 1;
    Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库单价, 出库数量, 合计, 已付金额, 欠款金额,"
              " 客户, 出库人, 出库日期, 备注) VALUES('文具', '笔', '红', 'P1', 2, ?, ?, ?, 0, '', ?, '2026-03-01', '')",
              {sign, 2 * sign, 2 * sign, stored});
    // A return row is listed by switching the page to customer returns; a sale row is listed by
    // showing all records.
    if (returnRow)
        f.window->form().customerReturnAction->trigger();
    else
        f.page->showRange(RecordRange::Range::All);
    QCOMPARE(f.ui().salesGrid->rowCount(), 1);
    f.page->salesGridRowClicked(0);
    QCOMPARE(f.ui().sellerBox->currentText(), stored);
    f.ui().quantityEdit->setText("2");
    f.page->editRecord();
    QCOMPARE(f.messages.last(), QStringLiteral("修改成功！"));
    Sql::Rows q = Sql::run("SELECT 出库人, 出库数量 FROM ypck");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), stored);
    QCOMPARE(q.value(1).toDouble(), 2 * sign);
}

// Enter walks from the size box to the memo; the operator box on the way
// holds the signed-in user (or the clicked row's operator), and no Enter may
// turn it into the first name of the list (安妮 sorts first).
void TestSalesPage::enterThroughEveryBoxKeepsTheOperator_data()
{
    QTest::addColumn<bool>("clickedRow");
    QTest::addColumn<QString>("expected"); // 出库人 stored
    QTest::newRow("new sale, F2") << false << "超级用户";
    QTest::newRow("clicked row, F4") << true << "李四";
}

void TestSalesPage::enterThroughEveryBoxKeepsTheOperator()
{
    QFETCH(bool, clickedRow);
    QFETCH(QString, expected);
    Fixture f;
    Sql::exec("INSERT INTO userinfo(userId, userName) VALUES('a', '安妮'), ('l', '李四')");
    if (clickedRow)
        Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库单价, 出库数量, 合计, 已付金额, 欠款金额,"
                  " 客户, 出库人, 出库日期, 备注) VALUES('文具', '笔', '红', 'P1', 2, 1, 2, 2, 0, '', '李四', '2026-03-01', '')");
    f.window->show();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.window->form().salesAction->trigger();
    // The operator list is sorted, so the first item is 安妮; the test checks that Enter never
    // selects it.
    QCOMPARE(f.ui().sellerBox->itemText(0), QStringLiteral("安妮"));
    if (clickedRow) {
        f.page->showRange(RecordRange::Range::All);
        f.page->salesGridRowClicked(0);
    } else {
        f.fill("P1", "1", "2");
    }
    QCOMPARE(f.ui().sellerBox->currentText(), expected);

    f.ui().productSpec->setFocus();
    QList<QWidget *> visited;
    // The loop stops at 12 presses, so a focus chain that never reaches the memo box fails instead
    // of looping forever.
    for (int i = 0; i < 12 && QApplication::focusWidget() != f.ui().memoEdit; ++i) {
        visited << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QVERIFY(visited.contains(f.ui().sellerBox));
    QCOMPARE(QApplication::focusWidget(), f.ui().memoEdit);
    QCOMPARE(f.ui().sellerBox->currentText(), expected);
    // F4 saves an edit of the clicked row and F2 saves a new sale; the single stored 出库人 must be
    // the expected name.
    QTest::keyClick(f.ui().memoEdit, clickedRow ? Qt::Key_F4 : Qt::Key_F2);
    QCOMPARE(f.messages.last(), clickedRow ? QStringLiteral("修改成功！") : QStringLiteral("出货登记成功！"));
    QCOMPARE(Sql::firstColumn("SELECT 出库人 FROM ypck"), QStringList{expected});
}

void TestSalesPage::excelButtonAndKeyRunTheImport()
{
    Fixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.window->form().salesAction->trigger(); // showing the window opened the first page
    // Every 50 ms the timer closes any open popup, so a menu opened by the button cannot block the
    // test.
    QTimer popupCloser;
    QObject::connect(&popupCloser, &QTimer::timeout, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    popupCloser.start(50);
    QToolButton *excel = f.ui().workbookButton;
    QCOMPARE(excel->popupMode(), QToolButton::MenuButtonPopup);
    const QList<std::function<void()>> ways = {
        [&] { QTest::mouseClick(excel, Qt::LeftButton, {}, QPoint(4, excel->height() / 2)); },
        [&] { QTest::keyClick(f.ui().priceEdit, Qt::Key_F8); },
        [&] { QTest::keyClick(excel, Qt::Key_F8); },
    };
    for (int i = 0; i < ways.size(); ++i) {
        QString title;
        // The zero-delay timer runs once the import dialog's modal loop has started. It records
        // the template title and rejects the dialog, which lets the triggering call return.
        QTimer::singleShot(0, [&] {
            auto *dialog = f.window->findChild<ExcelImportWindow *>();
            if (dialog && dialog->isVisible()) {
                title = dialog->importTemplate().importTitle;
                dialog->reject();
            }
        });
        ways.at(i)();
        QCoreApplication::processEvents();
        // The index of the failing way is printed with the failure.
        QVERIFY2(title == QStringLiteral("销售出货"), qPrintable(QString::number(i)));
    }
}

// "合计/已付金额/欠款金额" of a row, each read back through its shortest text.
static QString storedAmounts(const QString &where)
{
    // Reads only the first matching row and returns "missing" when there is none.
    Sql::Rows q = Sql::run("SELECT 合计, 已付金额, 欠款金额 FROM ypck WHERE " + where);
    if (!q.next())
        return QStringLiteral("missing");
    return QStringLiteral("%1/%2/%3").arg(Amount::fromVariant(q.value(0)).toText(),
                                          Amount::fromVariant(q.value(1)).toText(),
                                          Amount::fromVariant(q.value(2)).toText());
}

void TestSalesPage::typedDecimalsSaveExactly()
{
    Fixture f(true);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // 2.345 kg at 12.99, typed as a user types them, saved with one key.
    f.fill("P1", "", "", "张三");
    QTest::keyClicks(f.ui().quantityEdit, "2.345");
    QTest::keyClicks(f.ui().priceEdit, "12.99");
    // 2.345 × 12.99 = 30.46155, kept to five places. The amount paid defaults to the total, so 0
    // is owed.
    QCOMPARE(f.ui().totalEdit->text(), QStringLiteral("30.46155"));
    QCOMPARE(f.ui().paidEdit->text(), QStringLiteral("30.46155"));
    QCOMPARE(f.ui().owedLabel->text(), QStringLiteral("0"));
    QTest::keyClick(f.ui().priceEdit, Qt::Key_F2);
    QCOMPARE(f.messages.last(), QStringLiteral("出货登记成功！"));
    QCOMPARE(storedAmounts("出库数量 > 0"), QStringLiteral("30.46155/30.46155/0"));

    // Paid 30 of a second one: owed 0.4616 in ten-thousandths.
    f.fill("P1", "", "", "张三");
    QTest::keyClicks(f.ui().quantityEdit, "0.5");
    QTest::keyClicks(f.ui().priceEdit, "12.99");
    // The total is set by hand to 30.46155 although 0.5 × 12.99 is 6.495. With 30 paid, 0.46155 is
    // owed, which is shown and stored rounded to 0.4616.
    f.ui().totalEdit->setText(QStringLiteral("30.46155"));
    f.ui().paidEdit->clear();
    QTest::keyClicks(f.ui().paidEdit, "30");
    QCOMPARE(f.ui().owedLabel->text(), QStringLiteral("0.4616"));
    QTest::keyClick(f.ui().paidEdit, Qt::Key_F2);
    QCOMPARE(f.messages.last(), QStringLiteral("出货登记成功！"));
    QCOMPARE(storedAmounts("已付金额 = 30"), QStringLiteral("30.46155/30/0.4616"));

    // A return of 2.345 at 12.99 cancels the debt of 0.4616 and pays back the rest.
    f.window->form().customerReturnAction->trigger();
    f.fill("P1", "", "", "张三");
    QTest::keyClicks(f.ui().quantityEdit, "2.345");
    QTest::keyClicks(f.ui().priceEdit, "12.99");
    QTest::keyClick(f.ui().priceEdit, Qt::Key_F2);
    QCOMPARE(f.messages.last(), QStringLiteral("退货登记成功！"));
    // The return's 合计 is -30.46155. It first cancels the 0.4616 owed, and the rest goes back as
    // paid: -30.46155 + 0.4616 = -29.99995.
    QCOMPARE(storedAmounts("出库数量 < 0"), QStringLiteral("-30.46155/-29.99995/-0.4616"));
}

QTEST_MAIN(TestSalesPage)
#include "tst_sales_page.moc"
