#include "DateText.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// The reading before the stored-prefix shortcut: the oracle.
QDate formatReading(const QString &text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("yyyy-M-d"));
    if (!d.isValid())
        d = QDate::fromString(t.section(QLatin1Char(' '), 0, 0), QStringLiteral("yyyy-M-d"));
    return d;
}

QString randomText(QRandomGenerator &random)
{
    static const QStringList years = {"2024", "1999", "0999", "0000", "0001", "9999", "202", "20245", "２０２４"};
    static const QStringList months = {"01", "1", "02", "2", "12", "13", "00", "10", "9"};
    static const QStringList days = {"01", "1", "28", "29", "30", "31", "32", "00", "9"};
    static const QStringList tails = {"", " 10:00:00", "T10:00", "x", " ", "\t", "1", "-05", " 9:5"};
    static const QStringList heads = {"", "", "", " ", "\t", "\u3000", "+", "-"};
    static const QStringList separators = {"-", "-", "-", "/", ".", ""};
    auto any = [&random](const QStringList &list) { return list.at(int(random.bounded(int(list.size())))); };
    const QString sep = any(separators);
    return any(heads) + any(years) + sep + any(months) + (random.bounded(8) ? sep : any(separators)) + any(days)
        + any(tails);
}

}

class TestDateText : public QObject
{
    Q_OBJECT
private slots:
    void readsAsTheFormatReading();
};

// Stored dates, dates without leading zeros, impossible days, leap days, other
// separators, white space around, times of day and trailing text.
void TestDateText::readsAsTheFormatReading()
{
    QRandomGenerator random(31);
    QStringList failures;
    for (int i = 0; i < 40000; ++i) {
        const QString text = randomText(random);
        const QDate expected = formatReading(text);
        const QDate actual = DateText::parse(text);
        const QByteArray utf8 = text.toUtf8();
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
    QVERIFY(!DateText::parseStoredPrefix("2023-02-29", 10).isValid());
}

QTEST_GUILESS_MAIN(TestDateText)
#include "tst_date_text.moc"
