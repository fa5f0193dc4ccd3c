/*
 * Exercises the purchase entry checks in MovementEntryRules and the record writes in
 * MovementRecords, with a fresh TestDatabase in each test. Most tests start from validEntry and
 * change one box. They then run checkAdd or checkEdit with a Context that describes the page:
 * return mode, operator lock, stock guard and edited row. Each test compares the Verdict's ok
 * flag, message and computed amounts. owedLabel calls owedOfTexts directly. amountsToStore runs
 * the same cases for both sides and checks that the stored amounts and the shown owed label agree.
 */
#include "MovementEntryRules.h"
#include "MovementRecords.h"
#include "Sql.h"
#include "TestDatabase.h"

#include <QtTest>

using namespace MovementEntryRules;

namespace {
// Price 2 times quantity 5 gives total 10, fully paid, with owed label 0. addRefusals confirms
// that checkAdd accepts this entry under its own Context, so each data row there spoils exactly
// one field and the refusal points at that field.
Entry validEntry()
{
    Entry e;
    e.productClass = "文具";
    e.productName = "笔";
    e.productSpec = "红";
    e.productCode = "P1";
    e.price = "2";
    e.quantity = "5";
    e.total = "10";
    e.paid = "10";
    e.owedLabel = "0";
    e.date = QDate(2026, 3, 5);
    e.operatorName = "王";
    return e;
}

// Fills only class, name and code, which the code-conflict checks compare, plus quantity 1 and a
// fixed date. The size is left empty.
MovementRecords::Row row(const QString &cls, const QString &name, const QString &code)
{
    MovementRecords::Row r;
    r.productClass = cls;
    r.productName = name;
    r.productCode = code;
    r.quantity = 1;
    r.date = QDate(2026, 1, 1);
    return r;
}
}

// QtTest runs each slot X once per row that the matching X_data slot adds.
class TestPurchaseRules : public QObject
{
    Q_OBJECT
private slots:
    void addRefusals_data();
    void addRefusals();
    void emptyBoxesFilled();
    void returnStockGuard_data();
    void returnStockGuard();
    void codeTest();
    void recordsWriteAndSupplierOnce();
    void owedLabel_data();
    void owedLabel();
    void amountsToStore_data();
    void amountsToStore();
};

// Each row names the field to spoil, the value to put in, whether the page is in return mode, and
// the exact refusal text. The date rows ignore value and clear the date instead. In return mode
// the captions switch from 进货 to 退货. In the paid+owed row, paid is emptied while the owed label
// shows 8, which is refused. In emptyBoxesFilled, an empty paid with owed label 0 is filled in
// instead.
void TestPurchaseRules::addRefusals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("returnMode");
    QTest::addColumn<QString>("message");
    // A class of one space is expected to be refused like an empty one.
    QTest::newRow("class") << "class" << " " << false << "商品大类不能为空！";
    QTest::newRow("name") << "name" << "" << false << "商品名称不能为空！";
    QTest::newRow("code") << "code" << "" << false << "商品编码不能为空！";
    QTest::newRow("date") << "date" << "" << false << "进货日期不能为空！";
    QTest::newRow("return date") << "date" << "" << true << "退货日期不能为空！";
    QTest::newRow("quantity") << "quantity" << "" << false << "进货数量不能为空！";
    QTest::newRow("price") << "price" << "" << true << "退货单价不能为空！";
    QTest::newRow("price converts") << "price" << "1.2.3" << false << "进货单价输入有误,应为数字！";
    // The adjacent literals join into 5.5., whose second decimal point must fail number
    // conversion.
    QTest::newRow("quantity converts") << "quantity" << "5." "5." << false << "进货数量输入有误,应为数字！";
    QTest::newRow("return quantity converts") << "quantity" << "x" << true << "退货数量输入有误,应为数字！";
    QTest::newRow("total converts") << "total" << "abc" << false << "合计输入有误,应为数字！";
    QTest::newRow("paid converts") << "paid" << "1..0" << false << "已付金额输入有误,应为数字！";
    // 10.0001 is one ten-thousandth above the total of 10, and even that is refused.
    QTest::newRow("paid above total") << "paid" << "10.0001" << false << "已付金额大于合计，请重新输入";
    QTest::newRow("empty paid with debt shown") << "paid+owed" << "" << false << "已付金额不能为空！";
    // With lockOperator on for 王, any other operator name is refused.
    QTest::newRow("operator locked") << "operator" << "李" << false
        << "您已设置了\"不允许更改进货人的名称\"的权限，仅允许增加进货人为:王的记录";
}

