// The template prints without widgets: template and title choice, the rows
// handed to the report, the partner debts, the refusal of a document of
// several partners, the stock report's rows and column objects, the one-time
// upgrades of old templates and the messages when a print cannot be made.
#include "AppPaths.h"
#include "Clock.h"
#include "MovementListQuery.h"
#include "PrintCommands.h"
#include "PrintRecorder.h"
#include "RecordingMessages.h"
#include "ReportTemplateFile.h"
#include "ReportTemplateInstaller.h"
#include "SettingsFile.h"
#include "Sql.h"
#include "StockValuationQuery.h"
#include "TestDatabase.h"

#include <QFile>
#include <QtTest>
#include <sys/stat.h>

using enum PrintMode; // the page modes: None, Movements, Returns

using PrintCommands::MovementRows;

namespace {

// Operator passed to every command; prints show it in mkdr and, on documents, in kdr.
const QString kOperator = QStringLiteral("王小二");

// Inserts a sale by 王小二 and returns its id; paid is total - owed. The defaults make one unit at
// 10, dated 2026-03-02.
qint64 sale(const QString &name, const QString &customer, double owed, const QString &date = "2026-03-02",
            double quantity = 1, double price = 10, double total = 10)
{
    Sql::exec("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库单价, 出库数量, 合计, 已付金额, 欠款金额, 客户, "
              "出库人, 出库日期) VALUES('文具', ?, '', ?, ?, ?, ?, ?, ?, ?, '王小二', ?)",
              {name, "C-" + name, price, quantity, total, total - owed, owed, customer, date});
    return Sql::scalar("SELECT max(id) FROM ypck").toLongLong();
}

// Inserts a row from supplier dated 2026-03-02. Negative quantity and total make a return, whose
// negative owed amount offsets the supplier's debt.
void movement(const QString &name, const QString &supplier, double quantity, double total, double owed)
{
    Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, 合计, 已付金额, 欠款金额, 供货商, "
              "入库人, 入库日期) VALUES('文具', ?, '', ?, 10, ?, ?, ?, ?, ?, '王小二', '2026-03-02')",
              {name, "C-" + name, quantity, total, total - owed, owed, supplier});
}

// Peotype 1 marks a customer and 2 a supplier, as fillShop uses them.
void partner(const QString &code, const QString &kind, const QString &phone = {})
{
    Sql::exec("INSERT INTO KhGHS(Peocode, PeoTel, Peotype) VALUES(?, ?, ?)", {code, phone, kind});
}

// The shop of March 2026:
//   张三 (customer): z1..z5 owing 10, 20.5, 0.1, 0.2, 30;
//   李四 (customer): l1 in January owing 7, l2 and l3 in March owing 1.5 and 2;
//   王五 (customer): w1, paid in full;
//   华南 (supplier): p1 a purchase owing 100, p2 and p3 returns offsetting 20 and 5.
void fillShop()
{
    partner("张三", "1", "13800000001");
    partner("李四", "1");
    partner("王五", "1");
    partner("华南", "2", "0755-1");
    sale("z1", "张三", 10);
    sale("z2", "张三", 20.5);
    sale("z3", "张三", 0.1);
    sale("z4", "张三", 0.2);
    sale("z5", "张三", 30);
    // l1 is dated in January, so conditions limited to March leave it out.
    sale("l1", "李四", 7, "2026-01-10");
    sale("l2", "李四", 1.5);
    sale("l3", "李四", 2);
    sale("w1", "王五", 0);
    movement("p1", "华南", 10, 100, 100);
    movement("p2", "华南", -2, -20, -20);
    movement("p3", "华南", -1, -5, -5);
}

// A list as the pages show it: the page's statement with a condition.
SqlCondition list(PrintMode purchaseMode, PrintMode salesMode, const QString &condition, const QVariantList &binds = {})
{
    // Sales mode wins when both are set, and the chosen side's mode picks the return list.
    // Example: Returns/None gives the purchase return list.
    const Side side = salesMode != None ? Side::Sales : Side::Purchases;
    const bool returns = (salesMode != None ? salesMode : purchaseMode) == Returns;
    // Ordered newest first, so a list picked with no names comes in descending id.
    return {MovementListQuery::selectText(side, returns) + condition + " order by id desc", binds};
}

// Ids of named rows, in the order named; every row of the list in its order when none are named.
QList<qint64> idsOf(const SqlCondition &list, const QStringList &names)
{
    QList<qint64> ids;
    Sql::Rows q = Sql::run(list.sql, list.binds);
    QHash<QString, qint64> byName;
    while (q.next()) {
        const qint64 id = q.value("id").toLongLong();
        byName.insert(q.value("商品名称").toString(), id);
        // With no names every row is returned in list order. With names, each name's id comes in
        // the order named: a name seen twice keeps its last row, and a name the list lacks gives
        // 0.
        if (names.isEmpty())
            ids << id;
    }
    for (const QString &name : names)
        ids << byName.value(name);
    return ids;
}

