#include "Amount.h"
#include "Clock.h"
#include "ComboClick.h"
#include "DataGrid.h"
#include "KeyDispatcher.h"
#include "PurchasePage.h"
#include "RecordingMessages.h"
#include "SqliteDiskFull.h"
#include "Sql.h"
#include "ExcelImportWindow.h"
#include "MainWindow.h"
#include "TestDatabase.h"
#include "TypedSearch.h"
#include "ui_PurchasePage.h"
#include "ui_MainWindow.h"

#include <QDialog>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

template<class Recorder = RecordingMessages>
struct BasicFixture {
    TestDatabase db;
    Recorder messages;
    FixedClock clock{QDate(2026, 3, 5)};
    std::unique_ptr<MainWindow> window;
    PurchasePage *page = nullptr;

    BasicFixture()
    {
        Clock::install(&clock);
        window = std::make_unique<MainWindow>(QStringLiteral("超级用户"));
        window->timer()->stop();
        page = window->findChild<PurchasePage *>();
        window->form().purchaseAction->trigger();
        messages.clear();
    }
    ~BasicFixture() { Clock::install(nullptr); }

    Ui::PurchasePage &ui() { return page->form(); }

    void fill(const QString &cls, const QString &name, const QString &spec, const QString &code, const QString &qty,
              const QString &price, const QString &supplier = {})
    {
        ui().productClass->setEditText(cls);
        ui().productName->setEditText(name);
        ui().productSpec->setEditText(spec);
        ui().productCode->setEditText(code);
        ui().supplierBox->setEditText(supplier);
        ui().quantityEdit->setText(qty);
        ui().priceEdit->setText(price);
    }

    int rows(const QString &where = QStringLiteral("1=1"))
    {
        return Sql::scalar("SELECT count(*) FROM yprk WHERE " + where).toInt();
    }

    int gridRowOfId(qint64 id) { return ui().purchaseGrid->source()->rowOfId(id); }
};
using Fixture = BasicFixture<>;

// The message box after a save takes the focus as a real one does: the page's
// window is inactive while the entry is reset and gets the focus back only
// when the box has gone.
class FocusTakingMessages : public RecordingMessages
{
public:
    void box(const QString &text, const QString &caption) override
    {
        RecordingMessages::box(text, caption);
        QDialog dialog;
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.close();
    }
};

// Types as the keyboard does, one key per character.
void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

}

class TestPurchasePage : public QObject
{
    Q_OBJECT
private slots:
    void addPurchaseAndList();
    void amountBoxes();
    void addRefusedChangesNothing();
    void addOnAFullDiskSaysSo();
    void returnWithOffsetAndStockGuard();
    void editChangesClickedRowNotCursor();
    void deleteSelectedRows();
    void newSupplierOnceAndQuotesIntact();
    void functionKeysReachTheCommands();
    void productCascadeAndLastPrice();
    void enterMovesAndTypingReplaces();
    void listAfterAddsMatchesAFreshLoad();
    void repaymentKeyChecksRightAndDebt();
    void returnWithoutRightChangesNothing();
    void editKeepsTheStoredOperator_data();
    void editKeepsTheStoredOperator();
    void buttonsRunTheirCommandsArrowsOpenMenus();
    void typedDecimalsSaveExactly();
    void typingAClassWorksAfterASave_data();
    void typingAClassWorksAfterASave();
};

