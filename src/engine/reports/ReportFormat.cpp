/*
 * Writes report numbers by display patterns and amounts as Chinese capital figures, rounding half
 * away from zero on the exact Amount throughout. formatNumber splits a pattern into sections,
 * picks the positive, negative or zero section by the value rounded at the first section's
 * decimals, and then parses and applies that section. parsePattern turns one section into prefix,
 * digit counts and suffix, and applyPattern rounds the magnitude and hands the fixed digits to
 * shapeFixedDigits. chineseCapitals rounds to 分 and writes the integer part in groups of four
 * digits, followed by 角 and 分.
 */
#include "ReportFormat.h"
#include "FixedDigits.h"

#include <QStringList>

namespace ReportFormat {

namespace {

// 10^-decimals as an exact amount.
Amount unit(int decimals)
{
    // For decimals 2 this parses "1e-2", giving exactly 0.01; roundedHalfAway adds it to move up
    // by one unit at that place.
    return *Amount::parse(QStringLiteral("1e%1").arg(-decimals));
}

// Rounded to the decimals half away from zero (四舍五入), on the exact value:
// where rounding ties to even went down by exactly half a unit, it goes up.
Amount roundedHalfAway(const Amount &value, int decimals)
{
    const Amount magnitude = value.abs();
    Amount r = magnitude.rounded(decimals);
    const Amount below = magnitude - r;
    // Example: for 2.5 at 0 decimals, a rounded result of 2 leaves below = 0.5, and 0.5 + 0.5
    // equals unit(0) = 1, so r becomes 3. Working on the magnitude and restoring the sign
    // afterwards makes -2.5 give -3 in the same way.
    if (below.sign() > 0 && below + below == unit(decimals))
        r += unit(decimals);
    return value.sign() < 0 ? -r : r;
}

// One section of a pattern, split into what stands before the digits, the
// digit part and what stands after.
struct NumberPattern {
    QString prefix, suffix;
    int minInteger = 0;  // '0's before the point
    int minDecimals = 0; // '0's after the point
    int maxDecimals = 0; // '0's and '#'s after the point
    bool grouping = false;
    bool hasDigits = false;
};

// Only one digit run is read: after a non-structural character or a quote ends it, later '0', '#',
// '.' and ',' go into the suffix as text. For "#,##0.00" this gives grouping on, minInteger 1 and
// min/max decimals 2; for "#0.##" it gives minInteger 1, minDecimals 0 and maxDecimals 2.
NumberPattern parsePattern(const QString &section)
{
    NumberPattern p;
    bool inDigits = false, afterDigits = false, afterPoint = false;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (afterDigits || inDigits ? p.suffix : p.prefix) += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            if (inDigits) {
                inDigits = false;
                afterDigits = true;
            }
            continue;
        }
        const bool digit = c == QLatin1Char('0') || c == QLatin1Char('#');
        const bool structural = digit || c == QLatin1Char('.') || c == QLatin1Char(',');
        if (structural && !afterDigits) {
            inDigits = true;
            p.hasDigits = p.hasDigits || digit;
            if (c == QLatin1Char('.'))
                afterPoint = true;
            else if (c == QLatin1Char(','))
                p.grouping = !afterPoint || p.grouping;
            else if (afterPoint) {
                ++p.maxDecimals;
                if (c == QLatin1Char('0'))
                    p.minDecimals = p.maxDecimals;
            } else if (c == QLatin1Char('0'))
                ++p.minInteger;
            continue;
        }
        if (inDigits) {
            inDigits = false;
            afterDigits = true;
        }
        (afterDigits ? p.suffix : p.prefix) += c;
    }
    p.maxDecimals = qMin(p.maxDecimals, kMostDecimals);
    p.minDecimals = qMin(p.minDecimals, kMostDecimals);
    return p;
}

// A ';' inside quotes is kept as text, and the quotes stay in the section so parsePattern can
// still tell quoted text from placeholders.
QStringList splitSections(const QString &pattern)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

QString applyPattern(const Amount &magnitude, const NumberPattern &p)
{
    // A section without '0' or '#' prints only its text, so a zero section such as "\"-\"" writes
    // "-" for zero.
    if (!p.hasDigits)
        return p.prefix + p.suffix;
    const QString digits = shapeFixedDigits(roundedHalfAway(magnitude, p.maxDecimals).toFixed(p.maxDecimals),
                                            p.minInteger, p.minDecimals,
                                                  p.grouping);
    return p.prefix + digits + p.suffix;
}

}