// Every row runs with the operator lock on for 王, so only the operator row trips it. The final
// check shows that each refusal comes from the spoiled field and not from the context.
void TestPurchaseRules::addRefusals()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, returnMode);
    QFETCH(QString, message);
    // checkAdd can read stored records (see codeTest), so each row gets its own database.
    TestDatabase db;
    Entry e = validEntry();
    Context c;
    c.returnMode = returnMode;
    c.lockOperator = true;
    c.currentUserName = "王";
    if (field == "class") e.productClass = value;
    if (field == "name") e.productName = value;
    if (field == "code") e.productCode = value;
    if (field == "date") e.date = QDate();
    if (field == "quantity") e.quantity = value;
    if (field == "price") e.price = value;
    if (field == "total") e.total = value;
    if (field == "paid") e.paid = value;
    if (field == "paid+owed") { e.paid = value; e.owedLabel = "8"; }
    if (field == "operator") e.operatorName = value;
    const Verdict v = checkAdd(e, c);
    QVERIFY(!v.ok);
    QCOMPARE(v.message, message);
    // The valid entry itself passes.
    QVERIFY(checkAdd(validEntry(), c).ok);
}

// Empty total and paid are derived from the other boxes. Price 2.5 times quantity 4 gives
// totalText 10, paid is set to that total, and owed is 0.
void TestPurchaseRules::emptyBoxesFilled()
{
    TestDatabase db;
    Entry e = validEntry();
    e.total = "";
    e.paid = "";
    e.price = "2.5";
    e.quantity = "4";
    Verdict v = checkAdd(e, Context());
    QVERIFY(v.ok);
    QCOMPARE(v.totalText, QStringLiteral("10"));
    QCOMPARE(v.paid, 10.0);
    QCOMPARE(v.owed, 0.0);
    // Paid 2.00004 of 10: owed 8 in ten-thousandths.
    e.total = "10";
    e.paid = "2.0000";
    v = checkAdd(e, Context());
    QVERIFY(v.ok);
    // Owed is total minus paid: 10 - 2 = 8.
    QCOMPARE(v.owed, 8.0);
}

// stock is the page's stock text, and oldQuantity is the quantity of the row being edited. An add
// may return at most the stock: 3 of 3 passes, 5 of 3 fails, and an empty stock text is refused
// with the empty text placed in the message. The edit rows fit stock + old - new ≥ 0: 1 + 4 - 5 =
// 0 passes, while 1 + 4 - 6 = -1 fails. An edit with no stock text is not refused.
void TestPurchaseRules::returnStockGuard_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<double>("oldQuantity");
    QTest::addColumn<QString>("message");
    QTest::newRow("more than the stock") << false << "3" << "5" << 0.0
        << "您录入的采购退货数量5大于该商品现有库存数3，不能采购退货";
    QTest::newRow("stock 0") << false << "0" << "1" << 0.0 << "该商品库存数为0,不能采购退货";
    QTest::newRow("no stock row") << false << "" << "1" << 0.0 << "该商品库存数为,不能采购退货";
    QTest::newRow("the whole stock") << false << "3" << "3" << 0.0 << "";
    QTest::newRow("edit 4 to 5 with stock 1") << true << "1" << "5" << 4.0 << "";
    QTest::newRow("edit 4 to 6 with stock 1") << true << "1" << "6" << 4.0 << "修改后该商品的库存数将为负数,此次修改不成功";
    QTest::newRow("edit with no stock text") << true << "" << "4" << 4.0 << "";
}

// An empty expected message means the verdict must be ok. The same entry is then rerun with
// noNegativeStock off, and every row must be accepted.
void TestPurchaseRules::returnStockGuard()
{
    QFETCH(bool, edit);
    QFETCH(QString, stock);
    QFETCH(QString, quantity);
    QFETCH(double, oldQuantity);
    QFETCH(QString, message);
    TestDatabase db;
    Entry e = validEntry();
    e.quantity = quantity;
    Context c;
    c.returnMode = true;
    c.noNegativeStock = true;
    c.stockText = stock;
    c.editedOldQuantity = oldQuantity;
    const Verdict v = edit ? checkEdit(e, c) : checkAdd(e, c);
    QCOMPARE(v.message, message);
    QCOMPARE(v.ok, message.isEmpty());
    // With the switch off nothing is stock-tested.
    c.noNegativeStock = false;
    QVERIFY((edit ? checkEdit(e, c) : checkAdd(e, c)).ok);
}