QStringList texts(const QVariantList &values)
{
    QStringList out;
    for (const QVariant &v : values)
        out << v.toString();
    return out;
}

// Members are built in declaration order: the database first, then the recorder, which registers
// as the viewer. Templates and the shop are filled only after all of them exist.
struct Fixture {
    TestDatabase db;
    RecordingMessages messages;
    PrintRecorder recorder;

    Fixture()
    {
        ReportTemplateInstaller::installMissing();
        fillShop();
    }
    // Builds a command's input from the modes, the shown list and the ids of the picked names.
    MovementRows rows(PrintMode purchaseMode, PrintMode salesMode, const SqlCondition &shown,
                      const QStringList &picked = {}) const
    {
        return {purchaseMode, salesMode, shown, idsOf(shown, picked)};
    }
};

// Saves a template over the installed file of that name; a save error records a test failure with
// its text.
void writeTemplate(const QString &name, const ReportTemplate &report)
{
    QString error;
    QVERIFY2(ReportTemplateFile::save(report, AppPaths::filePath(name), &error), qPrintable(error));
}

// A template that fails to load comes back as a default ReportTemplate.
ReportTemplate loadTemplate(const QString &name)
{
    const ReportTemplateFile::LoadResult loaded = ReportTemplateFile::load(AppPaths::filePath(name));
    return loaded.report ? *loaded.report : ReportTemplate();
}

// A 30 by 5 text object at x; source may be a literal or a bracketed expression.
ReportObject text(const QString &name, const QString &source, double x = 0)
{
    ReportObject o;
    o.name = name;
    o.text = source;
    o.x = x;
    o.width = 30;
    o.height = 5;
    return o;
}

// Master data bands are bound to RMDBDataSet1, the data set that the templates' expressions name.
ReportBand band(ReportBandKind kind, const QList<ReportObject> &objects)
{
    ReportBand b;
    b.kind = kind;
    b.name = ReportBandKinds::defaultName(kind);
    b.height = 6;
    b.objects = objects;
    if (kind == ReportBandKind::MasterData)
        b.dataSet = QStringLiteral("RMDBDataSet1");
    return b;
}

ReportTemplate onePage(const QList<ReportBand> &bands)
{
    ReportPage p;
    p.bands = bands;
    ReportTemplate t;
    t.pages << p;
    return t;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns 0 when stat fails. A new inode tells a file replaced by rename from one written in
// place.
ino_t inodeOf(const QString &name)
{
    struct stat st {};
    return ::stat(QFile::encodeName(AppPaths::filePath(name)).constData(), &st) == 0 ? st.st_ino : 0;
}

}

class TestPrintCommands : public QObject
{
    Q_OBJECT
private slots:
    void listReportChoice_data();
    void listReportChoice();
    void documentChoice_data();
    void documentChoice();
    void printedRowsAndDebts_data();
    void printedRowsAndDebts();
    void rowsOfSeveralPartners();
    void typedTextsPrintAsTyped_data();
    void typedTextsPrintAsTyped();
    void documentShowsItsRowsDate_data();
    void documentShowsItsRowsDate();
    void designerOfThePageMode();
    void stockReportOfTheChosenProducts();
    void oldSalesListUpgradedOnce();
    void oldSalesSlipUpgradedWithoutThePrintsFigures();
    void defaultTemplatesAreNotRewritten();
    void failuresAreShown_data();
    void failuresAreShown();
};

void TestPrintCommands::listReportChoice_data()
{
    QTest::addColumn<PrintMode>("purchaseMode");
    QTest::addColumn<PrintMode>("salesMode");
    QTest::addColumn<bool>("stockView");
    QTest::addColumn<bool>("salesCost");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    // Page modes decide before stockView and salesCost: with a mode set, those flags do not change
    // the choice.
    QTest::newRow("sales return") << None << Returns << true << true << "xsthbb.chm"
                                  << "销售退货报表";
    QTest::newRow("sale") << None << Movements << false << false << "xsbb.chm"
                          << "销售出货报表";
    QTest::newRow("purchase") << Movements << None << true << false << "cgbb.chm"
                              << "采购进货报表";
    QTest::newRow("purchase return") << Returns << None << false << true << "cgthbb.chm"
                                     << "采购退货报表";
    // With both modes set, the sales report is chosen.
    QTest::newRow("sales mode first") << Movements << Movements << false << false << "xsbb.chm"
                                      << "销售出货报表";
    // With no mode, stockView picks kcck whether or not salesCost is ticked; otherwise salesCost
    // chooses between splr and splrcb.
    QTest::newRow("stock view") << None << None << true << false << "kcck.chm"
                                << "库存查看报表";
    QTest::newRow("stock view, cost ticked") << None << None << true << true << "kcck.chm"
                                             << "库存查看报表";
    QTest::newRow("profit view") << None << None << false << false << "splr.chm"
                                 << "商品利润报表";
    QTest::newRow("profit view with cost") << None << None << false << true << "splrcb.chm"
                                           << "商品利润报表";
}

