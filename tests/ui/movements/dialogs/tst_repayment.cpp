/*
 * Tests the repayment dialog and the allocation it relies on. Repayment::plan is called directly
 * on grid rows built from a short text spec, to check which ticked rows get paid and each refusal
 * message. The other tests drive RepaymentDialog inside a TestDatabase. prepareOnShow loads the
 * debtors, setting the debtor text fills debtsGrid, and row clicks or payAll tick rows and fill
 * amountEdit. repay then updates the paid and owed columns of ypck or yprk and writes hkjl
 * receipts. Results are read back through SQL and RecordingMessages, and FixedClock pins today's
 * date where receipts record it.
 */
#include "SideWindowTests.h"

#include "Clock.h"
#include "DataGrid.h"
#include "Amount.h"
#include "NumberText.h"
#include "RecordingMessages.h"
#include "RepaymentRecords.h"
#include "Sql.h"
#include "RepaymentDialog.h"
#include "TestDatabase.h"
#include "ui_RepaymentDialog.h"

#include <QSqlQuery>
#include <QtTest>


namespace {

// "100t,50t,-30": owed amounts in grid order, "t" marks a ticked row.
QList<Repayment::GridRow> gridRows(const QString &spec)
{
    QList<Repayment::GridRow> rows;
    qint64 id = 1;
    for (QString item : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        Repayment::GridRow r;
        // A trailing t ticks the row and is chopped off before parsing, so "100t" becomes a ticked
        // row owing 100.
        r.ticked = item.endsWith(QLatin1Char('t'));
        if (r.ticked)
            item.chop(1);
        // Ids count up from 1 in spec order, and every row has the same partner, as in a
        // single-debtor grid.
        r.row.id = id++;
        r.row.partner = QStringLiteral("张三");
        // Each item must be a parseable amount, because the parse result is dereferenced directly.
        // An empty spec gives no rows, since SkipEmptyParts drops the empty piece.
        r.row.owed = *Amount::parse(item);
        rows << r;
    }
    return rows;
}

// A sales row with an owed amount; its code orders the grid.
qint64 addSale(const QString &customer, const QString &code, double total, double paid)
{
    // Owed is total minus paid. The fixed movement date written here later appears in the
    // receipts' rq column.
    Sql::exec(QStringLiteral("INSERT INTO ypck(商品名称, 商品规格, 商品编码, 合计, 已付金额, 欠款金额, 客户, 出库日期) "
                             "VALUES(?, '', ?, ?, ?, ?, ?, '2024-03-01')"),
              {QStringLiteral("商品") + code, code, total, paid, total - paid, customer});
    // The new id is read back as max(id), so each insert must finish before the next one starts.
    return Sql::scalar(QStringLiteral("SELECT max(id) FROM ypck")).toLongLong();
}

// "paid/owed" of a movement row.
QString amounts(const QString &table, qint64 id)
{
    // The table name is formatted into the text because only values can be bound. A missing row
    // yields "missing" instead of failing.
    Sql::Rows q = Sql::run(QStringLiteral("SELECT 已付金额, 欠款金额, 是否还款 FROM %1 WHERE id = ?").arg(table), {id});
    if (!q.next())
        return QStringLiteral("missing");
    // Numbers print in general form, so 100.0 reads "100". A nonzero 是否还款 flag appends " ticked";
    // no expected string contains it, which is how the tests show ticks are not saved.
    return NumberText::general(q.value(0).toDouble()) + QLatin1Char('/') + NumberText::general(q.value(1).toDouble())
        + (q.value(2).toInt() ? QStringLiteral(" ticked") : QString());
}

// "partner:amount:code" of every hkjl row in order.
QStringList receipts()
{
    QStringList out;
    // Seven columns are selected, but only partner, amount and product code reach the strings,
    // taken in ID order.
    Sql::Rows q = Sql::run(QStringLiteral("SELECT PeoHYcode, HKJE, spbm, HDLX, JSR, HKRQ, rq FROM hkjl ORDER BY ID"));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(':') + NumberText::general(q.value(1).toDouble()) + QLatin1Char(':')
                + q.value(2).toString();
    return out;
}

int tickColumn(RepaymentDialog &dialog)
{
    // The tick column is found by its header name, not by a fixed index.
    return dialog.form().debtsGrid->columnOf(QStringLiteral("是否还款"));
}

void tickRow(RepaymentDialog &dialog, int row)
{
    DataGrid *grid = dialog.form().debtsGrid;
    // Sets the check state through the model, as a click on the box would, without calling the
    // dialog's click handler.
    grid->model()->setData(grid->model()->index(row, tickColumn(dialog)), Qt::Checked, Qt::CheckStateRole);
}

}

