/*
 * Checks that YearChoices::years gives the same list of years as a plain query that scans every
 * row, for each YearChoices::Source. The data-driven test refills the three date tables 150 times
 * per source with randomly malformed dates and compares the two lists after each fill. Each
 * generator is seeded from the source, so a failure shows the same round and dates when run again.
 * The second test fills one table with thousands of rows that fall in only four years.
 */
#include "RecordingMessages.h"
#include "Sql.h"
#include "TestDatabase.h"
#include "YearChoices.h"

#include <QRandomGenerator>
#include <QtTest>

// Lets Source serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(YearChoices::Source)

namespace {

// The statement the year lists ran before the index walk, reading every row:
// the oracle.
QString yearsOf(const QString &table, const QString &column)
{
    // Rows whose year(...) is null are dropped, and the group by leaves one row per distinct year;
    // the caller adds the ordering.
    return QStringLiteral("select year(%2) as syear from %1 where year(%2) is not null group by year(%2)")
        .arg(table, column);
}

QString scanStatement(YearChoices::Source source)
{
    using S = YearChoices::Source;
    switch (source) {
    // Union merges the two per-table lists and drops a year found in both; the outer order by
    // sorts the merged result.
    case S::BothTables:
        return QStringLiteral("select syear from (") + yearsOf(QStringLiteral("ypck"), QStringLiteral("出库日期"))
            + QStringLiteral(" union ") + yearsOf(QStringLiteral("yprk"), QStringLiteral("入库日期"))
            + QStringLiteral(") order by syear");
    case S::Sales:
        return yearsOf(QStringLiteral("ypck"), QStringLiteral("出库日期")) + QStringLiteral(" order by syear");
    case S::Purchases:
        return yearsOf(QStringLiteral("yprk"), QStringLiteral("入库日期")) + QStringLiteral(" order by syear");
    case S::Repayments:
        return yearsOf(QStringLiteral("hkjl"), QStringLiteral("HKRQ")) + QStringLiteral(" order by syear");
    }
    return {};
}

QStringList scannedYears(YearChoices::Source source)
{
    QStringList result;
    Sql::Rows q = Sql::run(scanStatement(source));
    while (q.next())
        result.append(q.value(0).toString());
    return result;
}

// A date as stored by this program, an older one or a hand-edited file.
QVariant randomDate(QRandomGenerator &random)
{
    // bounded's upper bound is exclusive: years 1998 to 2003, months 0 to 13 and days 0 to 31, so
    // months 0 and 13 and day 0 are impossible dates on purpose.
    const int year = int(random.bounded(1998, 2004));
    const int month = int(random.bounded(0, 14));
    const int day = int(random.bounded(0, 32));
    const QString y = QString::number(year);
    const QString m2 = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    const QString d2 = QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
    // Eighteen outcomes: cases 0 to 12 each come up once in 18 draws, and 13 to 17 fall to the
    // default, so about 5 dates in 18 are well formed.
    switch (random.bounded(18)) {
    case 0:
        return QVariant(QMetaType::fromType<QString>()); // null
    case 1:
        return QStringLiteral("");
    case 2:
        return QStringLiteral("%1-%2-%3 %4:%5:07").arg(y, m2, d2).arg(random.bounded(24)).arg(random.bounded(60));
    case 3:
        // Unpadded arguments give dates such as 2001-3-7.
        return QStringLiteral("%1-%2-%3").arg(y).arg(month).arg(day); // without leading zeros
    case 4:
        return QStringLiteral("%1-%2-%3 9:05").arg(y).arg(month).arg(day);
    case 5:
        return QStringLiteral(" ") + y + QLatin1Char('-') + m2 + QLatin1Char('-') + d2;
    case 6:
        return QStringLiteral("\t%1-%2-%3 ").arg(y, m2, d2);
    case 7:
        return QStringLiteral("\u3000%1-%2-%3").arg(y, m2, d2); // an ideographic space
    case 8:
        return QStringLiteral("%1/%2/%3").arg(y, m2, d2);
    case 9:
        return y + m2 + d2;
    case 10:
        // 100 to 999 with a leading zero gives four-digit years from 0100 to 0999.
        return QStringLiteral("0%1-%2-%3").arg(int(random.bounded(100, 1000))).arg(m2, d2); // years below 1000
    case 11:
        return QStringList{QStringLiteral("abc"), QStringLiteral("2001-"), QStringLiteral("2001-1"),
                           QStringLiteral("2000-02-29"), QStringLiteral("1999-02-29"), QStringLiteral("0000-01-01"),
                           QStringLiteral("9999-12-31"), QStringLiteral("2001-02-03x"), QStringLiteral("2001.02.03"),
                           QStringLiteral("２００１-01-01")}
            .at(int(random.bounded(10)));
    case 12:
        // A QByteArray binds as a blob, not as text.
        return (y + QLatin1Char('-') + m2 + QLatin1Char('-') + d2).toUtf8(); // stored as a blob
    default:
        return QStringLiteral("%1-%2-%3").arg(y, m2, d2);
    }
}

void fill(QRandomGenerator &random)
{
    // Each table is emptied first so every round starts fresh. One transaction covers the whole
    // refill. Zero rows are possible in each table, so empty lists are tested too.
    Sql::Transaction transaction;
    for (const char *table : {"ypck", "yprk", "hkjl"})
        Sql::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    const int sales = int(random.bounded(0, 30));
    for (int i = 0; i < sales; ++i)
        Sql::exec(QStringLiteral("INSERT INTO ypck(出库日期) VALUES(?)"), {randomDate(random)});
    const int purchases = int(random.bounded(0, 30));
    for (int i = 0; i < purchases; ++i)
        Sql::exec(QStringLiteral("INSERT INTO yprk(入库日期) VALUES(?)"), {randomDate(random)});
    const int repayments = int(random.bounded(0, 10));
    for (int i = 0; i < repayments; ++i)
        Sql::exec(QStringLiteral("INSERT INTO hkjl(HKRQ) VALUES(?)"), {randomDate(random)});
    transaction.commit();
}

}