void TestPurchasePage::addPurchaseAndList()
{
    Fixture f;
    QCOMPARE(f.ui().listGroup->title(), QStringLiteral("全部采购进货记录合计"));
    f.fill("文具", "笔", "红", "P1", "5", "2");
    QCOMPARE(f.ui().totalEdit->text(), QStringLiteral("10"));
    QCOMPARE(f.ui().paidEdit->text(), QStringLiteral("10"));
    f.page->addRecord();
    QCOMPARE(f.messages.last(), QStringLiteral("进货登记成功！"));
    Sql::Rows q = Sql::run("SELECT * FROM yprk");
    QVERIFY(q.next());
    QCOMPARE(q.value("入库数量").toDouble(), 5.0);
    QCOMPARE(q.value("合计").toDouble(), 10.0);
    QCOMPARE(q.value("已付金额").toDouble(), 10.0);
    QCOMPARE(q.value("欠款金额").toDouble(), 0.0);
    QCOMPARE(q.value("入库日期").toString(), QStringLiteral("2026-03-05"));
    QCOMPARE(q.value("入库人").toString(), QStringLiteral("超级用户"));
    DataGrid &grid = *f.ui().purchaseGrid;
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.footerText(grid.columnOf("合计")), QStringLiteral("10"));
    QCOMPARE(grid.footerText(1), QStringLiteral("全部采购进货记录合计"));
    QVERIFY(!grid.columns().at(0).visible);
    QCOMPARE(grid.sortMarker(5), GridSortMarker::Descending);
    // The entry is cleared for the next purchase.
    QCOMPARE(f.ui().productClass->currentText(), QString());
    QCOMPARE(f.ui().quantityEdit->text(), QStringLiteral("1"));
    QVERIFY(!f.ui().editButton->isEnabled());
}

void TestPurchasePage::amountBoxes()
{
    Fixture f;
    f.fill("文具", "笔", "红", "P1", "5", "2");
    f.ui().paidEdit->setText("2");
    QCOMPARE(f.ui().owedLabel->text(), QStringLiteral("8"));
    f.ui().paidEdit->setText("2.00004");
    QCOMPARE(f.ui().owedLabel->text(), QStringLiteral("8"));
    f.ui().paidEdit->setText("12");
    QCOMPARE(f.ui().owedLabel->text(), QStringLiteral("0"));
    // A quantity with two points gets the page's message, nothing from the platform.
    f.ui().quantityEdit->setText("1.2.");
    QCOMPARE(f.messages.last(), QStringLiteral("进货数量输入有误,应为合法的数字值"));
}

void TestPurchasePage::addRefusedChangesNothing()
{
    Fixture f;
    f.fill("文具", "笔", "红", "P1", "5", "2");
    f.ui().paidEdit->setText("2");
    f.ui().paidEdit->clear(); // owed label keeps 8
    f.page->addRecord();
    QCOMPARE(f.messages.last(), QStringLiteral("已付金额不能为空！"));
    f.ui().paidEdit->setText("11");
    f.page->addRecord();
    QCOMPARE(f.messages.last(), QStringLiteral("已付金额大于合计，请重新输入"));
    f.ui().productCode->setEditText("");
    f.page->addRecord();
    QCOMPARE(f.messages.last(), QStringLiteral("商品编码不能为空！"));
    QCOMPARE(f.rows(), 0);
}

// The disk fills up at any write of an add (the journal, the rows, the
// commit): the add says it failed and why, stores nothing and keeps the entry
// for another try, which succeeds once there is room.
void TestPurchasePage::addOnAFullDiskSaysSo()
{
    Fixture f;
    f.fill("文具", "笔", "红", "P1", "5", "2");
    int room = 0;
    for (;; ++room) {
        QVERIFY2(room < 200, "the add never got through");
        f.messages.clear();
        {
            SqliteDiskFull full(room);
            f.page->addRecord();
            if (SqliteDiskFull::refused() == 0)
                break;
        }
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("数据处理失败！\n磁盘已满。")});
        QCOMPARE(f.rows(), 0);
        QCOMPARE(f.ui().productCode->currentText(), QStringLiteral("P1"));
    }
    QVERIFY(room > 1);
    QCOMPARE(f.messages.last(), QStringLiteral("进货登记成功！"));
    QCOMPARE(f.rows(), 1);
}