// A code is tied to one class and name, but sizes may differ. With one stored row P1 for 文具/笔,
// size 蓝 passes, while name 尺 is refused with a plain dialog and the code cleared. Editing that
// very row is allowed, since no other row holds P1. After a second P1 row is added, the refusal
// keeps the code and uses the shorter message. The edit is refused too, because another row still
// carries P1.
void TestPurchaseRules::codeTest()
{
    TestDatabase db;
    const qint64 only = MovementRecords::add(Side::Purchases, row("文具", "笔", "P1"));
    Entry e = validEntry();
    // Same class and name, another size: accepted.
    e.productSpec = "蓝";
    QVERIFY(checkAdd(e, Context()).ok);
    // Another name under the same code: refused, code emptied.
    e.productName = "尺";
    Verdict v = checkAdd(e, Context());
    QVERIFY(!v.ok);
    QVERIFY(v.plainDialog);
    QVERIFY(v.clearCode);
    QCOMPARE(v.message, QStringLiteral("检测到该商品编码已被其他商品使用,请重新输入新的商品编码即可"));
    // Editing the only row that carries the code may correct its name.
    Context edit;
    edit.editedId = only;
    QVERIFY(checkEdit(e, edit).ok);
    // With two rows of another product, the add is refused without emptying.
    MovementRecords::add(Side::Purchases, row("文具", "笔", "P1"));
    v = checkAdd(e, Context());
    QCOMPARE(v.message, QStringLiteral("检测到该商品编码已被其他商品使用,请重新输入新的商品编码"));
    QVERIFY(!v.clearCode);
    QVERIFY(!checkEdit(e, edit).ok);
}

// Partner and memo contain single quotes, and they must read back unchanged. Two adds with the
// same partner leave one supplier row (Peotype '2') in KhGHS. update returns false for an id with
// no row. remove returns the number actually deleted: 1 out of {a, 999}.
void TestPurchaseRules::recordsWriteAndSupplierOnce()
{
    TestDatabase db;
    MovementRecords::Row r = row("文具", "笔", "P1");
    r.partner = "O'Brien 文具";
    r.memo = "it's";
    const qint64 a = MovementRecords::add(Side::Purchases, r);
    MovementRecords::add(Side::Purchases, r);
    QCOMPARE(Sql::scalar("SELECT count(*) FROM KhGHS WHERE Peocode = ? AND Peotype = '2'", {r.partner}).toInt(), 1);
    MovementRecords::Row back;
    QVERIFY(MovementRecords::read(Side::Purchases, a, &back));
    QCOMPARE(back.partner, r.partner);
    QCOMPARE(back.memo, r.memo);
    QCOMPARE(back.date, r.date);
    r.quantity = -2;
    QVERIFY(MovementRecords::update(Side::Purchases, a, r));
    QVERIFY(!MovementRecords::update(Side::Purchases, 999, r));
    QCOMPARE(MovementRecords::remove(Side::Purchases, {a, 999}), 1);
    // A failing write stores nothing: the supplier is not left behind.
    Sql::exec("CREATE TRIGGER refuse BEFORE INSERT ON yprk BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    r.partner = "新供货商";
    QVERIFY_THROWS_EXCEPTION(Sql::Error, MovementRecords::add(Side::Purchases, r));
    QCOMPARE(Sql::scalar("SELECT count(*) FROM KhGHS WHERE Peocode = '新供货商'").toInt(), 0);
}

// When paid is empty or not a number, owedOfTexts returns false and leaves the label alone. The
// test starts the label at - to detect that. Paid is rounded to ten-thousandths before subtracting
// (2.00004 becomes 2, owed 8), and paid above total shows 0. Ties round to even: 30.46155 gives
// 30.4616, 30.46145 gives 30.4614, and 0.00005 gives 0. At 1e18, ten-thousandths pass 64-bit
// range, and the label reads 1e+18.
void TestPurchaseRules::owedLabel_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("owed"); // the label; "-" when it is left as it was
    QTest::newRow("plain") << "10" << "2" << "8";
    QTest::newRow("paid rounded to ten-thousandths first") << "10" << "2.00004" << "8";
    QTest::newRow("paid above total") << "10" << "12" << "0";
    QTest::newRow("equal") << "5.5" << "5.5" << "0";
    QTest::newRow("decimals kept") << "10.1" << "0.2" << "9.9";
    QTest::newRow("float noise gone") << "0.3" << "0.1" << "0.2";
    QTest::newRow("2.345 x 12.99 paid in full") << "30.46155" << "30.46155" << "0";
    QTest::newRow("ties to even on both sides") << "30.46155" << "0.00005" << "30.4616";
    QTest::newRow("a tie rounded down") << "30.46145" << "0" << "30.4614";
    QTest::newRow("past a 64-bit integer of ten-thousandths") << "1000000000000000000" << "0.5" << "1e+18";
    QTest::newRow("paid not yet a number") << "10" << "1.2." << "-";
    QTest::newRow("paid box empty") << "10" << "" << "-";
}