class TestYearChoices : public QObject
{
    Q_OBJECT
private slots:
    void sameYearsAsTheRowScan_data();
    void sameYearsAsTheRowScan();
    void manyRowsOfFewYears();

private:
    RecordingMessages m_messages;
};

void TestYearChoices::sameYearsAsTheRowScan_data()
{
    using S = YearChoices::Source;
    QTest::addColumn<S>("source");
    QTest::newRow("both tables") << S::BothTables;
    QTest::newRow("sales") << S::Sales;
    QTest::newRow("purchases") << S::Purchases;
    QTest::newRow("repayments") << S::Repayments;
}

// Randomized small tables: nulls, blanks, times of day, dates without leading
// zeros, leading white space, other separators, impossible dates, blobs.
void TestYearChoices::sameYearsAsTheRowScan()
{
    QFETCH(YearChoices::Source, source);
    TestDatabase database;
    QVERIFY(database.isOpen());
    // A fixed seed per source keeps every round reproducible.
    QRandomGenerator random(7 + int(source));
    for (int round = 0; round < 150; ++round) {
        fill(random);
        const QStringList expected = scannedYears(source);
        const QStringList actual = YearChoices::years(source);
        if (actual != expected) {
            QStringList dates;
            // quote() shows NULL, blobs and text apart. The '|' rows separate the three tables, so
            // the failure message holds the exact data of that round.
            Sql::Rows q = Sql::run(QStringLiteral("select quote(出库日期) from ypck union all select '|' "
                                                  "union all select quote(入库日期) from yprk union all select '|' "
                                                  "union all select quote(HKRQ) from hkjl"));
            while (q.next())
                dates << q.value(0).toString();
            QFAIL(qPrintable(QStringLiteral("round %1: %2, expected %3; dates %4")
                                 .arg(round)
                                 .arg(actual.join(','), expected.join(','), dates.join(' '))));
        }
    }
}

// Thousands of rows in a few years: the same list as the scan.
void TestYearChoices::manyRowsOfFewYears()
{
    TestDatabase database;
    QVERIFY(database.isOpen());
    {
        Sql::Transaction transaction;
        const QDate first(2019, 12, 25);
        // i % 800 places 3000 rows on the 800 days from 2019-12-25 to 2022-03-03. Offsets 0 to 199
        // get four rows each and the rest get three, so only 2019 to 2022 occur.
        for (int i = 0; i < 3000; ++i)
            Sql::exec(QStringLiteral("INSERT INTO ypck(出库日期) VALUES(?)"),
                      {first.addDays(i % 800).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 10:00:00")});
        transaction.commit();
    }
    const QStringList years{"2019", "2020", "2021", "2022"};
    QCOMPARE(YearChoices::years(YearChoices::Source::Sales), years);
    QCOMPARE(scannedYears(YearChoices::Source::Sales), years);
}

QTEST_MAIN(TestYearChoices)
#include "tst_year_choices.moc"