void TestPurchasePage::returnWithOffsetAndStockGuard()
{
    Fixture f;
    Sql::exec("INSERT INTO cjyhpwd(fkc) VALUES(1)");
    // Owe the supplier 30 for 10 pens.
    f.fill("文具", "笔", "红", "P1", "10", "5", "甲");
    f.ui().paidEdit->setText("20");
    f.page->addRecord();
    QCOMPARE(f.messages.last(), QStringLiteral("进货登记成功！"));

    f.window->form().purchaseReturnAction->trigger();
    QCOMPARE(f.window->purchaseMode(), PrintMode::Returns);
    QCOMPARE(f.ui().purchasesGroup->title(), QStringLiteral("采购退货"));
    QVERIFY(f.page->noNegativeStock());
    f.fill("文具", "笔", "红", "P1", "12", "5", "甲");
    QCOMPARE(f.page->purchaseStockText(), QStringLiteral("10"));
    f.page->addRecord();
    QCOMPARE(f.messages.last(), QStringLiteral("您录入的采购退货数量12大于该商品现有库存数10，不能采购退货"));
    QCOMPARE(f.rows("入库数量 < 0"), 0);

    // A return worth 50 against a debt of 30: 30 cancels debt, 20 comes back.
    f.ui().quantityEdit->setText("10");
    f.ui().totalEdit->setText("50");
    f.page->addRecord();
    QCOMPARE(f.messages.last(), QStringLiteral("退货登记成功！"));
    Sql::Rows q = Sql::run("SELECT * FROM yprk WHERE 入库数量 < 0");
    QVERIFY(q.next());
    QCOMPARE(q.value("入库数量").toDouble(), -10.0);
    QCOMPARE(q.value("合计").toDouble(), -50.0);
    QCOMPARE(q.value("已付金额").toDouble(), -20.0);
    QCOMPARE(q.value("欠款金额").toDouble(), -30.0);
    QCOMPARE(q.value("入库单价").toDouble(), 5.0);
    // The return list shows it with positive figures.
    DataGrid &grid = *f.ui().purchaseGrid;
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.value(0, "退货数量").toDouble(), 10.0);
    QCOMPARE(grid.value(0, "退货合计").toDouble(), 50.0);
}

void TestPurchasePage::editChangesClickedRowNotCursor()
{
    Fixture f;
    f.fill("文具", "笔", "红", "P1", "1", "2");
    f.page->addRecord();
    f.fill("文具", "笔", "红", "P1", "3", "2");
    f.page->addRecord();
    const qint64 first = Sql::scalar("SELECT min(ID) FROM yprk").toLongLong();
    const qint64 second = Sql::scalar("SELECT max(ID) FROM yprk").toLongLong();
    DataGrid &grid = *f.ui().purchaseGrid;
    f.page->purchaseGridRowClicked(f.gridRowOfId(first));
    QCOMPARE(f.window->selectedRecordId(), QString::number(first));
    QCOMPARE(f.ui().quantityEdit->text(), QStringLiteral("1"));
    grid.setCurrentRow(f.gridRowOfId(second)); // the cursor moves on
    f.ui().quantityEdit->setText("7");
    f.page->editRecord();
    QCOMPARE(f.messages.last(), QStringLiteral("修改成功！"));
    QCOMPARE(Sql::scalar("SELECT 入库数量 FROM yprk WHERE ID = ?", {first}).toDouble(), 7.0);
    QCOMPARE(Sql::scalar("SELECT 入库数量 FROM yprk WHERE ID = ?", {second}).toDouble(), 3.0);
    QCOMPARE(f.window->selectedRecordId(), QString::number(first));
}

void TestPurchasePage::deleteSelectedRows()
{
    Fixture f;
    for (const char *qty : {"1", "2", "3"}) {
        f.fill("文具", "笔", "红", "P1", qty, "2");
        f.page->addRecord();
    }
    f.page->deleteRecords();
    QCOMPARE(f.messages.last(), QStringLiteral("当前表记录为空。"));
    // One clicked row, nothing selected in the grid: that row goes.
    const qint64 first = Sql::scalar("SELECT min(ID) FROM yprk").toLongLong();
    f.page->purchaseGridRowClicked(f.gridRowOfId(first));
    f.ui().purchaseGrid->view()->clearSelection();
    f.messages.answer(true);
    f.page->deleteRecords();
    QCOMPARE(f.messages.entries().at(f.messages.entries().size() - 2).text, QStringLiteral("您确定要删除这条记录吗？！"));
    QCOMPARE(f.messages.last(), QStringLiteral("删除入库记录成功！"));
    QCOMPARE(f.rows(), 2);
    QCOMPARE(f.window->selectedRecordId(), QString());
    QCOMPARE(f.ui().purchaseGrid->rowCount(), 2);
    // Two selected rows: one question naming the count; No deletes nothing.
    f.page->purchaseGridRowClicked(0);
    f.ui().purchaseGrid->view()->selectAll();
    f.page->deleteRecords();
    QCOMPARE(f.messages.last(), QStringLiteral("您确定要删除选中的这2条记录吗？！"));
    QCOMPARE(f.rows(), 2);
}

