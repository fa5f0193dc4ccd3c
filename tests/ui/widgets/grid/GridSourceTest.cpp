/*
 * Exercises the grid row sources through the GridDataSource interface, comparing every answer with
 * values recomputed from GridTestDatabase's formulas. The data-driven tests build one source of
 * each kind from the shared 2,000-row database through makeSource and check row order, sorting,
 * row identity, filters, sums and edits. The later tests construct GridSqlSource directly, over
 * the 50,000-row database or the small one, to check deep rows, bound values, keys and sums given
 * from outside, copying and errors. Both databases are created once in initTestCase and dropped in
 * cleanupTestCase.
 */
#include "GridMemorySource.h"
#include "GridSqlSource.h"
#include "GridTestData.h"
#include "Sql.h"

#include <QSet>
#include <algorithm>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

// The statement every kind shows. Because ids descend, row r of the small database holds id 2000 -
// r, which the tests use to predict values by position.
const QString kList = QStringLiteral("SELECT id, 商品名称, 日期, 数量, 单价, 合计, 客户 FROM moves ORDER BY id DESC");
// Positions of the columns in kList's select list, used as column indexes into every source.
enum Column { Id, Name, Date, Quantity, Price, Total, Customer };

}

// The two row sources: the same behaviour over a statement (keyed on its id,
// or copied when it has none) and over rows in memory, and the statement
// source at a size where paging matters.
class GridSourceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<GridTestDatabase> m_small; // 2,000 rows
    std::unique_ptr<GridTestDatabase> m_large; // 50,000 rows

    // Builds one source over m_small from a kind name. "keyed" gives a statement source keyed on
    // id, and "copied" gives the same statement with an empty key name. Any other name reads the
    // statement's rows once into a memory source with the same field names, so all three kinds
    // should answer alike.
    std::unique_ptr<GridDataSource> makeSource(const QString &kind) const
    {
        const QString connection = m_small->connectionName();
        if (kind == QLatin1String("keyed"))
            return std::make_unique<GridSqlSource>(kList, QVariantList{}, QStringLiteral("id"), connection);
        if (kind == QLatin1String("copied"))
            return std::make_unique<GridSqlSource>(kList, QVariantList{}, QString(), connection);
        QSqlQuery q(m_small->db());
        q.exec(kList);
        QList<QVariantList> rows;
        while (q.next()) {
            QVariantList row;
            // 7 is the number of columns kList selects, Id through Customer.
            for (int c = 0; c < 7; ++c)
                row.append(q.value(c));
            rows.append(row);
        }
        return std::make_unique<GridMemorySource>(
            QStringList{"id", "商品名称", "日期", "数量", "单价", "合计", "客户"}, rows);
    }

    // Shared by each _data function, so each behaviour test runs once per kind.
    static void addKinds()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("statement keyed on id") << "keyed";
        QTest::newRow("statement copied") << "copied";
        QTest::newRow("memory") << "memory";
    }

    // A set ignores order, so comparing the sets from before and after a sort checks that the same
    // ids are still present.
    static QSet<qint64> idsOf(const GridDataSource &s)
    {
        QSet<qint64> ids;
        for (int r = 0; r < s.rowCount(); ++r)
            ids.insert(s.value(r, Id).toLongLong());
        return ids;
    }

