/*
 * Tests DecimalRounding::roundHalfEven, which rounds a double to a number of decimal places,
 * negative for tens and hundreds, sending ties to even. The reference textRoundHalfEven cuts the
 * value's 15-significant-digit scientific text and parses the rounded digits back. mismatch
 * compares reference and result bit for bit, so a wrong sign of zero fails, while any two NaNs
 * pass. Table rows pin edge cases both to a written value and to the reference. A seeded random
 * run then compares many values of every magnitude against the reference.
 */
#include "DecimalRounding.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// The earlier rounding, through Qt's number texts: the oracle the integer
// rounding must match bit for bit.
double textRoundHalfEven(double value, int decimals)
{
    // NaN, infinities and both zeros come back unchanged, so a zero keeps its sign.
    if (!std::isfinite(value) || value == 0.0)
        return value;
    // 'e' with 14 decimals gives 15 significant digits. For example, 2.675 becomes
    // "2.67500000000000e+00", which is why the binary value nearest 2.675 counts as a decimal tie
    // here.
    const QString sci = QString::number(std::fabs(value), 'e', 14);
    const int ePos = sci.indexOf(QLatin1Char('e'));
    QString digits = sci.left(ePos);
    digits.remove(QLatin1Char('.'));
    const int exponent = sci.mid(ePos + 1).toInt();
    // keep counts the significant digits before the cut. For 2.675 to 2 places: exponent 0, so
    // keep is 3, kept is "267" and rest is "500000000000". The first digit is 5 with zeros after
    // it, and 267 is odd, so the mantissa becomes 268 and "268e-2" gives 2.68.
    const int keep = exponent + 1 + decimals;
    // When no digit of the 15 falls away, the value is returned as it is. For example, 0.1 to 30
    // places has keep 30.
    if (keep >= digits.size())
        return value;
    // The whole value lies below the last kept place. For example, 0.4 to -3 places has exponent
    // -1 and keep -3. Multiplying 0.0 by -1 gives -0.0 for a negative value.
    if (keep < 0)
        return 0.0 * (value < 0 ? -1 : 1);
    const QString kept = digits.left(keep);
    const QString rest = digits.mid(keep);
    // keep 0 leaves kept empty and the mantissa 0. So 0.5 to 0 places is a tie that stays at even
    // 0, while 0.51 has a nonzero digit after the 5 and goes to 1.
    qint64 mantissa = kept.isEmpty() ? 0 : kept.toLongLong();
    const QChar first = rest.at(0);
    bool beyondHalf = false;
    for (int i = 1; i < rest.size(); ++i)
        if (rest.at(i) != QLatin1Char('0')) {
            beyondHalf = true;
            break;
        }
    // Round up above the half; on an exact tie, round up only when the kept digits are odd.
    if (first > QLatin1Char('5') || (first == QLatin1Char('5') && beyondHalf))
        ++mantissa;
    else if (first == QLatin1Char('5') && (mantissa % 2) != 0)
        ++mantissa;
    // The result is written as mantissa and exponent text and parsed, so the magnitude is the
    // double nearest that decimal. The DBL_MAX row expects infinity when the parsed value
    // overflows.
    const double magnitude = QStringLiteral("%1e%2").arg(mantissa).arg(-decimals).toDouble();
    return value < 0 ? -magnitude : magnitude;
}

bool sameBits(double a, double b)
{
    // Comparing bytes tells -0.0 from 0.0, which == would treat as equal.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

QString describe(double value, int decimals)
{
    return QStringLiteral("round(%1, %2)").arg(QString::number(value, 'g', 17)).arg(decimals);
}

// Compares one case; returns a failure text, empty when equal.
QString mismatch(double value, int decimals)
{
    const double expected = textRoundHalfEven(value, decimals);
    const double actual = DecimalRounding::roundHalfEven(value, decimals);
    // NaN never compares equal, and NaN payloads may differ, so any two NaNs count as a match.
    if (sameBits(expected, actual) || (std::isnan(expected) && std::isnan(actual)))
        return {};
    return describe(value, decimals) + QStringLiteral(": %1, expected %2")
                                           .arg(QString::number(actual, 'g', 17), QString::number(expected, 'g', 17));
}

}

class TestDecimalRounding : public QObject
{
    Q_OBJECT
private slots:
    void trickyValues_data();
    void trickyValues();
    void randomValuesMatchTheTextRounding();
};