void TestPurchasePage::newSupplierOnceAndQuotesIntact()
{
    Fixture f;
    f.fill("O'文具", "笔\"", "红", "P'1", "1", "2", "O'Neil");
    f.page->addRecord();
    f.fill("O'文具", "笔\"", "红", "P'1", "1", "2", "O'Neil");
    f.page->addRecord();
    QCOMPARE(f.rows("商品大类 = 'O''文具' AND 商品编码 = 'P''1' AND 供货商 = 'O''Neil'"), 2);
    QCOMPARE(Sql::scalar("SELECT count(*) FROM KhGHS WHERE Peocode = 'O''Neil' AND Peotype = '2'").toInt(), 1);
    // An empty supplier adds none.
    f.fill("文具", "尺", "", "R1", "1", "2", "");
    f.page->addRecord();
    QCOMPARE(Sql::scalar("SELECT count(*) FROM KhGHS").toInt(), 1);
}

void TestPurchasePage::functionKeysReachTheCommands()
{
    Fixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.fill("文具", "笔", "红", "P1", "5", "2");
    // Ctrl+F2 in an entry field adds; F3 on a disabled button still answers.
    QTest::keyClick(f.ui().priceEdit, Qt::Key_F2, Qt::ControlModifier);
    QCOMPARE(f.messages.last(), QStringLiteral("进货登记成功！"));
    QVERIFY(!f.ui().deleteButton->isEnabled());
    QTest::keyClick(f.ui().productClass->lineEdit(), Qt::Key_F3);
    QCOMPARE(f.messages.last(), QStringLiteral("当前表记录为空。"));
    QTest::keyClick(f.ui().memoEdit, Qt::Key_F4);
    QCOMPARE(f.messages.last(), QStringLiteral("请选择您要修改的记录。"));
}

void TestPurchasePage::productCascadeAndLastPrice()
{
    Fixture f;
    f.fill("文具", "笔", "红", "P1", "5", "2", "甲");
    f.page->addRecord();
    f.fill("文具", "笔", "蓝", "P1", "5", "3", "乙");
    f.page->addRecord();
    // Choosing the class fills name, the first size and its code, with the
    // stock and the last price of that product.
    f.ui().productClass->setEditText("文具");
    ComboClick::of(f.ui().productClass)->click(); // picked from the list
    QCOMPARE(f.ui().productName->currentText(), QStringLiteral("笔"));
    QCOMPARE(f.ui().productSpec->currentText(), QStringLiteral("红"));
    QCOMPARE(f.ui().productCode->currentText(), QStringLiteral("P1"));
    QCOMPARE(f.ui().stockLabel->text(), QStringLiteral("库存数:   5"));
    QCOMPARE(f.ui().priceEdit->text(), QStringLiteral("2"));
    // Typing a class while focused searches; an unknown class empties the rest.
    f.page->classSearch()->setTyping(true);
    f.ui().productClass->setEditText("玩具");
    QCOMPARE(f.ui().productName->currentText(), QString());
    QCOMPARE(f.ui().productCode->currentText(), QString());
    f.page->classSearch()->setTyping(false);
}

void TestPurchasePage::enterMovesAndTypingReplaces()
{
    Fixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.ui().productCode->setFocus();
    QTest::keyClick(f.ui().productCode->lineEdit(), Qt::Key_Return);
    QVERIFY(f.ui().quantityEdit->hasFocus());
    // The field's old text is selected, so typing replaces it.
    QTest::keyClicks(f.ui().quantityEdit, "5");
    QCOMPARE(f.ui().quantityEdit->text(), QStringLiteral("5"));
    QTest::keyClick(f.ui().quantityEdit, Qt::Key_Return);
    QVERIFY(f.ui().priceEdit->hasFocus());
    QTest::keyClick(f.ui().priceEdit, Qt::Key_Return);
    QTest::keyClick(f.ui().totalEdit, Qt::Key_Return);
    QVERIFY(f.ui().paidEdit->hasFocus());
    // In return mode the paid box is hidden: the total moves to the supplier.
    f.window->form().purchaseReturnAction->trigger();
    f.ui().totalEdit->setFocus();
    QTest::keyClick(f.ui().totalEdit, Qt::Key_Return);
    QVERIFY(f.ui().supplierBox->hasFocus());
}