private slots:
    void initTestCase()
    {
        // Each database gets its own named in-memory connection, so the two share no tables.
        m_small = std::make_unique<GridTestDatabase>(2000);
        m_large = std::make_unique<GridTestDatabase>(50000);
    }
    void cleanupTestCase()
    {
        m_small.reset();
        m_large.reset();
    }

    void loadsInStatementOrder_data() { addKinds(); }
    void loadsInStatementOrder()
    {
        QFETCH(QString, kind);
        const auto s = makeSource(kind);
        QCOMPARE(s->fields(), (QStringList{"id", "商品名称", "日期", "数量", "单价", "合计", "客户"}));
        QCOMPARE(s->rowCount(), 2000);
        // The sampled rows include the neighbours 127 and 128 and the last row. Row 1500 holds id
        // 500 and row 1999 holds id 1.
        for (int row : {0, 1, 127, 128, 1500, 1999}) {
            const int id = 2000 - row;
            QCOMPARE(s->value(row, Id).toInt(), id);
            const QVariantList values = s->rowValues(row);
            QCOMPARE(values.at(Name).toString(), QStringLiteral("商品%1").arg(id % 7));
            QCOMPARE(values.at(Total).toDouble(), GridTestDatabase::total(id));
            // Price is NULL exactly for multiples of 10; row 0 holds id 2000, so its price is
            // null.
            QCOMPARE(values.at(Price).isNull(), id % 10 == 0);
        }
        // Asking one row past the end gives a null value.
        QVERIFY(s->value(2000, Id).isNull());
    }

    void sortsNumbersAsNumbersNullsFirst_data() { addKinds(); }
    void sortsNumbersAsNumbersNullsFirst()
    {
        QFETCH(QString, kind);
        const auto s = makeSource(kind);
        const QSet<qint64> before = idsOf(*s);
        s->sort(Price, Qt::AscendingOrder);
        QCOMPARE(idsOf(*s), before);
        // Nulls sort first in ascending order.
        QVERIFY(s->value(0, Price).isNull());
        QCOMPARE(s->value(199, Price).isNull(), true);  // 200 ids are multiples of 10
        // After the 200 nulls comes the smallest price, (id % 10 = 1) * 1.25 = 1.25.
        QCOMPARE(s->value(200, Price).toDouble(), 1.25);
        // 11.25 would come before 2.5 if the prices compared as text.
        QCOMPARE(s->value(1999, Price).toDouble(), 11.25);
        // The loop starts at 201 so that the null rows, which would read as 0.0, stay out of the
        // comparison.
        for (int r = 201; r < 2000; ++r)
            QVERIFY(s->value(r - 1, Price).toDouble() <= s->value(r, Price).toDouble());

        s->sort(Quantity, Qt::DescendingOrder);
        // The quantity is id % 13, so the largest is 12.
        QCOMPARE(s->value(0, Quantity).toDouble(), 12.0);
        for (int r = 1; r < 2000; ++r)
            QVERIFY(s->value(r - 1, Quantity).toDouble() >= s->value(r, Quantity).toDouble());

        s->sort(Date, Qt::AscendingOrder);
        for (int r = 1; r < 2000; ++r)
            QVERIFY(s->value(r - 1, Date).toString() <= s->value(r, Date).toString());
    }

    void rowIdentitySurvivesSort_data() { addKinds(); }
    void rowIdentitySurvivesSort()
    {
        QFETCH(QString, kind);
        const auto s = makeSource(kind);
        const qint64 identity = s->rowId(10); // id 1990
        s->sort(Total, Qt::AscendingOrder);
        // rowOfId maps the identity taken before the sort to the row's new position.
        const int row = s->rowOfId(identity);
        QVERIFY(row >= 0);
        QCOMPARE(s->value(row, Id).toInt(), 1990);
    }

    void filtersAndSums_data() { addKinds(); }
    void filtersAndSums()
    {
        QFETCH(QString, kind);
        const auto s = makeSource(kind);
        double quantity = 0, total = 0, quantity1 = 0;
        int customer1 = 0;
        // Expected values come from the formulas. Customer "客户1" is id % 3 == 1, which gives 667
        // of the 2,000 ids.
        for (int id = 1; id <= 2000; ++id) {
            quantity += GridTestDatabase::quantity(id);
            total += GridTestDatabase::total(id);
            if (id % 3 == 1) {
                ++customer1;
                quantity1 += GridTestDatabase::quantity(id);
            }
        }
        // sums returns one total per requested column, in the order asked.
        QList<double> sums = s->sums({Quantity, Total, Price});
        // Quantities are whole numbers, so the sum can be compared exactly. Totals are multiples
        // of 1.25 added in an order that may differ, hence the tolerance below.
        QCOMPARE(sums.at(0), quantity);
        QVERIFY(qAbs(sums.at(1) - total) < 1e-6);
        // Text counts by its leading number, as SQL's sum takes it.
        QCOMPARE(s->sums({Date}).at(0), 2024.0 * 2000);

        // The filter keeps only rows whose Customer equals the value, 667 here.
        s->setFilter(Customer, QStringLiteral("客户1"));
        QCOMPARE(s->rowCount(), customer1);
        QCOMPARE(s->sums({Quantity}).at(0), quantity1);
        QCOMPARE(s->sums({Date}).at(0), 2024.0 * customer1);
        for (int r = 0; r < s->rowCount(); r += 97)
            QCOMPARE(s->value(r, Customer).toString(), QStringLiteral("客户1"));

        // A null filter value matches no row because Customer is never null, so the count is 0 and
        // the sum is 0.0.
        s->setFilter(Customer, QVariant());
        QCOMPARE(s->rowCount(), 0);
        QCOMPARE(s->sums({Quantity}).at(0), 0.0);
        // On the empty source, whatever rowId(0) yields must not resolve to a row.
        QCOMPARE(s->rowOfId(s->rowId(0)), -1);

        // Column -1 clears the filter, restoring all 2,000 rows in statement order.
        s->setFilter(-1, {});
        QCOMPARE(s->rowCount(), 2000);
        QCOMPARE(s->value(0, Id).toInt(), 2000);
    }

    void changedValueCountsInSums_data() { addKinds(); }
    void changedValueCountsInSums()
    {
        QFETCH(QString, kind);
        const auto s = makeSource(kind);
        const double before = s->sums({Quantity}).at(0);
        // Row 5 holds id 1995, whose quantity is 1995 % 13 = 6, so the sum must grow by 100 - 6 =
        // 94.
        const double old = s->value(5, Quantity).toDouble();
        const qint64 identity = s->rowId(5);
        s->setValue(5, Quantity, 100.0);
        QCOMPARE(s->value(5, Quantity).toDouble(), 100.0);
        QCOMPARE(s->rowValues(5).at(Quantity).toDouble(), 100.0);
        QCOMPARE(s->sums({Quantity}).at(0), before - old + 100.0);
        // The change belongs to the row, not to the position.
        s->sort(Total, Qt::AscendingOrder);
        // After the sort, the edited value is found through the row's identity at its new
        // position.
        QCOMPARE(s->value(s->rowOfId(identity), Quantity).toDouble(), 100.0);
        QCOMPARE(s->value(s->rowOfId(identity), Id).toInt(), 1995);
    }

    // The bound 0 in "id > ?" keeps all 50,000 rows. The alias checks that field names come from
    // the statement.
    void largeStatementPagesDeepRowsAndSums()
    {
        GridSqlSource s(QStringLiteral("SELECT id, 商品名称, 日期, 数量 AS 进货数量, 单价, 合计 FROM moves "
                                       "WHERE id > ? ORDER BY id DESC"),
                        {0}, QStringLiteral("id"), m_large->connectionName());
        // A unique integer id lets the statement be paged instead of copied.
        QVERIFY(!s.isCopied());
        QCOMPARE(s.rowCount(), 50000);
        QCOMPARE(s.fields().at(3), QStringLiteral("进货数量"));
        for (int row : {0, 31234, 49872, 49999}) {
            const int id = 50000 - row;
            QCOMPARE(s.value(row, 0).toInt(), id);
            QCOMPARE(s.value(row, 3).toDouble(), GridTestDatabase::quantity(id));
            QCOMPARE(s.value(row, 5).toDouble(), GridTestDatabase::total(id));
        }
        double quantity = 0;
        double total = 0;
        for (int id = 1; id <= 50000; ++id) {
            quantity += GridTestDatabase::quantity(id);
            total += GridTestDatabase::total(id);
        }
        const QList<double> sums = s.sums({3, 5});
        QCOMPARE(sums.at(0), quantity);
        // The looser tolerance allows for rounding over 50,000 fractional totals.
        QVERIFY(qAbs(sums.at(1) - total) < 1e-4);

        s.sort(5, Qt::DescendingOrder);
        // The largest total needs quantity 12 and price 9 * 1.25 = 11.25, e.g. id 129 (129 % 13 =
        // 12, 129 % 10 = 9), giving 135.
        QCOMPARE(s.value(0, 5).toDouble(), 12 * 11.25);
        QCOMPARE(s.rowCount(), 50000);
        // The smallest total is 0, from quantity 0 or a null price.
        QCOMPARE(s.value(49999, 5).toDouble(), 0.0);
    }

    // Keys from a statement of their own, footers known beforehand: the rows
    // in the keys' order, the given sums as they are, any other sum added up
    // when asked; keys that are no unique integers fall back to the
    // statement's own keys and sums.
    void keysAndSumsGivenFromOutside()
    {
        const QString list = QStringLiteral("SELECT id, 数量, 合计 FROM moves WHERE 客户 = ? ORDER BY 数量 DESC, id DESC");
        const QVariantList binds{QStringLiteral("客户1")};
        QList<int> ids;
        double quantity = 0;
        for (int id = 1; id <= 2000; ++id)
            if (id % 3 == 1) {
                ids.append(id);
                quantity += GridTestDatabase::quantity(id);
            }
        // Reproduces the list statement's order, quantity descending and then id descending, as
        // the expected row order.
        std::sort(ids.begin(), ids.end(), [](int a, int b) {
            const double qa = GridTestDatabase::quantity(a), qb = GridTestDatabase::quantity(b);
            return qa != qb ? qa > qb : a > b;
        });
        // 12.5 is not the real quantity total, so a matching result proves the given sum is
        // returned as it stands.
        const QHash<QString, Amount> known{{QStringLiteral("数量"), *Amount::parse("12.5")}};
        GridSqlSource s(list, binds, QStringLiteral("id"),
                        QStringLiteral("SELECT id FROM moves WHERE 客户 = ? ORDER BY +数量 DESC, id DESC"), binds, known,
                        m_small->connectionName());
        QVERIFY(!s.isCopied());
        QCOMPARE(s.rowCount(), int(ids.size()));
        for (int row : {0, 1, 127, 128, int(ids.size()) - 1})
            QCOMPARE(s.value(row, 0).toInt(), ids.at(row));
        QCOMPARE(s.exactSums({1}).at(0), *Amount::parse("12.5"));
        double total = 0;
        for (int id : ids)
            total += GridTestDatabase::total(id);
        // 合计 has no given sum, so it is added up over the rows.
        QVERIFY(qAbs(s.sums({2}).at(0) - total) < 1e-6);

        // "SELECT 1" yields the same key for every row, so the source uses the list statement's
        // own keys and sums, and the quantity sum is the real one.
        GridSqlSource repeated(list, binds, QStringLiteral("id"), QStringLiteral("SELECT 1 FROM moves"), {}, known,
                               m_small->connectionName());
        QCOMPARE(repeated.rowCount(), int(ids.size()));
        QCOMPARE(repeated.value(0, 0).toInt(), ids.at(0));
        QCOMPARE(repeated.sums({1}).at(0), quantity);
    }

    void boundValuesRestrictTheRows()
    {
        // Ids 49001..50000 with id % 3 == 2 start at 49001 and step by 3, which gives 334 rows.
        GridSqlSource s(QStringLiteral("SELECT id, 数量 FROM moves WHERE id > ? AND 客户 = ?"),
                        {49000, QStringLiteral("客户2")}, QStringLiteral("id"), m_large->connectionName());
        int expected = 0;
        double quantity = 0;
        for (int id = 49001; id <= 50000; ++id)
            if (id % 3 == 2) {
                ++expected;
                quantity += GridTestDatabase::quantity(id);
            }
        QCOMPARE(s.rowCount(), expected);
        QCOMPARE(s.sums({1}).at(0), quantity);
        s.sort(1, Qt::AscendingOrder); // the sort keeps the statement's own conditions
        QCOMPARE(s.rowCount(), expected);
        QCOMPARE(s.sums({1}).at(0), quantity);
    }

    // Three statements without a unique integer id. The grouped one has one row per customer (3).
    // In the join, each of 100 ids meets itself and the next id, giving 200 rows. In the last, the
    // id is text.
    void statementsWithoutUniqueKeyAreCopied_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("rows");
        QTest::newRow("grouped, no id") << "SELECT 客户, sum(数量) AS 数量合计 FROM moves GROUP BY 客户 "
                                           "ORDER BY 数量合计 DESC"
                                        << 3;
        QTest::newRow("id repeated by a join") << "SELECT m.id, n.id AS other FROM moves m JOIN moves n "
                                                  "ON n.id IN (m.id, m.id + 1) WHERE m.id <= 100"
                                               << 200;
        QTest::newRow("id not an integer") << "SELECT 'k' || id AS id, 数量 FROM moves WHERE id <= 10" << 10;
    }
    void statementsWithoutUniqueKeyAreCopied()
    {
        QFETCH(QString, sql);
        QFETCH(int, rows);
        GridSqlSource s(sql, {}, QStringLiteral("id"), m_small->connectionName());
        QVERIFY(s.isCopied());
        QCOMPARE(s.rowCount(), rows);
        // Distinct pairs of the first two columns show that the copy holds every row exactly once.
        QSet<QString> seen;
        for (int r = 0; r < s.rowCount(); ++r)
            seen.insert(s.rowValues(r).at(0).toString() + QLatin1Char('/') + s.rowValues(r).at(1).toString());
        QCOMPARE(int(seen.size()), rows);
        s.sort(1, Qt::AscendingOrder);
        QCOMPARE(s.rowCount(), rows);
        for (int r = 1; r < s.rowCount(); ++r)
            QVERIFY(s.value(r - 1, 1).toDouble() <= s.value(r, 1).toDouble());
    }

    void copyIsDroppedWithTheSource()
    {
        // Counts the entries of SQLite's temp schema on the same connection the source uses.
        auto count = [this] {
            QSqlQuery q(m_small->db());
            q.exec(QStringLiteral("SELECT count(*) FROM temp.sqlite_master"));
            q.next();
            return q.value(0).toInt();
        };
        const int before = count();
        {
            GridSqlSource s(QStringLiteral("SELECT 客户 FROM moves GROUP BY 客户"), {}, QStringLiteral("id"),
                            m_small->connectionName());
            // The grouped statement has no id, so the source copies it into one temp-schema entry,
            // which goes away when the source is destroyed.
            QCOMPARE(count(), before + 1);
        }
        QCOMPARE(count(), before);
    }

    void failingStatementThrows()
    {
        // An unknown column makes the constructor throw Sql::Error rather than leave an empty
        // source.
        QVERIFY_THROWS_EXCEPTION(Sql::Error, GridSqlSource(QStringLiteral("SELECT nosuch FROM moves"), {},
                                                           QStringLiteral("id"), m_small->connectionName()));
    }
};

// Lets main create this class without seeing its declaration.
QObject *newGridSourceTest()
{
    return new GridSourceTest;
}

#include "GridSourceTest.moc"