void RepaymentTest::allocation_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected"); // the refusal, or the amounts paid in order

    // Ticked positive rows are paid from top to bottom, and the last row reached takes the
    // remainder. For example, with 100t,50t,-30 and 120, the first row gets 100, the second gets
    // 20, and the -30 return gets nothing.
    QTest::newRow("ticked rows in order, last in part, return untouched") << "100t,50t,-30" << "120" << "100,20";
    QTest::newRow("ticked return is skipped") << "100t,-30t,50t" << "120" << "100,20";
    QTest::newRow("unticked rows are passed over") << "40,100t,50t" << "130" << "100,30";
    QTest::newRow("amount equal to the first row") << "10t,20t" << "10" << "10";
    QTest::newRow("decimals stay exact") << "0.1t,0.2t" << "0.3" << "0.1,0.2";
    QTest::newRow("four decimals") << "0.0003t,5t" << "0.0005" << "0.0003,0.0002";
    // The amount exceeds the grid total of 100 + 50 - 30 = 120, and the refusal quotes that total.
    QTest::newRow("above the grid total")
        << "100t,50t,-30" << "200" << "您输入的还款金额大于该客户的累计欠款金额120,请重新输入还款金额";
    // The grid total of 150 would cover 130, but the ticked row owes only 100.
    QTest::newRow("above the ticked debt")
        << "100t,50" << "130" << "您输入的还款金额大于已勾取记录的累计欠款金额100，请重新输入还款金额";
    QTest::newRow("nothing ticked") << "100,50" << "10" << "请勾取需要还款的记录";
    // Ticked rows that sum to zero count as nothing ticked.
    QTest::newRow("ticks summing to zero") << "50t,-50t" << "10" << "请勾取需要还款的记录";
    // The amount counts at six decimals, the rows at four; no amount is refused
    // for its decimals.
    QTest::newRow("five decimals pay part") << "10t" << "9.99999" << "9.99999";
    // 9.999999 rounds to 10.0000 at the rows' four decimals, so the row is paid in full.
    QTest::newRow("a millionth short pays the row wholly") << "10t" << "9.999999" << "10";
    QTest::newRow("a millionth short pays nothing of the next row") << "10t,5t" << "9.999999" << "10";
    // The millionth above 10 survives at six decimals and goes to the next ticked row.
    QTest::newRow("a millionth over pays the next row a millionth") << "10t,5t" << "10.000001" << "10,0.000001";
    // 9.9999995 lies halfway between 9.999999 and 10.000000; the tie goes to the even last digit,
    // 10.000000, which clears the row.
    QTest::newRow("seventh decimal rounds to six, ties to even") << "10t" << "9.9999995" << "10";
    // The row is held at four decimals as 30.4616, so exactly that amount clears it.
    QTest::newRow("row of five decimals at four") << "30.46155t" << "30.4616" << "30.4616";
    // Very large amounts must be refused as above the debt rather than wrap around in integer
    // arithmetic.
    QTest::newRow("1e15 is no wrap") << "10t" << "1e15" << "您输入的还款金额大于该客户的累计欠款金额10,请重新输入还款金额";
    // Scaled to ten-thousandths, this is about 9.2234e18, just past the signed 64-bit maximum of
    // about 9.2234e18, so it would overflow if stored that way.
    QTest::newRow("past a 64-bit integer of ten-thousandths")
        << "10t" << "922337203685478" << "您输入的还款金额大于该客户的累计欠款金额10,请重新输入还款金额";
    QTest::newRow("1e308") << "10t" << "1e308" << "您输入的还款金额大于该客户的累计欠款金额10,请重新输入还款金额";
    QTest::newRow("not a number") << "10t" << "1.2.3" << "还款金额输入有误,应为数字！";
    // A negative amount gets the same message as text that is not a number.
    QTest::newRow("negative") << "10t" << "-5" << "还款金额输入有误,应为数字！";
    // Input made only of blanks counts as empty.
    QTest::newRow("empty amount") << "10t" << " " << "请输入还款金额";
    QTest::newRow("empty grid") << "" << "10" << "表格记录为空，不能还款";
}