void TestPurchasePage::listAfterAddsMatchesAFreshLoad()
{
    Fixture f;
    DataGrid &grid = *f.ui().purchaseGrid;
    f.fill("文具", "笔", "红", "P1", "2", "3");
    f.page->addRecord();
    f.fill("文具", "笔", "红", "P1", "4", "0.1");
    f.page->addRecord();
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(grid.value(0, "进货数量").toDouble(), 4.0);
    QCOMPARE(grid.footerText(grid.columnOf("合计")), QStringLiteral("6.4"));
    // This month's list: a purchase dated last year is not taken in.
    f.page->showRange(RecordRange::Range::ThisMonth);
    f.fill("文具", "笔", "红", "P1", "1", "1");
    f.ui().dateDateEdit->setDate(QDate(2025, 1, 1));
    f.page->addRecord();
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(grid.footerText(grid.columnOf("进货数量")), QStringLiteral("6"));
    // A list sorted by the user is loaded again: the new row finds its place.
    grid.titleClick(grid.columnOf("进货数量"));
    f.fill("文具", "笔", "红", "P1", "3", "1");
    f.page->addRecord();
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.footerText(grid.columnOf("进货数量")), QStringLiteral("9"));
}

void TestPurchasePage::repaymentKeyChecksRightAndDebt()
{
    Fixture f;
    // Nothing owed to any supplier: the dialog does not open.
    QVERIFY(f.page->keys()->dispatch(Qt::Key_F7));
    QCOMPARE(f.messages.last(), QStringLiteral("没有需要还款的供货商"));
    // A user who may not repay is refused before anything else.
    Sql::exec("INSERT INTO userinfo(userId, userName, rkright, NoHKright) VALUES('clerk', '职员', 1, 1)");
    MainWindow clerk(QStringLiteral("clerk"));
    clerk.timer()->stop();
    clerk.form().purchaseAction->trigger();
    clerk.findChild<PurchasePage *>()->openRepayment();
    QCOMPARE(f.messages.last(), QStringLiteral("您无此权限。"));
}

void TestPurchasePage::returnWithoutRightChangesNothing()
{
    Fixture f;
    // A user without the purchases right is refused before the page changes:
    // the paid and owed boxes stay, the mode stays a purchase.
    Sql::exec("INSERT INTO userinfo(userId, userName, rkright) VALUES('viewer', '查看', 0)");
    MainWindow viewer(QStringLiteral("viewer"));
    viewer.timer()->stop();
    auto *page = viewer.findChild<PurchasePage *>();
    const PrintMode modeBefore = viewer.purchaseMode();
    page->showPurchaseReturn();
    QCOMPARE(f.messages.last(), QStringLiteral("对不起，您无此权限"));
    QVERIFY(!page->form().totalPanel->isHidden());
    QCOMPARE(viewer.purchaseMode(), modeBefore);
    QCOMPARE(page->form().quantityLabel->text(), QStringLiteral("进货数量"));
}

void TestPurchasePage::editKeepsTheStoredOperator_data()
{
    QTest::addColumn<bool>("returnRow");
    QTest::addColumn<QString>("stored"); // 入库人 of the row
    QTest::newRow("purchase by someone not in the user list") << false << "老李";
    QTest::newRow("return by someone not in the user list") << true << "老李";
    QTest::newRow("purchase by the signed-in user") << false << "超级用户";
}