void TestPrintCommands::listReportChoice()
{
    QFETCH(PrintMode, purchaseMode);
    QFETCH(PrintMode, salesMode);
    QFETCH(bool, stockView);
    QFETCH(bool, salesCost);
    QFETCH(QString, file);
    QFETCH(QString, title);
    const PrintCommands::Choice c = PrintCommands::listReportChoice(purchaseMode, salesMode, stockView, salesCost);
    QCOMPARE(c.templateFile, file);
    QCOMPARE(c.title, title);
}

void TestPrintCommands::documentChoice_data()
{
    QTest::addColumn<PrintMode>("purchaseMode");
    QTest::addColumn<PrintMode>("salesMode");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("sale") << None << Movements << "XSDJ.chm"
                          << "商品销售单";
    QTest::newRow("sales return") << None << Returns << "XSTHDJ.chm"
                                  << "商品销售退货单";
    QTest::newRow("purchase") << Movements << None << "CGDJ.chm"
                              << "商品采购单";
    QTest::newRow("purchase return") << Returns << None << "CGTHDJ.chm"
                                     << "商品采购退货单";
    // With no page mode there is no document template and no title.
    QTest::newRow("no page") << None << None << ""
                             << "";
}

void TestPrintCommands::documentChoice()
{
    QFETCH(PrintMode, purchaseMode);
    QFETCH(PrintMode, salesMode);
    QFETCH(QString, file);
    QFETCH(QString, title);
    const PrintCommands::Choice c = PrintCommands::documentChoice(purchaseMode, salesMode);
    QCOMPARE(c.templateFile, file);
    QCOMPARE(c.title, title);
}

void TestPrintCommands::printedRowsAndDebts_data()
{
    QTest::addColumn<bool>("document");
    QTest::addColumn<PrintMode>("purchaseMode");
    QTest::addColumn<PrintMode>("salesMode");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QVariantList>("binds");
    QTest::addColumn<QStringList>("picked"); // selected rows in grid order; none: the whole list
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("accumulated");

    const QString march = " and 出库日期 >= '2026-03-01'";
    const QString ofCustomer = " and 客户 = ?";
    // In March 张三 owes 10 + 20.5 + 0.1 + 0.2 + 30 = 60.8. The picked z4, z1 and z3 owe 10.3, which
    // leaves 50.5 owed before them; the list report gives the same figures.
    QTest::newRow("document, three of five") << true << None << Movements << march << QVariantList{}
                                             << QStringList{"z4", "z1", "z3"} << QStringList{"z4", "z1", "z3"} << "50.5"
                                             << "60.8";
    QTest::newRow("list, three of five") << false << None << Movements << march << QVariantList{}
                                         << QStringList{"z4", "z1", "z3"} << QStringList{"z4", "z1", "z3"} << "50.5"
                                         << "60.8";
    // No selection: every row of the list, and the debt before them leaves out all of them.
    QTest::newRow("document, whole list queried to one customer")
        << true << None << Movements << march + ofCustomer << QVariantList{"李四"} << QStringList{}
        << QStringList{"l3", "l2"} << "7"
        << "10.5";
    // 李四 owes 10.5 in all. March holds l3 and l2, owing 3.5, so the document shows 7 before. With
    // no date condition the list also holds l1, so all 10.5 is on it and 0 comes before.
    QTest::newRow("list, whole list queried to one customer")
        << false << None << Movements << ofCustomer << QVariantList{"李四"} << QStringList{}
        << QStringList{"l3", "l2", "l1"} << "0"
        << "10.5";
    // 王五 paid in full, so both figures are 0.
    QTest::newRow("document, customer without debt")
        << true << None << Movements << ofCustomer << QVariantList{"王五"} << QStringList{} << QStringList{"w1"} << "0"
        << "0";
    // 华南 owes 100 - 20 - 5 = 75. The returns p3 and p2 owe -25, so the debt before them is 100.
    QTest::newRow("purchase return document")
        << true << Returns << None << QString() << QVariantList{} << QStringList{} << QStringList{"p3", "p2"} << "100"
        << "75";
    // p1 alone owes 100 of the 75, so the debt before it is -25.
    QTest::newRow("purchase list, one row")
        << false << Movements << None << QString() << QVariantList{} << QStringList{"p1"} << QStringList{"p1"} << "-25"
        << "75";
}

