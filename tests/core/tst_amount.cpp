/*
 * Tests Amount, an exact decimal number, and AmountSum, which totals doubles, integers and
 * Amounts, by comparing their results with text. The rows cover parsing and canonical text,
 * refusing malformed input, exact arithmetic, half-even rounding, and doubles entering through
 * their shortest text (or 15 digits through fromDouble15). They also cover whether a value is
 * storable as a double, and how values beyond a double's range are displayed. Every sum test
 * checks AmountSum's total against plain Amount addition of fromDouble per value, over fixed rows,
 * tens of thousands of random doubles and merged partial sums.
 */
#include "Amount.h"

#include <QRandomGenerator>
#include <QtTest>
#include <vector>
#include <cmath>
#include <cstring>

class AmountTest : public QObject
{
    Q_OBJECT
private slots:
    void parsesAndWritesExactText_data();
    void parsesAndWritesExactText();
    void refusesWhatIsNoNumber();
    void arithmeticIsExact();
    void roundsTiesToEven_data();
    void roundsTiesToEven();
    void storedDoublesEnterThroughTheirText();
    void largeValuesNeverWrap();
    void sumsExactly_data();
    void sumsExactly();
    void sumAgreesWithShortestText();
    void sumsOfPartsAddUpAsOneSum();
    void displaysBeyondADouble();
};

void AmountTest::parsesAndWritesExactText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "30.46155" << "30.46155";
    // Canonical text drops trailing zeros and a trailing point, writes exponents out in full, and
    // never puts a minus before zero.
    QTest::newRow("trailing zeros") << "10.000000" << "10";
    QTest::newRow("leading point") << ".5" << "0.5";
    QTest::newRow("trailing point") << "7." << "7";
    QTest::newRow("negative") << "-0.30" << "-0.3";
    QTest::newRow("minus zero") << "-0" << "0";
    QTest::newRow("exponent") << "1e12" << "1000000000000";
    QTest::newRow("negative exponent") << "25e-6" << "0.000025";
    QTest::newRow("blanks") << "  12.99 " << "12.99";
    // 1e20 is above any 64-bit integer, yet its text is still written out digit by digit.
    QTest::newRow("huge") << "1e20" << "100000000000000000000";
    QTest::newRow("integer") << "12" << "12";
    QTest::newRow("decimal") << "12.50" << "12.5";
    QTest::newRow("sign") << "+5" << "5";
}

void AmountTest::parsesAndWritesExactText()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    const std::optional<Amount> amount = Amount::parse(typed);
    QVERIFY(amount.has_value());
    QCOMPARE(amount->toText(), text);
}

void AmountTest::refusesWhatIsNoNumber()
{
    // Comma decimals, hex, a lone point, a bare exponent and a doubled sign are all refused.
    // 1e99999 is refused too, although its syntax is valid.
    for (const char *text : {"", " ", "abc", "1.2.3", "1,5", "--1", ".", "e5", "1e", "0x10", "1e99999", "12a"})
        QVERIFY2(!Amount::parse(QString::fromLatin1(text)).has_value(), text);
}

void AmountTest::arithmeticIsExact()
{
    const Amount price = *Amount::parse("12.99");
    const Amount quantity = *Amount::parse("2.345");
    // 12.99 × 2.345 is 25.98 + 4.48155 = 30.46155 exactly. A product of doubles would only land
    // near this value.
    QCOMPARE((price * quantity).toText(), QStringLiteral("30.46155"));
    // 0.1 + 0.2 is 0.3, not 0.30000000000000004
    QCOMPARE((Amount::fromDouble(0.1) + Amount::fromDouble(0.2)).toText(), QStringLiteral("0.3"));
    QVERIFY(Amount::fromDouble(0.1) + Amount::fromDouble(0.2) == Amount::fromDouble(0.3));
    QVERIFY(*Amount::parse("-1") < Amount());
    QCOMPARE((-*Amount::parse("5")).sign(), -1);
    QCOMPARE(Amount::parse("-5")->abs().toText(), QStringLiteral("5"));
    QCOMPARE(Amount::fromInteger(-42).toText(), QStringLiteral("-42"));
    // toFixed pads with zeros up to the decimals asked for.
    QCOMPARE(Amount::parse("10")->toFixed(6), QStringLiteral("10.000000"));
    QCOMPARE(Amount::parse("0.000001")->toFixed(6), QStringLiteral("0.000001"));
    // -0.5 at 0 decimals is a tie that goes to the even 0, written without a minus sign.
    QCOMPARE(Amount::parse("-0.5")->toFixed(0), QStringLiteral("0"));
}