void RepaymentTest::allocation()
{
    QFETCH(QString, rows);
    QFETCH(QString, amount);
    QFETCH(QString, expected);

    // The boolean says whether any partner to repay exists; the check at the end shows its effect.
    // payments lists only the rows actually paid, in grid order.
    const Repayment::Plan plan = Repayment::plan(Side::Sales, true, gridRows(rows), amount);
    QString result = plan.refusal;
    if (result.isEmpty()) {
        QStringList paid;
        for (const Repayment::Payment &p : plan.payments)
            paid << p.amount.toText();
        result = paid.join(QLatin1Char(','));
    }
    QCOMPARE(result, expected);

    // The partner-list test comes before all others.
    QCOMPARE(Repayment::plan(Side::Purchases, false, gridRows(rows), amount).refusal,
             QStringLiteral("没有需要还款的供货商"));
}

void RepaymentTest::clickTickingAddsOwedAmounts()
{
    TestDatabase db;
    QVERIFY(db.isOpen());
    RecordingMessages messages;
    addSale(QStringLiteral("张三"), QStringLiteral("A1"), 10, 0);
    addSale(QStringLiteral("张三"), QStringLiteral("A2"), 20, 0);
    addSale(QStringLiteral("张三"), QStringLiteral("A3"), 30, 0);

    RepaymentDialog dialog;
    dialog.prepareOnShow();
    dialog.form().debtorBox->setEditText(QStringLiteral("张三"));
    // Setting the debtor text alone loads the grid: three rows owing 60 in total.
    QCOMPARE(dialog.form().debtsGrid->rowCount(), 3);
    QCOMPARE(dialog.form().totalDebtLabel->text(), QStringLiteral("该客户累计欠款金额：60"));

    // A click on column 3, outside the tick box, still ticks row 0 and adds its 10 to the amount.
    dialog.debtsGridRowClicked(0, 3, false);
    QCOMPARE(dialog.form().amountEdit->text(), QStringLiteral("10"));
    dialog.debtsGridRowClicked(1, tickColumn(dialog), false);
    QCOMPARE(dialog.form().amountEdit->text(), QStringLiteral("30"));
    // A click on the tick box: the grid has already toggled it.
    tickRow(dialog, 2);
    // The last argument says the grid has already toggled the tick, so the handler only adds row
    // 2's 30: 30 + 30 = 60.
    dialog.debtsGridRowClicked(2, tickColumn(dialog), true);
    QCOMPARE(dialog.form().amountEdit->text(), QStringLiteral("60"));
    // Clicking the ticked row 1 again unticks it and takes away its 20: 60 - 20 = 40.
    dialog.debtsGridRowClicked(1, 5, false);
    QCOMPARE(dialog.form().amountEdit->text(), QStringLiteral("40"));
    QVERIFY(!gridIsTicked(dialog.form().debtsGrid->value(1, QStringLiteral("是否还款"))));

    // A key typed into the box that holds a value ends click-ticking.
    QTest::keyClick(dialog.form().amountEdit, Qt::Key_5);
    // Typing 5 turns 40 into 405, and the dialog no longer counts the box as empty.
    QCOMPARE(dialog.form().amountEdit->text(), QStringLiteral("405"));
    QVERIFY(!dialog.amountBoxWasEmpty());
    // After that, a row click changes neither the tick nor the amount.
    dialog.debtsGridRowClicked(1, 5, false);
    QCOMPARE(dialog.form().amountEdit->text(), QStringLiteral("405"));
    QVERIFY(!gridIsTicked(dialog.form().debtsGrid->value(1, QStringLiteral("是否还款"))));

    // Ticks are never stored.
    QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM ypck WHERE 是否还款 <> 0")).toInt(), 0);
}