void TestPrintCommands::printedRowsAndDebts()
{
    QFETCH(bool, document);
    QFETCH(PrintMode, purchaseMode);
    QFETCH(PrintMode, salesMode);
    QFETCH(QString, condition);
    QFETCH(QVariantList, binds);
    QFETCH(QStringList, picked);
    QFETCH(QStringList, printed);
    QFETCH(QString, previous);
    QFETCH(QString, accumulated);
    // A fresh fixture per row, so prints and messages from other rows never mix in.
    Fixture f;
    const MovementRows rows = f.rows(purchaseMode, salesMode, list(purchaseMode, salesMode, condition, binds), picked);
    QVERIFY(document ? PrintCommands::printDocument(rows, kOperator) : PrintCommands::printListReport(rows, kOperator));
    QVERIFY2(f.messages.entries().isEmpty(), qPrintable(f.messages.texts().join('\n')));
    QCOMPARE(f.recorder.prints.size(), 1);
    const PrintRecorder::Print &p = f.recorder.prints.first();
    const PrintCommands::Choice choice = document ? PrintCommands::documentChoice(purchaseMode, salesMode)
                                                  : PrintCommands::listReportChoice(purchaseMode, salesMode, false, false);
    QCOMPARE(p.templateFile, choice.templateFile);
    QCOMPARE(texts(p.column("商品名称")), printed);
    QCOMPARE(p.objects.value("mwqqk"), previous);
    QCOMPARE(p.objects.value("Mljqk"), accumulated);
    // printed reads the prepared pages, so this checks what was laid out, not only the texts
    // handed to the host.
    QCOMPARE(p.printed("mwqqk"), QStringList{previous});
    QCOMPARE(p.printed("Mljqk"), QStringList{accumulated});
    QCOMPARE(p.objects.value("mkdr"), "开单人：" + kOperator);
    if (document) {
        // The page's modes narrow the partner rows to the document's partner; kdr names the operator.
        QCOMPARE(p.purchaseMode, purchaseMode);
        QCOMPARE(p.salesMode, salesMode);
        QCOMPARE(p.objects.value("kdr"), kOperator);
        // The shop has three customers and one supplier on file, and the details hold 3 rows for a
        // sales document and 1 for a purchase one.
        QVERIFY(p.details && p.details->rowCount() == (salesMode != None ? 3 : 1));
    } else {
        QCOMPARE(p.purchaseMode, None);
        QCOMPARE(p.salesMode, None);
        QVERIFY(!p.details);
    }
}

void TestPrintCommands::documentShowsItsRowsDate_data()
{
    QTest::addColumn<PrintMode>("purchaseMode");
    QTest::addColumn<PrintMode>("salesMode");
    QTest::addColumn<QStringList>("picked");
    QTest::addColumn<QString>("dates");
    QTest::newRow("one sale") << None << Movements << QStringList{"z1"} << "2026-03-02";
    // l2 dated 03-02 and l1 dated 01-10 give a range with the earliest date first, whatever the
    // pick order.
    QTest::newRow("sales of two days") << None << Movements << QStringList{"l2", "l1"} << "2026-01-10 至 2026-03-02";
    QTest::newRow("purchase returns") << Returns << None << QStringList{"p3", "p2"} << "2026-03-02";
    QTest::newRow("a purchase") << Movements << None << QStringList{"p1"} << "2026-03-02";
}

void TestPrintCommands::documentShowsItsRowsDate()
{
    QFETCH(PrintMode, purchaseMode);
    QFETCH(PrintMode, salesMode);
    QFETCH(QStringList, picked);
    QFETCH(QString, dates);
    // A reprint months later: the print date is today, the document's date its rows'.
    FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    Clock::install(&clock);
    Fixture f;
    const MovementRows rows = f.rows(purchaseMode, salesMode, list(purchaseMode, salesMode, QString()), picked);
    const bool printed = PrintCommands::printDocument(rows, kOperator);
    Clock::install(nullptr);
    QVERIFY(printed);
    const PrintRecorder::Print &p = f.recorder.prints.first();
    // mdjrq carries the rows' dates, not the clock's date.
    QCOMPARE(p.printed("mdjrq"), QStringList{dates});
    QStringList all;
    for (const PreparedItem &item : p.report->pages.first().items)
        all << item.text;
    QVERIFY2(all.contains(QStringLiteral("单据日期：")), qPrintable(all.join('|')));
    QVERIFY2(all.contains(QStringLiteral("打印日期：2026-12-13")), qPrintable(all.join('|')));
}