void AmountTest::roundsTiesToEven_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("rounded");
    // 0.125 is an exact tie, and 2 is even, so the 5 is dropped.
    QTest::newRow("down to even") << "0.125" << 2 << "0.12";
    // Parsed from text, 2.675 is an exact tie. 7 is odd, so it goes up to 2.68, unlike the double
    // nearest 2.675, which lies just below it.
    QTest::newRow("up to even") << "2.675" << 2 << "2.68";
    QTest::newRow("beyond half") << "2.00004" << 4 << "2";
    // Dropping the final 5 of 30.46155 is an exact half, and the kept 5 is odd, so the result
    // rises to 30.4616.
    QTest::newRow("ten-thousandths tie") << "30.46155" << 4 << "30.4616";
    // In -30.46145 the kept digit 4 is even, so the tie stays at -30.4614.
    QTest::newRow("negative tie") << "-30.46145" << 4 << "-30.4614";
    // 9.9999995 at 6 decimals is a tie on an odd 9, so it rounds up and carries all the way to 10.
    QTest::newRow("six decimals") << "9.9999995" << 6 << "10";
    // Negative decimals round left of the point: 25 is a tie between 20 and 30, and 2 is even.
    QTest::newRow("to tens") << "25" << -1 << "20";
    QTest::newRow("no change") << "1.5" << 4 << "1.5";
}

void AmountTest::roundsTiesToEven()
{
    QFETCH(QString, value);
    QFETCH(int, decimals);
    QFETCH(QString, rounded);
    QCOMPARE(Amount::parse(value)->rounded(decimals).toText(), rounded);
}

void AmountTest::storedDoublesEnterThroughTheirText()
{
    QCOMPARE(Amount::fromDouble(30.46155).toText(), QStringLiteral("30.46155"));
    // fromDouble takes the shortest text that reads back as the same double, which for 0.1+0.2 has
    // 17 significant digits. fromDouble15 rounds to 15 digits and so gives 0.3.
    QCOMPARE(Amount::fromDouble(0.1 + 0.2).toText(), QStringLiteral("0.30000000000000004"));
    QCOMPARE(Amount::fromDouble15(0.1 + 0.2).toText(), QStringLiteral("0.3"));
    QCOMPARE(Amount::fromDouble(-0.0).toText(), QStringLiteral("0"));
    QCOMPARE(Amount::fromVariant(QVariant()).toText(), QStringLiteral("0"));
    QCOMPARE(Amount::fromVariant(QVariant(QStringLiteral("2.5"))).toText(), QStringLiteral("2.5"));
    QCOMPARE(Amount::fromVariant(QVariant(qint64(7))).toText(), QStringLiteral("7"));
    // The text 30.46155 converts back to exactly the double that the literal gives.
    QCOMPARE(Amount::parse("30.46155")->toDouble(), 30.46155);
    QVERIFY(Amount::parse("30.46155")->isStorable());
}

void AmountTest::largeValuesNeverWrap()
{
    const Amount quantity = *Amount::parse("1e12");
    const Amount total = quantity * *Amount::parse("1000");
    QCOMPARE(total.toText(), QStringLiteral("1000000000000000"));
    QVERIFY(total.isStorable());
    QVERIFY(total.sign() > 0);
    const Amount big = *Amount::parse("1e308");
    QVERIFY(big.isStorable());
    // 1e308 × 1000 = 1e311 is exact as an Amount but larger than any finite double, so it is not
    // storable.
    QVERIFY(!(big * *Amount::parse("1000")).isStorable());
    // more digits than a double holds: exact here, but not storable as REAL
    QVERIFY(!Amount::parse("1000000000000000.0001")->isStorable());
    // Adding 1 changes only the integer digits; the four decimals come through untouched.
    QCOMPARE((*Amount::parse("922337203685477.5807") + *Amount::parse("1")).toText(),
             QStringLiteral("922337203685478.5807"));
}