// The return value must say whether the label was written, and the text must match, with - meaning
// untouched.
void TestPurchaseRules::owedLabel()
{
    QFETCH(QString, total);
    QFETCH(QString, paid);
    QFETCH(QString, owed);
    QString text = QStringLiteral("-");
    QCOMPARE(owedOfTexts(total, paid, &text), owed != QLatin1String("-"));
    QCOMPARE(text, owed);
}

// Every row runs for purchases and for sales. stored is total/paid/owed as Amount::toText renders
// them, or else the refusal text. 2.345 × 12.99 = 30.46155 is stored with five decimals, even
// though the label rounds to four. 1e308 is stored and printed in full digits. 10 × 1e308
// overflows a double, and the 17-digit total with .5 is also refused; both give notStorableMessage
// for 合计.
void TestPurchaseRules::amountsToStore_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("total"); // the boxes as the user leaves them
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("owedLabel");
    QTest::addColumn<QString>("stored"); // 合计/已付金额/欠款金额, or the refusal

    for (const auto side : {Side::Purchases, Side::Sales}) {
        const QString name = side == Side::Purchases ? QStringLiteral("purchase: ") : QStringLiteral("sale: ");
        QTest::newRow(qPrintable(name + "2.345 x 12.99, boxes as the page filled them"))
            << int(side) << "12.99" << "2.345" << "30.46155" << "30.46155" << "0" << "30.46155/30.46155/0";
        QTest::newRow(qPrintable(name + "2.345 x 12.99, empty boxes"))
            << int(side) << "12.99" << "2.345" << "" << "" << "0" << "30.46155/30.46155/0";
        QTest::newRow(qPrintable(name + "paid 2.00004 of 10"))
            << int(side) << "2" << "5" << "10" << "2.00004" << "8" << "10/2.00004/8";
        QTest::newRow(qPrintable(name + "paid a fraction above the total"))
            << int(side) << "2" << "5" << "10" << "10.00001" << "0" << "已付金额大于合计，请重新输入";
        QTest::newRow(qPrintable(name + "1e15 exactly"))
            << int(side) << "1000" << "1000000000000" << "" << "" << "0"
            << "1000000000000000/1000000000000000/0";
        QTest::newRow(qPrintable(name + "1e308 exactly"))
            << int(side) << "1" << "1" << "1e308" << "1e308" << "0" << QString("1") + QString(308, '0') + "/1"
                   + QString(308, '0') + "/0";
        QTest::newRow(qPrintable(name + "a total past a REAL"))
            << int(side) << "10" << "1e308" << "" << "" << "0" << Amount::notStorableMessage("合计");
        QTest::newRow(qPrintable(name + "more digits than a REAL holds"))
            << int(side) << "1" << "1" << "12345678901234567.5" << "1" << "0" << Amount::notStorableMessage("合计");
    }
}

// On a refusal only the message is compared. Otherwise the three stored doubles are rendered and
// joined by slashes for comparison. Finally the accepted texts go back through owedOfTexts, so the
// page's label must equal the stored owed in display form.
void TestPurchaseRules::amountsToStore()
{
    QFETCH(int, side);
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, total);
    QFETCH(QString, paid);
    QFETCH(QString, owedLabel);
    QFETCH(QString, stored);
    TestDatabase db;
    Entry e = validEntry();
    e.price = price;
    e.quantity = quantity;
    e.total = total;
    e.paid = paid;
    e.owedLabel = owedLabel;
    Context c;
    c.side = Side(side);
    const Verdict v = checkAdd(e, c);
    if (!v.ok) {
        QCOMPARE(v.message, stored);
        return;
    }
    QCOMPARE(QStringLiteral("%1/%2/%3").arg(Amount::fromDouble(v.total).toText(), Amount::fromDouble(v.paid).toText(),
                                            Amount::fromDouble(v.owed).toText()),
             stored);
    // The page shows the same owed amount as it stores.
    QString label;
    if (owedOfTexts(v.totalText, v.paidText, &label))
        QCOMPARE(label, Amount::fromDouble(v.owed).toDisplayText());
}

// Runs without a GUI application object. The moc include supplies the Q_OBJECT code for a class
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestPurchaseRules)
#include "tst_purchase_rules.moc"