void TestPrintCommands::rowsOfSeveralPartners()
{
    Fixture f;
    // March sales picked across 张三, 李四 and 王五, with 张三 picked twice.
    const MovementRows march = f.rows(None, Movements, list(None, Movements, " and 出库日期 >= '2026-03-01'"),
                                      {"z1", "l2", "w1", "z2"});

    // One slip cannot show two customers' debts: refused, naming them.
    QVERIFY(!PrintCommands::printDocument(march, kOperator));
    QVERIFY(f.recorder.prints.isEmpty());
    QCOMPARE(f.messages.entries().size(), 1);
    // Partners are named once each, in the order their rows were picked, joined with 、.
    QVERIFY2(f.messages.last().contains("张三、李四、王五"), qPrintable(f.messages.last()));

    // The list prints them all, with no one partner's debt.
    f.messages.clear();
    QVERIFY(PrintCommands::printListReport(march, kOperator));
    QVERIFY(f.messages.entries().isEmpty());
    QCOMPARE(texts(f.recorder.prints.last().column("商品名称")), (QStringList{"z1", "l2", "w1", "z2"}));
    // With several partners, mwqqk and Mljqk are left empty.
    QCOMPARE(f.recorder.prints.last().objects.value("mwqqk"), QString());
    QCOMPARE(f.recorder.prints.last().objects.value("Mljqk"), QString());

    // The designer opens on them too.
    QVERIFY(PrintCommands::openReportDesigner(march, kOperator));
    QVERIFY(f.recorder.prints.last().design);
    QCOMPARE(f.recorder.prints.last().rows.rowCount(), 4);

    // A customer's name written in other letter case is the same customer, as in the database.
    Sql::exec("UPDATE ypck SET 客户 = 'abc' WHERE 商品名称 = 'z1'");
    Sql::exec("UPDATE ypck SET 客户 = 'ABC' WHERE 商品名称 = 'z2'");
    // z1 and z2 now belong to abc and ABC. Counted as one customer, their debts add up to 10 +
    // 20.5 = 30.5.
    QVERIFY(PrintCommands::printDocument(f.rows(None, Movements, list(None, Movements, ""), {"z1", "z2"}), kOperator));
    QCOMPARE(f.recorder.prints.last().objects.value("Mljqk"), "30.5");

    // Twelve suppliers: the message lists the first ten and then the count, so the eleventh, 子, is
    // not shown.
    const QStringList many = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸", "子", "丑"};
    const QString message = PrintCommands::severalPartnersMessage(Side::Purchases, many);
    QVERIFY(message.contains("甲、乙、丙、丁、戊、己、庚、辛、壬、癸 等 12 个供货商"));
    QVERIFY(!message.contains("子"));
}

void TestPrintCommands::typedTextsPrintAsTyped_data()
{
    QTest::addColumn<QString>("typed"); // the company's name, phone and address, and the user's name
    for (const char *typed : {"甲公司[1+1]", "[a]", "[", "]", "[[", "[[1]]", "王[Page#]"})
        QTest::newRow(typed) << QString::fromUtf8(typed);
}

// What the user typed in 打印信息设置 and as a user's name prints as typed on
// a list and on a slip, brackets and all; none of it is read as an expression.
void TestPrintCommands::typedTextsPrintAsTyped()
{
    QFETCH(QString, typed);
    Fixture f;
    SettingsFile settings;
    // All three header settings get the same text, so each place they print can be checked against
    // the one typed value.
    settings.writeString("Sys", "top1", typed);
    settings.writeString("Sys", "top2", typed);
    settings.writeString("Sys", "top3", typed);
    const QString contact = "电话：" + typed + "   地址：" + typed;
    // Every purchase row, with no picks.
    const MovementRows purchases = f.rows(Movements, None, list(Movements, None, ""));

    QVERIFY(PrintCommands::printListReport(purchases, typed));
    QVERIFY2(f.messages.entries().isEmpty(), qPrintable(f.messages.texts().join('\n')));
    const PrintRecorder::Print &listPrint = f.recorder.prints.last();
    QCOMPARE(listPrint.templateFile, QStringLiteral("cgbb.chm"));
    QCOMPARE(listPrint.printed("mcaption"), QStringList{typed + "采购进货报表"});
    QCOMPARE(listPrint.printed("mcaption1"), QStringList{contact});
    QCOMPARE(listPrint.printed("mkdr"), QStringList{"开单人：" + typed});

    QVERIFY(PrintCommands::printDocument(purchases, typed));
    QVERIFY2(f.messages.entries().isEmpty(), qPrintable(f.messages.texts().join('\n')));
    const PrintRecorder::Print &slip = f.recorder.prints.last();
    QCOMPARE(slip.templateFile, QStringLiteral("CGDJ.chm"));
    QCOMPARE(slip.printed("mcaption"), QStringList{typed + "商品采购单"});
    QCOMPARE(slip.printed("mcaption1"), QStringList{contact});
    QCOMPARE(slip.printed("kdr"), QStringList{typed});
    QCOMPARE(slip.printed("mkdr"), QStringList{"开单人：" + typed});

    // Neither print wrote a word of it into the templates.
    for (const QString &name : {QStringLiteral("cgbb.chm"), QStringLiteral("CGDJ.chm")})
        QCOMPARE(bytesOf(AppPaths::filePath(name)), bytesOf(ReportTemplateInstaller::defaultTemplate(name)));
}