void AmountTest::sumsExactly_data()
{
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QString>("total");
    QTest::newRow("none") << QList<double>{} << "0";
    QTest::newRow("0.1 + 0.2") << QList<double>{0.1, 0.2} << "0.3";
    QTest::newRow("back to zero") << QList<double>{0.1, 0.2, -0.3} << "0";
    // 1e15 and -1e15 cancel exactly, leaving 30.46155 - 30.46 = 0.00155, with nothing lost to the
    // large terms.
    QTest::newRow("mixed scales") << QList<double>{30.46155, -30.46, 1e15, -1e15} << "0.00155";
    // 0.30000000000000004 + 0.3333333333333333 = 0.63333333333333334. Each term enters with its
    // full shortest text, not a rounded one.
    QTest::newRow("long shortest forms") << QList<double>{0.1 + 0.2, 1.0 / 3} << "0.63333333333333334";
    // 5e-324 is the smallest positive subnormal double. It survives between ±1e308 as 323 zeros
    // after the point followed by a 5.
    QTest::newRow("extremes") << QList<double>{1e308, 5e-324, -1e308} << QString("0.") + QString(323, '0') + "5";
    // Infinity and NaN count as zero. The check against expected below means fromDouble must also
    // give zero for them.
    QTest::newRow("not finite is zero") << QList<double>{qInf(), qQNaN(), 2.5} << "2.5";
}

void AmountTest::sumsExactly()
{
    QFETCH(QList<double>, values);
    QFETCH(QString, total);
    AmountSum sum;
    QVERIFY(sum.isEmpty());
    Amount expected;
    for (double v : values) {
        sum.add(v);
        expected += Amount::fromDouble(v);
    }
    // isEmpty stays true only when nothing was added, even if the values that were added total
    // zero.
    QCOMPARE(sum.isEmpty(), values.isEmpty());
    QCOMPARE(sum.total().toText(), total);
    QVERIFY(sum.total() == expected);
    // Integers and exact amounts join the same total.
    sum.add(qint64(-7));
    // -7 and 7.000000000000000000001 leave 1e-21 on top of the doubles' total, which only an exact
    // sum keeps.
    sum.add(*Amount::parse("7.000000000000000000001"));
    QCOMPARE(sum.total(), expected + *Amount::parse("0.000000000000000000001"));
}

void AmountTest::sumAgreesWithShortestText()
{
    // Each value alone, so a wrong decimal for any one of them shows: money of
    // up to six decimals, values near the fast path's edges, and random bits.
    QRandomGenerator random(20240611);
    // Fixed values first: money-like decimals, integers near 2^50 and 2^53 (9007199254740993
    // itself rounds to a neighbour as a double), the smallest subnormal and the largest double.
    QList<double> values{0.1, 0.7, 1.1, 2.675, 30.46155, 1e-7, 123456.789012, 1125899906842.623,
                         1125899906842624.0, 9007199254740993.0, 0.1 + 0.2, 1.0 / 3, 5e-324, 1.7976931348623157e308};
    for (int i = 0; i < 20000; ++i) {
        const int decimals = int(random.bounded(8));
        // A random integer in [-2^51, 2^51) divided by 10 raised to 0 through 16 gives values with
        // up to 16 decimal places.
        values << double(random.bounded(qint64(1) << 52) - (qint64(1) << 51)) / std::pow(10.0, decimals + random.bounded(10));
        // memcpy reinterprets 64 random bits as a double, which reaches subnormals and extreme
        // exponents. NaN and infinity are skipped.
        quint64 bits = random.generate64();
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any))
            values << any;
    }
    for (double v : values) {
        AmountSum sum;
        sum.add(v);
        // Compared with == and a QFAIL, so the message can show the input with 17 significant
        // digits next to both totals.
        if (!(sum.total() == Amount::fromDouble(v)))
            QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3")
                                 .arg(QString::number(v, 'g', 17), sum.total().toText(), Amount::fromDouble(v).toText())));
    }
}

