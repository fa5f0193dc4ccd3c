/*
 * Compares LikeMatch::contains with SQLite's own LIKE on a table of cases: case, accents,
 * full-width letters, wildcard and escape characters, empty strings, a character outside the BMP
 * and special case mappings. A second test checks that ProductLists' kept names and classes follow
 * an insert, a delete rolled back and a switch to a new database.
 */
#include "LikeMatch.h"
#include "ProductLists.h"
#include "Sql.h"
#include "TestDatabase.h"

#include <QtTest>
#include <memory>

// The product boxes' lists are kept between keystrokes and searched in C++:
// the search must find what SQLite's LIKE finds, and a kept list must never
// outlive a change of the rows or the database.
class ProductListsTest : public QObject
{
    Q_OBJECT
private slots:
    void searchMatchesSqliteLike_data();
    void searchMatchesSqliteLike();
    void keptListsFollowEveryChange();
};

namespace {
void purchase(const QString &productClass, const QString &name)
{
    // Only class and name vary; the other columns get fixed values so the rows can be inserted.
    Sql::exec(QStringLiteral("INSERT INTO yprk(商品大类, 商品名称, 商品规格, 商品编码, 入库数量, 合计, 入库日期) "
                             "VALUES(?, ?, '', 'C', 1, 1, '2026-01-01')"),
              {productClass, name});
}
}

void ProductListsTest::searchMatchesSqliteLike_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    // The emoji sits between a and b, so searching "ab" checks that a match cannot span that
    // character.
    const QString smile = QString::fromUcs4(U"a\U0001F600b");
    const QList<QPair<QString, QString>> cases = {
        {"Green Tea", "tea"},       {"Green Tea", "TEA"},      {"green tea", "n T"},    {"Green", "greens"},
        {"Café", "CAFÉ"},           {"CAFÉ", "é"},             {"Café", "cafe"},        {"ｔｅａ", "ＴＥＡ"},
        {"ｔｅａ", "tea"},          {"商品12", "品1"},          {"商品12", "品3"},        {"100%纯", "0%"},
        {"100纯", "%"},             {"a_b", "_"},              {"ab", "_"},             {"a\\b", "\\"},
        {"a\\b", "\\b"},            {"", "a"},                 {"abc", ""},             {smile, QString::fromUcs4(U"\U0001F600")},
        {smile, "ab"},              {"İstanbul", "i"},         {"ıi", "I"},             {"Straße", "SS"},
        {"xxxxxxxxxxxxxxxy", "xxy"}, {"aAaAb", "AAB"},          {"[a]", "[A]"},          {"A^Z", "^z"},
    };
    for (const auto &[item, text] : cases)
        QTest::addRow("%s / %s", qPrintable(item), qPrintable(text)) << item << text;
}

void ProductListsTest::searchMatchesSqliteLike()
{
    QFETCH(QString, item);
    QFETCH(QString, text);
    TestDatabase db;
    QVERIFY(db.isOpen());
    // SQLite itself gives the expected answer, applying LIKE with backslash as escape to the
    // pattern that Sql::containsPattern builds from the search text.
    const bool bySqlite =
        Sql::scalar(QStringLiteral("SELECT ? LIKE ? ESCAPE '\\'"), {item, Sql::containsPattern(text)}).toBool();
    QCOMPARE(LikeMatch::contains(item, text), bySqlite);
}

void ProductListsTest::keptListsFollowEveryChange()
{
    auto db = std::make_unique<TestDatabase>();
    QVERIFY(db->isOpen());
    purchase(QStringLiteral("甲"), QStringLiteral("苹果"));
    purchase(QStringLiteral("甲"), QStringLiteral("梨"));
    // The first calls build the kept lists; the later searches must not just reuse them.
    QCOMPARE(ProductLists::names(QStringLiteral("甲")), (QStringList{QStringLiteral("梨"), QStringLiteral("苹果")}));
    QCOMPARE(ProductLists::searchNames(QStringLiteral("甲"), QStringLiteral("果")), QStringList{QStringLiteral("苹果")});

    // A write, and a write rolled back, are seen at the next keystroke.
    purchase(QStringLiteral("甲"), QStringLiteral("芒果"));
    QCOMPARE(ProductLists::searchNames(QStringLiteral("甲"), QStringLiteral("果")),
             (QStringList{QStringLiteral("芒果"), QStringLiteral("苹果")}));
    {
        // The transaction is never committed, so the delete is seen inside the scope and undone
        // when the scope ends.
        Sql::Transaction transaction;
        Sql::exec(QStringLiteral("DELETE FROM yprk WHERE 商品名称 = '芒果'"));
        QCOMPARE(ProductLists::searchNames(QStringLiteral("甲"), QStringLiteral("果")), QStringList{QStringLiteral("苹果")});
    }
    QCOMPARE(ProductLists::searchNames(QStringLiteral("甲"), QStringLiteral("果")),
             (QStringList{QStringLiteral("芒果"), QStringLiteral("苹果")}));

    // Another database with as many writes: its own rows.
    db.reset();
    db = std::make_unique<TestDatabase>();
    QVERIFY(db->isOpen());
    purchase(QStringLiteral("甲"), QStringLiteral("桃"));
    purchase(QStringLiteral("甲"), QStringLiteral("杏"));
    purchase(QStringLiteral("甲"), QStringLiteral("李"));
    // Updates that change no names still count as writes. The lists must hold only this database's
    // three names, and no 果 name may carry over.
    for (int i = 0; i < 2; ++i)
        Sql::exec(QStringLiteral("UPDATE yprk SET 合计 = 2 WHERE 商品名称 = '桃'"));
    QCOMPARE(ProductLists::names(QStringLiteral("甲")).size(), 3);
    QCOMPARE(ProductLists::searchNames(QStringLiteral("甲"), QStringLiteral("果")), QStringList());
    QCOMPARE(ProductLists::classes(), QStringList{QStringLiteral("甲")});
}

QTEST_MAIN(ProductListsTest)
#include "tst_product_lists.moc"