void TestPrintCommands::designerOfThePageMode()
{
    Fixture f;
    // The purchase return page mode opens the return document template in the designer, holding
    // the list's rows.
    QVERIFY(PrintCommands::openReportDesigner(f.rows(Returns, None, list(Returns, None, "")), kOperator));
    QCOMPARE(f.recorder.prints.size(), 1);
    const PrintRecorder::Print &p = f.recorder.prints.first();
    QVERIFY(p.design);
    QCOMPARE(p.templateFile, QStringLiteral("CGTHDJ.chm"));
    QCOMPARE(p.purchaseMode, Returns);
    QCOMPARE(p.salesMode, None);
    QCOMPARE(texts(p.column("商品名称")), (QStringList{"p3", "p2"}));
    QCOMPARE(p.objects.value("mkdr"), "开单人：" + kOperator);
    // The designer shows the template's own texts for the debts and the operator.
    QCOMPARE(p.objects.value("mwqqk"), QStringLiteral("0"));
    // kdr keeps the template's empty text, because the designer is not filled with the operator.
    QCOMPARE(p.objects.value("kdr"), QString());
}

void TestPrintCommands::stockReportOfTheChosenProducts()
{
    Fixture f;
    // Both tables are emptied, so only the four rows below feed the stock query.
    Sql::exec("DELETE FROM ypck");
    Sql::exec("DELETE FROM yprk");
    for (const auto &[code, spec] : QList<QPair<QString, QString>>{{"P1", "红"}, {"P1", ""}, {"P2", "蓝"}, {"P3", ""}})
        Sql::exec("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库单价, 入库数量, 合计, 已付金额, 欠款金额, 入库日期) "
                  "VALUES('文具', '笔', ?, ?, 2, 5, 10, 10, 0, '2026-03-02')",
                  {spec, code});
    // Four stock rows of 5 each: P1 with size 红, P1 without a size, P2 with size 蓝 and P3 without
    // a size.
    StockValuationQuery::Request request;
    request.allProducts = true;
    PrintCommands::StockRows rows;
    rows.list = StockValuationQuery::build(request);
    // P3 is picked twice and p1 in lower case. The print holds P3 once and matches p1 to P1 红, but
    // leaves out P1 with the empty size.
    rows.products = {{"P3", ""}, {"p1", "红"}, {"P3", ""}};
    rows.stockView = true;
    rows.periodCaption = "2026年3月";
    rows.personCaption = "客户:张三 ";
    QVERIFY(PrintCommands::printStockReport(rows, kOperator));
    QVERIFY2(f.messages.entries().isEmpty(), qPrintable(f.messages.texts().join('\n')));
    const PrintRecorder::Print &p = f.recorder.prints.last();
    QCOMPARE(p.templateFile, QStringLiteral("kcck.chm"));
    // Exactly the chosen pairs, in the order chosen: the empty size is a size of its own.
    QCOMPARE(texts(p.column("商品编码")), (QStringList{"P3", "P1"}));
    QCOMPARE(texts(p.column("商品规格")), (QStringList{"", "红"}));
    QCOMPARE(p.objects.value("jhs"), QStringLiteral("2026年3月\n进货数"));
    QCOMPARE(p.objects.value("chs"), QStringLiteral("客户:张三 2026年3月\n出货数"));
    QCOMPARE(p.objects.value("vjhs"), QStringLiteral("[RMDBDataSet1.\"进货数量\"]"));
    QCOMPARE(p.objects.value("hjjhs"), QStringLiteral("[Sum([RMDBDataSet1.\"进货数量\"])]"));
    // Only P3 and P1 红 are summed: 5 + 5 = 10.
    QCOMPARE(p.printed("hjjhs"), QStringList{"10"});
    QCOMPARE(p.printed("jhs"), QStringList{"2026年3月\n进货数"});

    // The profit view with the sales-cost columns prints its own report.
    rows.stockView = false;
    rows.withSalesCost = true;
    QVERIFY(PrintCommands::printStockReport(rows, kOperator));
    QCOMPARE(f.recorder.prints.last().templateFile, QStringLiteral("splrcb.chm"));
    // The sales cost header joins the person caption, the period caption and its label, in the
    // same way as chs.
    QCOMPARE(f.recorder.prints.last().objects.value("xscb"), QStringLiteral("客户:张三 2026年3月\n销售成本"));

    // A customer named with brackets heads the columns as typed; the columns' own expressions still work.
    rows.stockView = true;
    rows.withSalesCost = false;
    // Brackets in the person caption must print as typed while vjhs and hjjhs keep evaluating.
    rows.personCaption = "客户:[a][1+1] ";
    QVERIFY(PrintCommands::printStockReport(rows, kOperator));
    QVERIFY2(f.messages.entries().isEmpty(), qPrintable(f.messages.texts().join('\n')));
    QCOMPARE(f.recorder.prints.last().printed("chs"), QStringList{"客户:[a][1+1] 2026年3月\n出货数"});
    QCOMPARE(f.recorder.prints.last().printed("hjjhs"), QStringList{"10"});
}