// Example with "0.00;(0.00);\"-\"": -0.004 rounds to 0.00 and prints "-"; -0.005 rounds half away
// to -0.01 and takes the second section, which gets the absolute value, so any sign must come from
// that section's own text.
QString formatNumber(const Amount &value, const QString &pattern)
{
    const QStringList sections = splitSections(pattern);
    const int decimalsOfFirst = parsePattern(sections.first()).maxDecimals;
    // The zero section applies to what rounds to zero at the first section's decimals.
    const Amount rounded = roundedHalfAway(value, decimalsOfFirst);
    if (rounded.isZero() && sections.size() >= 3)
        return applyPattern(Amount(), parsePattern(sections.at(2)));
    if (rounded.sign() < 0 && sections.size() >= 2)
        return applyPattern(value.abs(), parsePattern(sections.at(1)));
    const QString text = applyPattern(value.abs(), parsePattern(sections.first()));
    // With fewer than two sections the '-' is added only when the rounded value is negative, so
    // -0.004 under "0.00" prints "0.00", not "-0.00".
    return rounded.sign() < 0 ? QLatin1Char('-') + text : text;
}

bool isDatePattern(const QString &pattern)
{
    bool dateLetter = false;
    for (const QChar c : pattern) {
        // A digit placeholder anywhere rules out a date pattern: "yyyy-MM-dd" is a date pattern,
        // "0.00" is not.
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            return false;
        if (QStringLiteral("yMdHhms").contains(c))
            dateLetter = true;
    }
    return dateLetter;
}

QString chineseCapitals(const Amount &value)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString places[] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};

    const Amount cents = roundedHalfAway(value, 2);
    const QString fixed = cents.abs().toFixed(2); // "1001.50"
    const int point = fixed.indexOf(QLatin1Char('.'));
    const QString integer = fixed.left(point);
    const int jiao = fixed.at(point + 1).digitValue();
    const int fen = fixed.at(point + 2).digitValue();

    // The integer part in groups of four digits (个, 万, 亿, 万亿, …); a 零 stands
    // for every run of zeros between two written digits.
    QString yuan;
    bool pendingZero = false;
    // Groups are counted from the right. Group g carries 万 when g is odd and one 亿 for every two
    // groups: g=1 is 万, g=2 is 亿, g=3 is 万亿.
    const int groups = (int(integer.size()) + 3) / 4;
    for (int g = groups - 1; g >= 0; --g) {
        const int end = int(integer.size()) - g * 4;
        const int begin = qMax(0, end - 4);
        const QString group = integer.mid(begin, end - begin).rightJustified(4, QLatin1Char('0'));
        if (group == QLatin1String("0000")) {
            // An all-zero group writes nothing, not even its 万 or 亿, and asks for one 零 only if
            // digits have already been written. Example: 100000001 gives "壹亿" for the first group,
            // skips the middle group and writes "零壹" for the last.
            pendingZero = !yuan.isEmpty();
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            const int d = group.at(i).digitValue();
            if (d == 0) {
                // Zeros before the first written digit never produce 零, and a zero run at the end
                // writes nothing, because 零 is only added just before the next written digit: 1001
                // gives "壹仟零壹".
                pendingZero = !yuan.isEmpty();
                continue;
            }
            if (pendingZero)
                yuan += digits.at(0);
            pendingZero = false;
            yuan += digits.at(d) + places[3 - i];
        }
        QString unit = g % 2 == 1 ? QStringLiteral("万") : QString();
        for (int k = 0; k < g / 2; ++k)
            unit += QStringLiteral("亿");
        yuan += unit;
    }

    QString out;
    if (!yuan.isEmpty())
        out = yuan + QStringLiteral("元");
    if (jiao == 0 && fen == 0)
        out = (out.isEmpty() ? QStringLiteral("零元") : out) + QStringLiteral("整");
    else {
        if (jiao > 0)
            out += digits.at(jiao) + QStringLiteral("角");
        else if (!out.isEmpty())
            out += digits.at(0); // 壹佰元零伍分
        if (fen > 0)
            out += digits.at(fen) + QStringLiteral("分");
    }
    return cents.sign() < 0 ? QStringLiteral("负") + out : out;
}

}