void AmountTest::sumsOfPartsAddUpAsOneSum()
{
    // Values of every kind the sum keeps apart (few decimals, large values,
    // long shortest forms, integers, exact amounts), added one by one and in
    // parts merged afterwards: the same total, count and copies.
    QRandomGenerator random(20261212);
    // whole receives every value; parts splits the same values at random among five sums, which
    // are merged later.
    AmountSum whole;
    Amount expected;
    std::vector<AmountSum> parts(5);
    for (int i = 0; i < 3000; ++i) {
        // Each value goes to whole and to one of the five parts, chosen at random.
        AmountSum &part = parts[size_t(random.bounded(int(parts.size())))];
        switch (random.bounded(5)) {
        case 0: {
            const double v = double(random.bounded(2000000) - 1000000) / 100;
            whole.add(v);
            part.add(v);
            expected += Amount::fromDouble(v);
            break;
        }
        case 1: {
            // Integers up to 2^52 times 1000.5 give large values, up to about 4.5e18.
            const double v = double(random.bounded(qint64(1) << 52)) * 1000.5;
            whole.add(v);
            part.add(v);
            expected += Amount::fromDouble(v);
            break;
        }
        case 2: {
            // Dividing by 7 gives long repeating shortest forms.
            const double v = double(random.bounded(100000)) / 7;
            whole.add(v);
            part.add(v);
            expected += Amount::fromDouble(v);
            break;
        }
        case 3: {
            // Shifting right by one keeps the magnitude within qint64 before a random sign is
            // applied.
            const qint64 v = qint64(random.generate64() >> 1) * (random.bounded(2) ? 1 : -1);
            whole.add(v);
            part.add(v);
            expected += Amount::fromInteger(v);
            break;
        }
        default: {
            // A ...000000001 tail gives far more decimals than a double holds, so these can only
            // enter as exact Amounts.
            const Amount v = *Amount::parse(QStringLiteral("0.%1").arg(random.bounded(1000000000)) + "000000001");
            whole.add(v);
            part.add(v);
            expected += v;
        }
        }
    }
    AmountSum merged;
    merged.add(AmountSum()); // an empty part adds nothing
    QVERIFY(merged.isEmpty());
    for (const AmountSum &part : parts) {
        // Each part is copy-constructed and then assigned before merging. A copy or assignment
        // that lost part of its state would change the merged total.
        const AmountSum copy = part;
        AmountSum assigned;
        assigned = copy;
        merged.add(assigned);
    }
    QVERIFY(whole.total() == expected);
    QVERIFY(merged.total() == expected);
    QVERIFY(!merged.isEmpty());
}

void AmountTest::displaysBeyondADouble()
{
    QCOMPARE(Amount::parse("30.46155")->toDisplayText(), QStringLiteral("30.46155"));
    // 1e309 is above the largest double, yet it still displays, in exponent form.
    QCOMPARE(Amount::parse("1e309")->toDisplayText(), QStringLiteral("1e+309"));
    // Display keeps 15 significant digits: 1.234567890123456789 becomes 1.23456789012346.
    QCOMPARE(Amount::parse("-1234567890123456789e300")->toDisplayText(), QStringLiteral("-1.23456789012346e+318"));
    // 9999999999999999 rounds up at 15 digits to 1e16, so the exponent shown is 316.
    QCOMPARE(Amount::parse("9999999999999999e300")->toDisplayText(), QStringLiteral("1e+316"));
    QVERIFY(Amount::notStorableMessage(QStringLiteral("合计")).startsWith(QStringLiteral("合计")));
}

QTEST_GUILESS_MAIN(AmountTest)
#include "tst_amount.moc"