void TestPurchasePage::editKeepsTheStoredOperator()
{
    QFETCH(bool, returnRow);
    QFETCH(QString, stored);
    Fixture f;
    const double sign = returnRow ? -1 : 1;
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, 合计, 已付金额, 欠款金额,"
              " 供货商, 入库人, 入库日期, 备注) VALUES('文具', '笔', '红', 'P1', 2, ?, ?, ?, 0, '', ?, '2026-03-01', '')",
              {2 * sign, 4 * sign, 4 * sign, stored});
    if (returnRow)
        f.window->form().purchaseReturnAction->trigger();
    else
        f.page->showRange(RecordRange::Range::All);
    QCOMPARE(f.ui().purchaseGrid->rowCount(), 1);
    f.page->purchaseGridRowClicked(0);
    QCOMPARE(f.ui().operatorBox->currentText(), stored);
    f.ui().quantityEdit->setText("3");
    f.page->editRecord();
    QCOMPARE(f.messages.last(), QStringLiteral("修改成功！"));
    Sql::Rows q = Sql::run("SELECT 入库人, 入库数量 FROM yprk");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), stored);
    QCOMPARE(q.value(1).toDouble(), 3 * sign);
    // The box keeps showing it for the next entry; a fresh set-up shows the
    // signed-in user again.
    QCOMPARE(f.ui().operatorBox->currentText(), stored);
    f.page->preparePurchasePage();
    QCOMPARE(f.ui().operatorBox->currentText(), QStringLiteral("超级用户"));
}

// "合计/已付金额/欠款金额" of a row, each read back through its shortest text.
static QString storedAmounts(const QString &where)
{
    Sql::Rows q = Sql::run("SELECT 合计, 已付金额, 欠款金额 FROM yprk WHERE " + where);
    if (!q.next())
        return QStringLiteral("missing");
    return QStringLiteral("%1/%2/%3").arg(Amount::fromVariant(q.value(0)).toText(),
                                          Amount::fromVariant(q.value(1)).toText(),
                                          Amount::fromVariant(q.value(2)).toText());
}