void TestPrintCommands::oldSalesListUpgradedOnce()
{
    Fixture f;
    // Company name set, to show below that it is not written into the saved template's caption.
    SettingsFile().writeString("Sys", "top1", "星光文具");
    // A list template an older version left behind: its sums' label reads "合计已付".
    writeTemplate("xsbb.chm", onePage({band(ReportBandKind::ReportTitle, {text("mcaption", "销售出货报表"),
                                                                              text("mwqqk", "", 40)}),
                                       band(ReportBandKind::MasterData, {text("Memo1", "[RMDBDataSet1.\"商品名称\"]")}),
                                       band(ReportBandKind::ReportSummary, {text("Memo9", "  合计已付 ")})}));
    // Taken before the print so that replacing the file can be detected.
    const ino_t before = inodeOf("xsbb.chm");
    const MovementRows rows = f.rows(None, Movements, list(None, Movements, ""), {"z1"});
    QVERIFY(PrintCommands::printListReport(rows, kOperator));
    QCOMPARE(f.recorder.prints.last().printed("Memo9"), QStringList{"合计"});
    // z1 is picked: 张三's 60.8 less the 10 that z1 owes.
    QCOMPARE(f.recorder.prints.last().printed("mwqqk"), QStringList{"50.8"});

    // Saved through a new file renamed over the old one, with the template's own texts only.
    const ino_t upgraded = inodeOf("xsbb.chm");
    QVERIFY(upgraded != before);
    const ReportTemplate saved = loadTemplate("xsbb.chm");
    QCOMPARE(saved.findObject("Memo9")->text, QStringLiteral("合计"));
    // This print's debt figure is not saved, so mwqqk keeps its empty text.
    QCOMPARE(saved.findObject("mwqqk")->text, QString());
    QCOMPARE(saved.findObject("mcaption")->text, QStringLiteral("销售出货报表"));

    // Upgraded once: the next print leaves the file alone.
    QVERIFY(PrintCommands::printListReport(rows, kOperator));
    // The same inode, so the file was not rewritten a second time.
    QCOMPARE(inodeOf("xsbb.chm"), upgraded);
    QVERIFY(f.messages.entries().isEmpty());
}