void RepaymentTest::payWritesRowsAndReceipts()
{
    TestDatabase db;
    RecordingMessages messages;
    FixedClock clock(QDate(2024, 5, 6));
    // HKRQ is taken from the installed clock. The clock is removed at the end so that later tests
    // see the real one.
    Clock::install(&clock);
    const qint64 a = addSale(QStringLiteral("张三"), QStringLiteral("A1"), 100, 0);
    const qint64 b = addSale(QStringLiteral("张三"), QStringLiteral("A2"), 80, 30);
    // A negative total stands for a return that offsets the debt.
    const qint64 c = addSale(QStringLiteral("张三"), QStringLiteral("A3"), -30, 0);
    const qint64 other = addSale(QStringLiteral("李四"), QStringLiteral("A0"), 70, 0);

    RepaymentDialog dialog;
    dialog.currentUserName = QStringLiteral("王五");
    dialog.prepareOnShow();
    // Both customers owe something, so both appear as debtors.
    QCOMPARE(dialog.form().debtorBox->count(), 2);
    QCOMPARE(dialog.form().handlerBox->currentText(), QStringLiteral("王五"));
    dialog.form().debtorBox->setEditText(QStringLiteral("张三"));
    QCOMPARE(dialog.form().returnsDebtLabel->text(), QStringLiteral("提示：下表中的负数代表退货抵消欠款"));

    // payAll ticks every row and proposes what they owe, 100 + 50 - 30 = 120. It also relabels its
    // own button as the cancel action.
    dialog.payAll();
    QCOMPARE(dialog.form().amountEdit->text(), QStringLiteral("120"));
    QCOMPARE(dialog.form().payAllButton->text(), QStringLiteral("取消全部还清"));
    dialog.form().memoEdit->setText(QStringLiteral(" 现金 "));
    // 120 pays A1's 100 and then 20 of A2's 50, so A2 ends at 30 + 20 = 50 paid and 30 owed. The
    // return row and the other customer stay untouched.
    dialog.repay();

    QCOMPARE(messages.last(), QStringLiteral("还款成功"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(amounts(QStringLiteral("ypck"), a), QStringLiteral("100/0"));
    QCOMPARE(amounts(QStringLiteral("ypck"), b), QStringLiteral("50/30"));
    QCOMPARE(amounts(QStringLiteral("ypck"), c), QStringLiteral("0/-30"));
    QCOMPARE(amounts(QStringLiteral("ypck"), other), QStringLiteral("0/70"));
    // There is one receipt per paid row and none for the return.
    QCOMPARE(receipts(), (QStringList{QStringLiteral("张三:100:A1"), QStringLiteral("张三:20:A2")}));
    Sql::Rows q = Sql::run(QStringLiteral("SELECT HDLX, JSR, HKRQ, rq, bz FROM hkjl"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("客户还款"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("王五"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("2024-05-06"));
    // rq carries the sale's date while HKRQ carries the clock's date, and the memo is stored
    // trimmed.
    QCOMPARE(q.value(3).toString(), QStringLiteral("2024-03-01"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("现金"));
    Clock::install(nullptr);
}

void RepaymentTest::failingWriteLeavesEverythingAsItWas()
{
    TestDatabase db;
    RecordingMessages messages;
    const qint64 a = addSale(QStringLiteral("张三"), QStringLiteral("A1"), 100, 0);
    const qint64 b = addSale(QStringLiteral("张三"), QStringLiteral("A2"), 50, 0);
    // The second receipt of a pay cannot be written.
    Sql::exec(QStringLiteral("CREATE TRIGGER refuse_second BEFORE INSERT ON hkjl "
                             "WHEN (SELECT count(*) FROM hkjl) >= 1 BEGIN SELECT RAISE(ABORT, 'disk full'); END"));

    RepaymentDialog dialog;
    dialog.prepareOnShow();
    dialog.form().debtorBox->setEditText(QStringLiteral("张三"));
    dialog.payAll();
    // The trigger lets the first receipt through and aborts the second. The test expects the first
    // receipt and the A1 update to be undone as well.
    dialog.repay();

    QCOMPARE(messages.last(), QStringLiteral("数据处理失败！"));
    QVERIFY(dialog.result() != int(QDialog::Accepted));
    QCOMPARE(amounts(QStringLiteral("ypck"), a), QStringLiteral("0/100"));
    QCOMPARE(amounts(QStringLiteral("ypck"), b), QStringLiteral("0/50"));
    QVERIFY(receipts().isEmpty());
}

void RepaymentTest::fuzzyModeRecordsEachRowsPartner()
{
    TestDatabase db;
    RecordingMessages messages;
    addSale(QStringLiteral("张三"), QStringLiteral("A1"), 10, 0);
    addSale(QStringLiteral("张四"), QStringLiteral("A2"), 20, 0);
    const qint64 other = addSale(QStringLiteral("李五"), QStringLiteral("A3"), 40, 0);
    addSale(QStringLiteral("100%张"), QStringLiteral("A4"), 5, 0);

    RepaymentDialog dialog;
    dialog.prepareOnShow();
    dialog.form().debtorBox->setEditText(QStringLiteral("张"));
    // No debtor is named exactly 张, so runSearch goes to fuzzy mode. It shows rows of every
    // partner whose name contains the text: 张三, 张四 and 100%张, but not 李五.
    dialog.runSearch();
    QVERIFY(dialog.fuzzyMode());
    QCOMPARE(dialog.form().debtsGrid->rowCount(), 3);

    // All shown rows are ticked, and the amount proposed is what they owe.
    dialog.payAll();
    // The proposed amount is what the three shown rows owe: 10 + 20 + 5 = 35.
    QCOMPARE(dialog.form().amountEdit->text(), QStringLiteral("35"));
    QCOMPARE(dialog.form().debtsGrid->rowCount(), 3);
    dialog.repay();
    QCOMPARE(messages.last(), QStringLiteral("还款成功"));
    // Each receipt names its own row's partner, not the typed search text.
    QCOMPARE(receipts(), (QStringList{QStringLiteral("张三:10:A1"), QStringLiteral("张四:20:A2"),
                                      QStringLiteral("100%张:5:A4")}));
    QCOMPARE(amounts(QStringLiteral("ypck"), other), QStringLiteral("0/40"));

    // A percent sign in the search text matches itself only.
    RepaymentDialog second;
    second.prepareOnShow();
    // Of the names containing %, only 50%off still owes, because 100%张 was paid above. One row
    // therefore shows that % matched only itself; as a wildcard it would also have matched 李五.
    addSale(QStringLiteral("50%off"), QStringLiteral("B1"), 5, 0);
    second.form().debtorBox->setEditText(QStringLiteral("%"));
    second.runSearch();
    QCOMPARE(second.form().debtsGrid->rowCount(), 1);
}

void RepaymentTest::partnerWithoutDebtShowsNoRows()
{
    TestDatabase db;
    RecordingMessages messages;
    addSale(QStringLiteral("张三"), QStringLiteral("A1"), 50, 0);
    addSale(QStringLiteral("张三"), QStringLiteral("A2"), -50, 0);
    addSale(QStringLiteral("李四"), QStringLiteral("A3"), 10, 0);

    RepaymentDialog dialog;
    dialog.prepareOnShow();
    // 张三's 50 and -50 net to zero, so only 李四 is offered as a debtor.
    QCOMPARE(dialog.form().debtorBox->count(), 1);
    dialog.form().debtorBox->setEditText(QStringLiteral("张三"));
    QCOMPARE(messages.last(), QStringLiteral("此客户无欠款，不需要进行还款操作"));
    QCOMPARE(dialog.form().debtsGrid->rowCount(), 0);

    messages.clear();
    // An unknown name shows no rows and raises no message.
    dialog.form().debtorBox->setEditText(QStringLiteral("无此人"));
    QVERIFY(messages.entries().isEmpty());
    QCOMPARE(dialog.form().debtsGrid->rowCount(), 0);
    dialog.form().amountEdit->setText(QStringLiteral("5"));
    // Even with an amount typed, repay refuses because the grid is empty.
    dialog.repay();
    QCOMPARE(messages.last(), QStringLiteral("表格记录为空，不能还款"));
}

void RepaymentTest::supplierModeWorksOnPurchases()
{
    TestDatabase db;
    RecordingMessages messages;
    Sql::exec(QStringLiteral("INSERT INTO yprk(商品编码, 合计, 已付金额, 欠款金额, 供货商, 入库日期) "
                             "VALUES('P1', 90, 10, 80, '华丰', '2024-02-02')"));
    addSale(QStringLiteral("张三"), QStringLiteral("A1"), 10, 0);

    RepaymentDialog dialog;
    // side and lockOperator are set before prepareOnShow, which then sets the supplier title,
    // disables the handler box and loads debtors from purchases.
    dialog.side = Side::Purchases;
    dialog.lockOperator = true;
    dialog.prepareOnShow();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("还供货商款"));
    QVERIFY(!dialog.form().handlerBox->isEnabled());
    // Only the supplier is listed; the customer sale in ypck is ignored on this side.
    QCOMPARE(dialog.form().debtorBox->count(), 1);
    dialog.form().debtorBox->setEditText(QStringLiteral("华丰"));
    QCOMPARE(dialog.form().totalDebtLabel->text(), QStringLiteral("累计欠该供货商金额：80"));
    // The click ticks the only row, and the amount it proposes is then replaced by 30.5.
    dialog.debtsGridRowClicked(0, 2, false);
    dialog.form().amountEdit->setText(QStringLiteral("30.5"));
    dialog.repay();
    QCOMPARE(messages.last(), QStringLiteral("还款成功"));
    // Paid goes from 10 to 10 + 30.5 = 40.5, and owed from 80 to 80 - 30.5 = 49.5.
    QCOMPARE(amounts(QStringLiteral("yprk"), 1), QStringLiteral("40.5/49.5"));
    QCOMPARE(Sql::scalar(QStringLiteral("SELECT HDLX || '|' || PeoHYcode || '|' || rq FROM hkjl")).toString(),
             QStringLiteral("还供货商款|华丰|2024-02-02"));
}

void RepaymentTest::noDebtAtAllKeepsTheDialogClosed()
{
    TestDatabase db;
    RecordingMessages messages;
    addSale(QStringLiteral("张三"), QStringLiteral("A1"), 10, 10);
    // The only sale is fully paid and nothing has been purchased. So both calls return false, each
    // with its own message.
    QVERIFY(!runRepaymentDialog(nullptr, Side::Sales, QStringLiteral("超级用户"), false));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("没有需要还款的客户")});
    QVERIFY(!runRepaymentDialog(nullptr, Side::Purchases, QStringLiteral("超级用户"), false));
    QCOMPARE(messages.last(), QStringLiteral("没有需要还款的供货商"));
}

void RepaymentTest::sixDecimalAmountsPaid_data()
{
    QTest::addColumn<QString>("owed");     // the customer's rows in grid order
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("rows");     // paid/owed of each row afterwards
    QTest::addColumn<QString>("receipts"); // HKJE of each hkjl row, six decimals
    // 9.999999 is taken as 10 at the rows' four decimals, so the row is cleared and the receipt
    // reads 10.000000.
    QTest::newRow("9.999999 against 10") << "10" << "9.999999" << "10/0" << "10.000000";
    QTest::newRow("10.000001 against 10 and 5") << "10,5" << "10.000001" << "10/0,0/5" << "10.000000,0.000001";
    QTest::newRow("9.999999 against 10 and 5") << "10,5" << "9.999999" << "10/0,0/5" << "10.000000";
    QTest::newRow("owed of five decimals") << "30.46155" << "30.4616" << "30.4616/0" << "30.461600";
    // 0.00155 is held as 0.0016 and cleared first. The remaining 0.5 - 0.0016 = 0.4984 goes to the
    // second row, leaving 1 - 0.4984 = 0.5016 owed.
    QTest::newRow("part of five decimals") << "0.00155,1" << "0.5" << "0.0016/0,0.4984/0.5016"
                                           << "0.001600,0.498400";
}

void RepaymentTest::sixDecimalAmountsPaid()
{
    QFETCH(QString, owed);
    QFETCH(QString, amount);
    QFETCH(QString, rows);
    QFETCH(QString, receipts);
    TestDatabase db;
    RecordingMessages messages;
    QList<qint64> ids;
    int code = 0;
    for (const QString &value : owed.split(QLatin1Char(',')))
        ids << addSale(QStringLiteral("张三"), QStringLiteral("A%1").arg(++code), value.toDouble(), 0);

    RepaymentDialog dialog;
    dialog.prepareOnShow();
    dialog.form().debtorBox->setEditText(QStringLiteral("张三"));
    // payAll ticks every row, and its proposed amount is then replaced by the case's amount.
    dialog.payAll();
    dialog.form().amountEdit->setText(amount);
    dialog.repay();
    QCOMPARE(messages.last(), QStringLiteral("还款成功"));

    QStringList after;
    for (qint64 id : ids) {
        Sql::Rows q = Sql::run(QStringLiteral("SELECT 已付金额, 欠款金额 FROM ypck WHERE id = ?"), {id});
        QVERIFY(q.next());
        // Values go through Amount so they print in the same text form that the expected strings
        // use.
        after << Amount::fromVariant(q.value(0)).toText() + QLatin1Char('/') + Amount::fromVariant(q.value(1)).toText();
    }
    QCOMPARE(after.join(QLatin1Char(',')), rows);
    QStringList written;
    Sql::Rows q = Sql::run(QStringLiteral("SELECT HKJE FROM hkjl ORDER BY ID"));
    while (q.next())
        written << Amount::fromVariant(q.value(0)).toFixed(6);
    QCOMPARE(written.join(QLatin1Char(',')), receipts);
}

// A date box holding no date is refused by name and pays nothing; the date
// typed is the receipts' date.
void RepaymentTest::receiptDateMustBeADate()
{
    TestDatabase db;
    RecordingMessages messages;
    FixedClock clock(QDate(2024, 5, 6));
    Clock::install(&clock);
    const qint64 a = addSale(QStringLiteral("张三"), QStringLiteral("A1"), 100, 0);
    RepaymentDialog dialog;
    dialog.prepareOnShow();
    dialog.form().debtorBox->setEditText(QStringLiteral("张三"));
    dialog.payAll();
    // A day past the end of the month is no date, so repay stops before writing anything.
    dialog.form().dateDateEdit->setText(QStringLiteral("2024-02-30"));
    dialog.repay();
    QCOMPARE(messages.last(), QStringLiteral("还款日期不是一个有效的日期！"));
    QVERIFY(dialog.result() != int(QDialog::Accepted));
    QCOMPARE(amounts(QStringLiteral("ypck"), a), QStringLiteral("0/100"));
    QVERIFY(receipts().isEmpty());

    // A leap day in a leap year is a valid date. The receipt's HKRQ takes the typed date, not the
    // clock's.
    dialog.form().dateDateEdit->setText(QStringLiteral("2024-02-29"));
    dialog.repay();
    QCOMPARE(messages.last(), QStringLiteral("还款成功"));
    QCOMPARE(amounts(QStringLiteral("ypck"), a), QStringLiteral("100/0"));
    QCOMPARE(Sql::firstColumn(QStringLiteral("SELECT HKRQ FROM hkjl")), QStringList{QStringLiteral("2024-02-29")});
    Clock::install(nullptr);
}
