/*
 * Checks DateText's readings of dates against fixed expectations and against a reference reading.
 * A seeded generator builds 40000 texts from pieces: leading characters, years, months, days,
 * separators and tails. Each text is read three ways: by formatReading, by DateText::parse, and,
 * as UTF-8 bytes, by DateText::parseStoredPrefix. Disagreements are gathered into one failure
 * message, and the loop stops once ten have been collected. Table rows then pin parseTyped to
 * accepting only whole texts, and entryRefusal is checked for a valid, an impossible and a blank
 * entry.
 */
#include "DateText.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// The reading before the stored-prefix shortcut: the oracle.
QDate formatReading(const QString &text)
{
    const QString t = text.trimmed();
    // A stored date such as "2024-02-29 23:59:59" is read from its first ten characters alone, so
    // a time of day after it does not matter.
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("yyyy-M-d"));
    // A short date followed by a time, such as "2024-2-9 10:00:00", fails both ten-character tries
    // because the cut text is "2024-2-9 1". The part before the first space still reads as 9
    // February 2024.
    if (!d.isValid())
        d = QDate::fromString(t.section(QLatin1Char(' '), 0, 0), QStringLiteral("yyyy-M-d"));
    return d;
}

QString randomText(QRandomGenerator &random)
{
    // The pieces mix valid, out-of-range and malformed values: year 0000, three- and five-digit
    // years, month 13 or 00, and day 32 or 00. This puts the reference and DateText through the
    // same failures.
    static const QStringList years = {"2024", "1999", "0999", "0000", "0001", "9999", "202", "20245", "２０２４"};
    static const QStringList months = {"01", "1", "02", "2", "12", "13", "00", "10", "9"};
    static const QStringList days = {"01", "1", "28", "29", "30", "31", "32", "00", "9"};
    static const QStringList tails = {"", " 10:00:00", "T10:00", "x", " ", "\t", "1", "-05", " 9:5"};
    // The empty string is listed three times, so about three texts in eight start with no leading
    // character.
    static const QStringList heads = {"", "", "", " ", "\t", "\u3000", "+", "-"};
    static const QStringList separators = {"-", "-", "-", "/", ".", ""};
    // bounded(n) returns 0 to n-1, so each element is equally likely.
    auto any = [&random](const QStringList &list) { return list.at(int(random.bounded(int(list.size())))); };
    const QString sep = any(separators);
    // bounded(8) is zero one time in eight, and only then is a fresh second separator drawn. That
    // draw can give mixed forms such as "2024-02/03".
    return any(heads) + any(years) + sep + any(months) + (random.bounded(8) ? sep : any(separators)) + any(days)
        + any(tails);
}

}

class TestDateText : public QObject
{
    Q_OBJECT
private slots:
    void readsAsTheFormatReading();
    void readsTypedDates_data();
    void readsTypedDates();
    void entryRefusalNamesTheBox();
};

// Stored dates, dates without leading zeros, impossible days, leap days, other
// separators, white space around, times of day and trailing text.
void TestDateText::readsAsTheFormatReading()
{
    // A fixed seed draws the same 40000 texts on every run, so any failure can be reproduced.
    QRandomGenerator random(31);
    QStringList failures;
    for (int i = 0; i < 40000; ++i) {
        const QString text = randomText(random);
        const QDate expected = formatReading(text);
        const QDate actual = DateText::parse(text);
        const QByteArray utf8 = text.toUtf8();
        // An invalid result from the byte shortcut is accepted, so it may decline a text. A valid
        // result must equal the reference date.
        const QDate prefix = DateText::parseStoredPrefix(utf8.constData(), utf8.size());
        if (actual != expected || (prefix.isValid() && prefix != expected))
            failures << QStringLiteral("'%1': %2 / %3, expected %4")
                            .arg(text, actual.toString(Qt::ISODate), prefix.toString(Qt::ISODate),
                                 expected.toString(Qt::ISODate));
        if (failures.size() >= 10)
            break;
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(DateText::parse(QStringLiteral("2024-02-29 23:59:59")), QDate(2024, 2, 29));
    // 2023 is not a leap year, so the shortcut must give no date rather than a neighbouring day.
    QVERIFY(!DateText::parseStoredPrefix("2023-02-29", 10).isValid());
}

void TestDateText::readsTypedDates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date"); // invalid: no date
    QTest::newRow("as shown") << "2026-02-28" << QDate(2026, 2, 28);
    QTest::newRow("impossible day") << "2026-02-30" << QDate();
    QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29);
    QTest::newRow("no leap day") << "2023-02-29" << QDate();
    QTest::newRow("day 31 of a 30-day month") << "2026-04-31" << QDate();
    QTest::newRow("month 13") << "2026-13-01" << QDate();
    QTest::newRow("month 0") << "2026-00-10" << QDate();
    QTest::newRow("day 0") << "2026-03-00" << QDate();
    QTest::newRow("year 0") << "0000-01-01" << QDate();
    QTest::newRow("short month and day") << "2026-2-3" << QDate(2026, 2, 3);
    QTest::newRow("slashes") << "2026/02/03" << QDate(2026, 2, 3);
    QTest::newRow("points") << "2026.2.3" << QDate(2026, 2, 3);
    QTest::newRow("mixed separators") << "2026-02/03" << QDate();
    // Eight digits without separators are read as year, month and day, and only a possible day is
    // accepted (see the next row).
    QTest::newRow("eight digits") << "20260203" << QDate(2026, 2, 3);
    QTest::newRow("eight digits, impossible") << "20260230" << QDate();
    QTest::newRow("white space around") << " 2026-02-03 " << QDate(2026, 2, 3);
    QTest::newRow("trailing text") << "2026-02-03x" << QDate();
    // Unlike parse, which ignores a time after the stored form, the typed reading gives no date
    // here.
    QTest::newRow("time of day") << "2026-02-03 10:00:00" << QDate();
    QTest::newRow("half typed") << "2026-02-" << QDate();
    QTest::newRow("three-digit day") << "2026-02-030" << QDate();
    QTest::newRow("full-width digits") << "２０２６-02-03" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

// A typed text is a date only as a whole; an impossible day is no date, never
// the nearest or a shorter one.
void TestDateText::readsTypedDates()
{
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    QCOMPARE(DateText::parseTyped(typed), date);
}

void TestDateText::entryRefusalNamesTheBox()
{
    // entryRefusal takes the box name, the typed text and the date already read from it. A valid
    // date yields an empty string.
    QCOMPARE(DateText::entryRefusal(QStringLiteral("进货日期"), QStringLiteral("2026-02-28"), QDate(2026, 2, 28)),
             QString());
    QCOMPARE(DateText::entryRefusal(QStringLiteral("进货日期"), QStringLiteral("2026-02-30"), QDate()),
             QStringLiteral("进货日期不是一个有效的日期！"));
    // Text made only of white space counts as blank and gets a message different from the
    // invalid-date one. Both messages begin with the box name.
    QCOMPARE(DateText::entryRefusal(QStringLiteral("日期"), QStringLiteral("  "), QDate()),
             QStringLiteral("日期不能为空！"));
}

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_date_text.moc"