void TestPrintCommands::oldSalesSlipUpgradedWithoutThePrintsFigures()
{
    Fixture f;
    // A rounded total: 3 × 2.99 stored as 9.
    sale("q1", "张三", 4, "2026-03-03", 3, 2.99, 9);
    // q1 is 3 × 2.99 = 8.97, but its stored total is 9, with 4 owed and 5 paid. These old
    // expressions multiply price by quantity; the upgrade rewrites them to the stored total.
    const QString oldCell = "[RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\"]";
    const QString oldSum = "[Sum(RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\")]";
    writeTemplate("XSDJ.chm",
                  onePage({band(ReportBandKind::PageHeader, {text("mcaption", "商品销售单"), text("Memo48", "已付合计", 40),
                                                             text("Memo22", " 应付金额", 80)}),
                           band(ReportBandKind::MasterData, {text("Memo19", " " + oldCell)}),
                           band(ReportBandKind::ReportSummary,
                                {text("hj", oldSum), text("Memo26", "[Sum(RMDBDataSet1.\"合计\",MasterData1)]", 30),
                                 text("Memo30", "合计已付", 60), text("Memo33", "已付大写", 90),
                                 text("Memo32", "[CurrToBigNum(Sum(RMDBDataSet1.\"出货单价\"*RMDBDataSet1.\"出货数量\"))]", 120),
                                 text("mwqqk", "0", 150), text("Mljqk", "0", 180), text("kdr", "", 210),
                                 text("Memo5", "已付", 240)})}));
    QVERIFY(PrintCommands::printDocument(f.rows(None, Movements, list(None, Movements, ""), {"q1", "z1"}), kOperator));
    QVERIFY2(f.messages.entries().isEmpty(), qPrintable(f.messages.texts().join('\n')));
    const PrintRecorder::Print &p = f.recorder.prints.last();
    // The stored totals, not price × quantity.
    QCOMPARE(p.printed("Memo19"), (QStringList{"9", "10"}));
    // q1 then z1 give 9 and 10, summing to 19. Memo26, rewritten to sum 已付金额, gives 5 + 0.
    QCOMPARE(p.printed("hj"), QStringList{"19"});
    QCOMPARE(p.printed("Memo26"), QStringList{"5"});
    QCOMPARE(p.printed("Memo32"), QStringList{"壹拾玖元整"});
    // 张三 now owes 60.8 + 4 = 64.8. The picked q1 and z1 owe 14, which leaves 50.8.
    QCOMPARE(p.printed("mwqqk"), QStringList{"50.8"});

    const ReportTemplate saved = loadTemplate("XSDJ.chm");
    const QList<QPair<QString, QString>> expected = {
        {"Memo19", "[RMDBDataSet1.\"合计\"]"},
        {"hj", "[Sum(RMDBDataSet1.\"合计\")]"},
        {"Memo32", "[CurrToBigNum(Sum(RMDBDataSet1.\"合计\"))]"},
        {"Memo26", "[Sum(RMDBDataSet1.\"已付金额\",MasterData1)]"},
        {"Memo48", "合计"},
        {"Memo30", "合计"},
        {"Memo33", "合计金额大写"},
        {"Memo22", "已付金额"},
        // Untouched: objects the upgrade does not name, and this print's own texts.
        {"Memo5", "已付"},
        {"mwqqk", "0"},
        {"Mljqk", "0"},
        {"kdr", ""},
        {"mcaption", "商品销售单"},
    };
    for (const auto &[name, text] : expected)
        QCOMPARE(saved.findObject(name)->text, text);
}

void TestPrintCommands::defaultTemplatesAreNotRewritten()
{
    Fixture f;
    auto bytes = [](const QString &name) {
        QFile file(AppPaths::filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray slip = bytes("XSDJ.chm");
    const QByteArray salesList = bytes("xsbb.chm");
    QVERIFY(!slip.isEmpty() && !salesList.isEmpty());
    const MovementRows rows = f.rows(None, Movements, list(None, Movements, ""), {"z1"});
    // Both commands run on the installed default templates, which need no upgrade.
    QVERIFY(PrintCommands::printDocument(rows, kOperator));
    QVERIFY(PrintCommands::printListReport(rows, kOperator));
    // Compared byte for byte with the bytes read before the prints.
    QCOMPARE(bytes("XSDJ.chm"), slip);
    QCOMPARE(bytes("xsbb.chm"), salesList);
}

void TestPrintCommands::failuresAreShown_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message"); // a part of the one message shown
    QTest::newRow("document, field the rows lack") << "document" << "不存在的字段";
    QTest::newRow("designer, template missing") << "designer" << "CGDJ.chm";
    const QString missing = QStringLiteral("数据库里缺少列“没有的列”");
    QTest::newRow("list, statement fails") << "list" << missing;
    QTest::newRow("document, statement fails") << "document statement" << missing;
}

void TestPrintCommands::failuresAreShown()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    Fixture f;
    // Every command runs against this CGDJ.chm, whose only object names a field the rows lack.
    writeTemplate("CGDJ.chm", onePage({band(ReportBandKind::MasterData, {text("Memo1", "[RMDBDataSet1.\"不存在的字段\"]")})}));
    MovementRows rows = f.rows(Movements, None, list(Movements, None, ""));
    bool done = true;
    if (command == "document") {
        done = PrintCommands::printDocument(rows, kOperator);
    } else if (command == "designer") {
        // The designer case removes the template instead, so its message names the file.
        QVERIFY(QFile::remove(AppPaths::filePath("CGDJ.chm")));
        done = PrintCommands::openReportDesigner(rows, kOperator);
    } else {
        // A column the table lacks makes the statement fail, whatever the template holds.
        rows.list.sql = "select id, 没有的列 from yprk";
        done = command == "list" ? PrintCommands::printListReport(rows, kOperator)
                                 : PrintCommands::printDocument(rows, kOperator);
    }
    // Each failure returns false, prints nothing and shows exactly one message.
    QVERIFY(!done);
    QVERIFY(f.recorder.prints.isEmpty());
    QCOMPARE(f.messages.entries().size(), 1);
    QVERIFY2(f.messages.last().contains(message), qPrintable(f.messages.last()));
}

QTEST_MAIN(TestPrintCommands)
#include "tst_print_commands.moc"