void TestDecimalRounding::trickyValues_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");
    QTest::newRow("tie to even, down") << 0.125 << 2 << 0.12;
    QTest::newRow("tie to even, up") << 0.135 << 2 << 0.14;
    QTest::newRow("binary 2.675 is a decimal tie") << 2.675 << 2 << 2.68;
    QTest::newRow("negative tie") << -2.5 << 0 << -2.0;
    QTest::newRow("below half") << 1.2344999 << 3 << 1.234;
    QTest::newRow("ninth digit decides") << 1.00000000000049 << 12 << 1.0;
    // 1234567890123345 has 16 digits: its 15-digit form rounds the tie up
    // (...335), which then is a tie at the tens and goes to even.
    QTest::newRow("15th digit tie rounded up first") << 1234567890123345.0 << -2 << 1234567890123400.0;
    QTest::newRow("carry into a new digit") << 9.999999999999998 << 2 << 10.0;
    QTest::newRow("carry at the 15-digit form") << 0.99999999999999994 << 13 << 1.0;
    QTest::newRow("float residue") << 5.551115123125783e-17 << 4 << 0.0;
    // The reference keeps the sign through its keep < 0 branch, so the expected -0.0 is checked
    // bit for bit.
    QTest::newRow("negative residue keeps its sign") << -5.551115123125783e-17 << 4 << -0.0;
    QTest::newRow("more places than digits") << 0.1 << 30 << 0.1;
    QTest::newRow("to hundreds") << 1250.0 << -2 << 1200.0;
    QTest::newRow("to hundreds, up") << 1350.0 << -2 << 1400.0;
    QTest::newRow("first digit is the half") << 0.5 << 0 << 0.0;
    QTest::newRow("first digit above the half") << 0.51 << 0 << 1.0;
    QTest::newRow("far beyond the digits") << 0.4 << -3 << 0.0;
    QTest::newRow("money") << 19.995 << 2 << 20.0;
    QTest::newRow("money, negative") << -1234.56785 << 4 << -1234.5678;
    QTest::newRow("huge, to the 10^300") << 1.2345e305 << -302 << 1.234e305;
    QTest::newRow("over the largest double") << DBL_MAX << -307 << std::numeric_limits<double>::infinity();
    QTest::newRow("smallest subnormal") << 4.9406564584124654e-324 << 324 << 4.9406564584124654e-324;
    QTest::newRow("subnormal to fewer places") << 2.2250738585072014e-310 << 312 << 2.23e-310;
    QTest::newRow("infinity passes") << std::numeric_limits<double>::infinity() << 2
                                     << std::numeric_limits<double>::infinity();
}

void TestDecimalRounding::trickyValues()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    const double actual = DecimalRounding::roundHalfEven(value, decimals);
    QVERIFY2(sameBits(actual, expected), qPrintable(describe(value, decimals) + QStringLiteral(" gave ")
                                                    + QString::number(actual, 'g', 17)));
    QCOMPARE(mismatch(value, decimals), QString());
}

// Every magnitude and bit pattern, money-like decimals with their ties, and
// the places the lists use.
void TestDecimalRounding::randomValuesMatchTheTextRounding()
{
    QRandomGenerator random(20261212);
    QStringList failures;
    auto check = [&failures](double value, int decimals) {
        const QString failure = mismatch(value, decimals);
        // At most 20 failure texts are kept, but every case is still checked.
        if (!failure.isEmpty() && failures.size() < 20)
            failures << failure;
    };
    for (int i = 0; i < 100000; ++i) {
        // Any finite double.
        quint64 bits = random.generate64();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any)) {
            // log10 of zero is -infinity, so a zero uses exponent 0. int() truncates toward zero.
            const int exponent = std::isfinite(std::log10(std::fabs(any))) ? int(std::log10(std::fabs(any))) : 0;
            // Decimals are set relative to the leading digit, so the cut falls from 3 places above
            // it to 17 below. This covers every position among the 15 digits and some beyond them.
            check(any, -exponent + int(random.bounded(-3, 18)));
            check(any, int(random.bounded(-400, 400)));
        }
        // Decimals with up to 6 places, half of them ties at some place.
        const qint64 units = qint64(random.bounded(-100000000, 100000000));
        const int places = int(random.bounded(0, 7));
        const double money = double(units) / std::pow(10.0, places);
        check(money, int(random.bounded(-3, 8)));
        // units*10+5 over 10^(places+1) ends in a 5 one place past the rounding point. For
        // example, units 123 with places 2 gives 1235/1000 = 1.235, rounded to 2 places. The units
        // range of ±10^8 keeps units*10+5 far inside qint64.
        check(double(units * 10 + 5) / std::pow(10.0, places + 1), places);
        // Products and quotients as the stock figures make them.
        const double quantity = double(random.bounded(-1000, 1000));
        const double price = double(random.bounded(1, 5000000)) / 100.0;
        check(quantity * price / 3.0, 4);
        check(quantity * price - quantity * (price / 7.0), 2);
        check((price / 3.0) * 1e-9 * quantity, int(random.bounded(0, 30)));
        // Large whole numbers, where 15 digits no longer hold every value.
        check(double(random.generate64() >> int(random.bounded(0, 20))), int(random.bounded(-19, 3)));
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestDecimalRounding)
#include "tst_decimal_rounding.moc"
