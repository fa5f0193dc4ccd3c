/*
 * Drives a ProductCascade over four editable combo boxes under each panel's options and compares
 * the boxes' texts, lists and spec index after one click or one typed code. It then checks that
 * ProductLists builds its class, name, spec and code lists from purchase rows only. The purchase
 * rows come from initTestCase and the steps test writes none. Qt Test runs slots in declaration
 * order, so listsFollowThePurchases, which edits and deletes rows, runs only after every steps row
 * has seen the first four rows.
 */
#include "ProductCascade.h"
#include "ProductLists.h"
#include "Sql.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

// The cascade as each query panel sets it: the movement panels (defaults),
// the stock panel (a listed size is picked; an empty size refills nothing) and
// the profit panels (no code look-up; a name empties the code list).
namespace {

enum class Panel { Movements, Stock, Profit };

// Movements keeps the defaults, and Stock and Profit each change two flags, so a row's expected
// state differs by panel only where one of these flags is read.
ProductCascade::Options optionsOf(Panel panel)
{
    ProductCascade::Options o;
    if (panel == Panel::Stock) {
        o.pickListedSpec = true;
        o.refillForEmptySpec = false;
    } else if (panel == Panel::Profit) {
        o.followCode = false;
        o.nameEmptiesCodeList = true;
    }
    return o;
}

struct Boxes {
    QComboBox productClass, name, spec, code;
    Boxes()
    {
        for (QComboBox *b : {&productClass, &name, &spec, &code})
            b->setEditable(true);
    }
    // An empty list joins to an empty string, which shows in the state as nothing between two
    // separators.
    static QString items(const QComboBox &b)
    {
        QStringList out;
        for (int i = 0; i < b.count(); ++i)
            out << b.itemText(i);
        return out.join(',');
    }
    // Texts, then each list, then the size box's current item.
    QString state() const
    {
        // Seven strings fill %1 to %7 in one arg call and the spec index fills %8 in a second. For
        // example, class 水果 with the other texts empty, names 梨 and 苹果 and no specs or codes reads
        // 水果/// | 梨,苹果 |  |  | -1.
        return QStringLiteral("%1/%2/%3/%4 | %5 | %6 | %7 | %8")
            .arg(productClass.currentText(), name.currentText(), spec.currentText(), code.currentText(), items(name),
                 items(spec), items(code))
            .arg(spec.currentIndex());
    }
    void set(QComboBox &b, const QStringList &list, const QString &text)
    {
        // Signals are blocked while a box is filled, so the setup starts no cascade step; only the
        // call or the typed text that follows does.
        const QSignalBlocker block(&b);
        b.clear();
        b.addItems(list);
        b.setEditText(text);
    }
};

}

Q_DECLARE_METATYPE(Panel)

class ProductCascadeTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_db.isOpen());
        // Two colours of 苹果, a 梨 with an empty spec and one 笔 in another class; every expected
        // state in steps_data is traced from these rows.
        const char *rows[][4] = {{"水果", "苹果", "红", "A1"}, {"水果", "苹果", "青", "A2"},
                                 {"水果", "梨", "", "P1"}, {"文具", "笔", "黑", "B1"}};
        for (const auto &r : rows)
            Sql::exec(QStringLiteral("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 合计, 入库日期) "
                                     "VALUES(?, ?, ?, ?, 1, 1, '2026-01-01')"),
                      {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                       QString::fromUtf8(r[3])});
    }

    void steps_data()
    {
        QTest::addColumn<Panel>("panel");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("expected");

        const QList<Panel> all = {Panel::Movements, Panel::Stock, Panel::Profit};
        const char *names[] = {"movements", "stock", "profit"};
        for (Panel p : all) {
            // The names array is indexed by the enum value, so it must keep the order Movements,
            // Stock, Profit.
            const char *n = names[int(p)];
            QTest::addRow("%s: class lists its names and empties the rest", n)
                << p << "class" << "水果/// | 梨,苹果 |  |  | -1";
            // Before the click the code list holds X.
            QTest::addRow("%s: name lists its specs", n)
                << p << "name"
                << (p == Panel::Profit ? "水果/苹果// |  | 红,青 |  | 0" : "水果/苹果// |  | 红,青 | X | 0");
            // 梨's only row has an empty spec, so no spec text is listed, its code P1 is listed and
            // the code text stays empty.
            QTest::addRow("%s: a name without specs lists its codes, none chosen", n)
                << p << "name without spec" << "水果/梨// |  |  | P1 | 0";
            QTest::addRow("%s: spec lists its codes and takes the first", n)
                << p << "spec" << "水果/苹果/红/A1 |  | 红,青 | A1 | 0";
        }
        // The code rows start with name list X, spec list 红,青 and no texts. A2 is 苹果 青 and 青 is
        // listed, so Movements only writes the texts and keeps index 0, Stock moves the index to
        // 1, and Profit looks nothing up.
        QTest::newRow("movements: a code sets the listed spec's text")
            << Panel::Movements << "code listed" << "水果/苹果/青/A2 | X | 红,青 |  | 0";
        QTest::newRow("stock: a code picks the listed spec")
            << Panel::Stock << "code listed" << "水果/苹果/青/A2 | X | 红,青 |  | 1";
        QTest::newRow("profit: a code is not looked up")
            << Panel::Profit << "code listed" << "///A2 | X | 红,青 |  | 0";
        // P1's empty spec is not in 红,青, so Movements refills the names with 水果's (梨,苹果) and the
        // specs with 梨's, which are none. Stock keeps both lists.
        QTest::newRow("movements: an unlisted empty spec refills names and specs")
            << Panel::Movements << "code unlisted" << "水果/梨//P1 | 梨,苹果 |  |  | 0";
        QTest::newRow("stock: an unlisted empty spec refills nothing")
            << Panel::Stock << "code unlisted" << "水果/梨//P1 | X | 红,青 |  | 0";
        // With the spec list cut to 红, B1's spec 黑 is unlisted and not empty, so Stock refills the
        // names to 笔 and the specs to 黑.
        QTest::newRow("stock: an unlisted spec refills names and specs")
            << Panel::Stock << "code unlisted spec" << "文具/笔/黑/B1 | 笔 | 黑 |  | 0";
        QTest::newRow("a code no product has leaves the boxes")
            << Panel::Movements << "code unknown" << "///Z9 | X | 红,青 |  | 0";
    }

    void steps()
    {
        QFETCH(Panel, panel);
        QFETCH(QString, step);
        QFETCH(QString, expected);
        Boxes b;
        QObject owner;
        // The runner calls each task as soon as it is handed one, so any work the cascade passes
        // through it is done before the comparison.
        ProductCascade cascade({&b.productClass, &b.name, &b.spec, &b.code}, optionsOf(panel),
                               [](const std::function<void()> &run) { run(); }, &owner);
        if (step == QLatin1String("class")) {
            b.set(b.productClass, {}, QStringLiteral("水果"));
            b.set(b.spec, {QStringLiteral("S")}, QStringLiteral("S"));
            b.set(b.code, {QStringLiteral("X")}, QStringLiteral("X"));
            cascade.classClicked();
        } else if (step.startsWith(QLatin1String("name"))) {
            b.set(b.productClass, {}, QStringLiteral("水果"));
            b.set(b.name, {}, step == QLatin1String("name") ? QStringLiteral("苹果") : QStringLiteral("梨"));
            b.set(b.code, {QStringLiteral("X")}, QStringLiteral("X"));
            cascade.nameClicked();
        } else if (step == QLatin1String("spec")) {
            b.set(b.productClass, {}, QStringLiteral("水果"));
            b.set(b.name, {}, QStringLiteral("苹果"));
            b.set(b.spec, {QStringLiteral("红"), QStringLiteral("青")}, QStringLiteral("红"));
            cascade.specClicked();
        } else {
            // The code box's list is never filled here, so every code row expects an empty code
            // list.
            b.set(b.name, {QStringLiteral("X")}, QString());
            b.set(b.spec, {QStringLiteral("红"), QStringLiteral("青")}, QString());
            const QString code = step == QLatin1String("code listed")       ? QStringLiteral("A2")
                                 : step == QLatin1String("code unlisted")   ? QStringLiteral("P1")
                                 : step == QLatin1String("code unlisted spec") ? QStringLiteral("B1")
                                                                              : QStringLiteral("Z9");
            // Only this step swaps in a one-item spec list after the common setup.
            if (step == QLatin1String("code unlisted spec"))
                b.set(b.spec, {QStringLiteral("红")}, QString());
            // As typed: the code box's change event runs the look-up.
            b.code.lineEdit()->setText(code);
        }
        QCOMPARE(b.state(), expected);
    }

    // The lists name the products that have a purchase row, whatever else
    // is written: a product only sold is not one, a product leaves with its
    // last purchase and moves with an edit of its key, keys differing only in
    // ASCII case are one item.
    void listsFollowThePurchases()
    {
        const QString insertPurchase = QStringLiteral(
            "INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 合计, 入库日期) "
            "VALUES(?, ?, ?, ?, 1, 1, '2026-01-02')");
        // A sold product with no purchase row must show up in no class list or search.
        Sql::exec(QStringLiteral("INSERT INTO ypck(商品大类, 商品名称, 商品规格, 商品编码, 出库数量, 合计, 出库日期) "
                                 "VALUES('饮料', '可乐', '', 'K1', 1, 1, '2026-01-02')"));
        Sql::exec(insertPurchase, {QStringLiteral("Tea"), QStringLiteral("green"), QStringLiteral(""), QStringLiteral("T1")});
        // TEA/Green differs from Tea/green only in ASCII case, so they are one class; with 水果 and
        // 文具 that makes three.
        Sql::exec(insertPurchase, {QStringLiteral("TEA"), QStringLiteral("Green"), QStringLiteral(""), QStringLiteral("T1")});
        Sql::exec(insertPurchase, {QStringLiteral("文具"), QStringLiteral("尺"), QStringLiteral("30cm"), QStringLiteral("R1")});

        QCOMPARE(ProductLists::classes().size(), 3);
        QVERIFY(ProductLists::classes().contains(QStringLiteral("水果")));
        QVERIFY(!ProductLists::classes().contains(QStringLiteral("饮料")));
        QCOMPARE(ProductLists::searchClasses(QStringLiteral("饮")), QStringList());
        // A percent sign is matched as a character, not as a wildcard, so it finds nothing.
        QCOMPARE(ProductLists::searchClasses(QStringLiteral("%")), QStringList());
        // The spaces around the search text are dropped before matching; 文具 holds no spaces.
        QCOMPARE(ProductLists::searchClasses(QStringLiteral(" 具 ")), QStringList{QStringLiteral("文具")});
        QCOMPARE(ProductLists::names(QStringLiteral("tea")).size(), 1);
        QCOMPARE(ProductLists::names(QStringLiteral("文具")), (QStringList{QStringLiteral("笔"), QStringLiteral("尺")}));
        QCOMPARE(ProductLists::searchNames(QStringLiteral("水果"), QStringLiteral("果")), QStringList{QStringLiteral("苹果")});
        QCOMPARE(ProductLists::specs(QStringLiteral("水果"), QStringLiteral("苹果")),
                 (QStringList{QStringLiteral("红"), QStringLiteral("青")}));
        QCOMPARE(ProductLists::searchSpecs(QStringLiteral("文具"), QStringLiteral("尺"), QStringLiteral("cm")),
                 QStringList{QStringLiteral("30cm")});
        // A null spec finds 梨's row, which is stored with an empty spec.
        QCOMPARE(ProductLists::codes(QStringLiteral("水果"), QStringLiteral("梨"), QString()), QStringList{QStringLiteral("P1")});

        // An edit moves the ruler to another class; a delete of the last
        // purchase of the pen takes 文具 off the list.
        Sql::exec(QStringLiteral("UPDATE yprk SET 商品大类 = '量具' WHERE 商品编码 = 'R1'"));
        QCOMPARE(ProductLists::names(QStringLiteral("量具")), QStringList{QStringLiteral("尺")});
        QCOMPARE(ProductLists::names(QStringLiteral("文具")), QStringList{QStringLiteral("笔")});
        Sql::exec(QStringLiteral("DELETE FROM yprk WHERE 商品编码 = 'B1'"));
        QVERIFY(!ProductLists::classes().contains(QStringLiteral("文具")));
        // After the delete, only 量具 still contains 具.
        QCOMPARE(ProductLists::searchClasses(QStringLiteral("具")), QStringList{QStringLiteral("量具")});
    }

private:
    // initTestCase checks that this is open before any row is written.
    TestDatabase m_db;
};

QTEST_MAIN(ProductCascadeTest)
#include "tst_product_cascade.moc"