void TestPurchasePage::buttonsRunTheirCommandsArrowsOpenMenus()
{
    Fixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // A menu opened by mistake would wait for a choice: close any popup.
    QTimer popupCloser;
    QObject::connect(&popupCloser, &QTimer::timeout, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    popupCloser.start(50);

    // 还供货商款(F7): a click on the button runs the repayment command (nothing owed).
    QToolButton *repay = f.ui().repaymentButton;
    QTest::mouseClick(repay, Qt::LeftButton, {}, QPoint(4, repay->height() / 2));
    QCOMPARE(f.messages.last(), QStringLiteral("没有需要还款的供货商"));
    QCOMPARE(repay->popupMode(), QToolButton::MenuButtonPopup);
    QVERIFY(repay->menu()->findChild<QAction *>("MGHSQK"));

    // 导入/出 EXCEL(F8): the button, F8 in an entry field and F8 on the button
    // itself all open the import window for purchases.
    QToolButton *excel = f.ui().workbookButton;
    QCOMPARE(excel->popupMode(), QToolButton::MenuButtonPopup);
    const QList<std::function<void()>> ways = {
        [&] { QTest::mouseClick(excel, Qt::LeftButton, {}, QPoint(4, excel->height() / 2)); },
        [&] { QTest::keyClick(f.ui().priceEdit, Qt::Key_F8); },
        [&] { QTest::keyClick(excel, Qt::Key_F8); },
    };
    for (int i = 0; i < ways.size(); ++i) {
        QString title;
        QTimer::singleShot(0, [&] {
            auto *dialog = f.window->findChild<ExcelImportWindow *>();
            if (dialog && dialog->isVisible()) {
                title = dialog->importTemplate().importTitle;
                dialog->reject();
            }
        });
        ways.at(i)();
        QCoreApplication::processEvents();
        QVERIFY2(title == QStringLiteral("采购进货"), qPrintable(QString::number(i)));
    }
}

void TestPurchasePage::typedDecimalsSaveExactly()
{
    Fixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    // 2.345 kg at 12.99, typed as a user types them, saved with one key.
    f.fill("食品", "糖", "散装", "T1", "", "", "甲");
    QTest::keyClicks(f.ui().quantityEdit, "2.345");
    QTest::keyClicks(f.ui().priceEdit, "12.99");
    QCOMPARE(f.ui().totalEdit->text(), QStringLiteral("30.46155"));
    QCOMPARE(f.ui().paidEdit->text(), QStringLiteral("30.46155"));
    QCOMPARE(f.ui().owedLabel->text(), QStringLiteral("0"));
    QTest::keyClick(f.ui().priceEdit, Qt::Key_F2);
    QCOMPARE(f.messages.last(), QStringLiteral("进货登记成功！"));
    QCOMPARE(storedAmounts("商品编码 = 'T1'"), QStringLiteral("30.46155/30.46155/0"));

    // Paid 20 of it: the owed label and the stored debt are in ten-thousandths.
    f.fill("食品", "糖", "散装", "T1", "", "", "甲");
    QTest::keyClicks(f.ui().quantityEdit, "2.345");
    QTest::keyClicks(f.ui().priceEdit, "12.99");
    f.ui().paidEdit->clear();
    QTest::keyClicks(f.ui().paidEdit, "20");
    QCOMPARE(f.ui().owedLabel->text(), QStringLiteral("10.4616"));
    QTest::keyClick(f.ui().paidEdit, Qt::Key_F2);
    QCOMPARE(f.messages.last(), QStringLiteral("进货登记成功！"));
    QCOMPARE(storedAmounts("已付金额 = 20"), QStringLiteral("30.46155/20/10.4616"));

    // The same goods go back: the debt of 10.4616 is cancelled, the rest paid
    // back, and paid + owed is the total to the last decimal.
    f.window->form().purchaseReturnAction->trigger();
    f.fill("食品", "糖", "散装", "T1", "", "", "甲");
    QTest::keyClicks(f.ui().quantityEdit, "2.345");
    QTest::keyClicks(f.ui().priceEdit, "12.99");
    QTest::keyClick(f.ui().priceEdit, Qt::Key_F2);
    QCOMPARE(f.messages.last(), QStringLiteral("退货登记成功！"));
    QCOMPARE(storedAmounts("入库数量 < 0"), QStringLiteral("-30.46155/-19.99995/-10.4616"));
}

QTEST_MAIN(TestPurchasePage)
#include "tst_purchase_page.moc"

void TestPurchasePage::typingAClassWorksAfterASave_data()
{
    QTest::addColumn<bool>("returnMode");
    QTest::addColumn<bool>("edit");
    QTest::newRow("add") << false << false;
    QTest::newRow("edit") << false << true;
    QTest::newRow("return add") << true << false;
    QTest::newRow("return edit") << true << true;
}

// After a save the focus is back in the class box, and typing there searches
// at once: an exact class fills the product and its last price, and the
// without clicking out and back in.
void TestPurchasePage::typingAClassWorksAfterASave()
{
    QFETCH(bool, returnMode);
    QFETCH(bool, edit);
    BasicFixture<FocusTakingMessages> f;
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, 已付金额, 欠款金额, 供货商, 入库日期) "
              "VALUES('文具', '笔', '红', 'P1', 5, 2, 10, 10, 0, '甲方', '2026-03-01')");
    if (returnMode)
        Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 入库单价, 合计, 已付金额, 欠款金额, 供货商, 入库日期) "
                  "VALUES('文具', '笔', '红', 'P1', -1, 2, -2, -2, 0, '甲方', '2026-03-02')");
    f.window->show();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    if (returnMode)
        f.window->form().purchaseReturnAction->trigger();
    else
        f.window->form().purchaseAction->trigger();
    if (edit) {
        f.page->showRange(RecordRange::Range::All);
        f.page->purchaseGridRowClicked(0);
    }
    f.fill("文具", "笔", "红", "P1", "1", "2", "甲方");
    f.ui().memoEdit->setFocus();
    QTest::keyClick(f.ui().memoEdit, edit ? Qt::Key_F4 : Qt::Key_F2);
    QVERIFY2(f.messages.last().contains(QStringLiteral("成功")), qPrintable(f.messages.last()));
    f.window->activateWindow(); // as the window manager does when the box is gone
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QTRY_VERIFY(f.ui().productClass->hasFocus());
    QVERIFY(f.page->classSearch()->isTyping());

    f.ui().productClass->setEditText(QString());
    typeText(f.ui().productClass, QStringLiteral("文具"));
    QCOMPARE(f.ui().productName->currentText(), QStringLiteral("笔"));
    QCOMPARE(f.ui().productCode->currentText(), QStringLiteral("P1"));
    QCOMPARE(f.ui().priceEdit->text(), QStringLiteral("2"));
    QVERIFY(f.ui().stockLabel->text().startsWith(QStringLiteral("库存数")));

    // The supplier box's marker is left set as well, as the reset set it.
    QVERIFY(f.page->supplierSearch()->isTyping());
}
