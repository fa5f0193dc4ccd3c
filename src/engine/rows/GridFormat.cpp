/*
 * Turns numbers and cell values into display text through a format pattern. parse reads the
 * format's first ';' section into digit counts, a thousands flag and literal text. number and
 * amount round to the pattern's maximum decimals, and shape pads those digits and adds the sign
 * and literals.
 */
#include "GridFormat.h"
#include "Amount.h"
#include "FixedDigits.h"
#include "NumberText.h"

#include <QRegularExpression>
#include <cmath>

namespace GridFormat {

namespace {

struct Pattern
{
    QString prefix;
    QString suffix;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
};

// The digit run spans from the first to the last of 0 # . , and any other character inside it is
// skipped. Example: "$#,##0.0#" gives prefix "$", thousands on, minInteger 1, minDecimals 1 and
// maxDecimals 2.
Pattern parse(const QString &format)
{
    Pattern p;
    const QString section = format.section(QLatin1Char(';'), 0, 0);
    int first = -1;
    int last = -1;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A format with no digit character keeps all of its text as prefix, with every count at zero.
    if (first < 0) {
        p.prefix = section;
        return p;
    }
    p.prefix = section.left(first);
    p.suffix = section.mid(last + 1);
    bool afterPoint = false;
    for (int i = first; i <= last; ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('.'))
            afterPoint = true;
        else if (c == QLatin1Char(','))
            p.thousands = p.thousands || !afterPoint;
        else if (c == QLatin1Char('0')) {
            if (afterPoint) {
                ++p.minDecimals;
                ++p.maxDecimals;
            } else {
                ++p.minInteger;
            }
        } else if (c == QLatin1Char('#') && afterPoint) {
            ++p.maxDecimals;
        }
    }
    return p;
}

// The digits of |value| with exactly p.maxDecimals decimals, shaped by the
// pattern.
QString shape(const Pattern &p, const QString &fixed, bool negativeValue)
{
    QString digits = shapeFixedDigits(fixed, p.minInteger, p.minDecimals, p.thousands);
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    // The minus is dropped when every shown digit is zero, so a negative value that rounds to zero
    // prints without a sign.
    const bool negative = negativeValue && digits.contains(nonZero);
    return (negative ? QStringLiteral("-") : QString()) + p.prefix + digits + p.suffix;
}

}

QString number(double value, const QString &format)
{
    if (format.isEmpty() || !std::isfinite(value))
        return NumberText::general(value);
    const Pattern p = parse(format);
    // Rounding before printing fixes the sign from the rounded value, and QString::number then
    // writes exactly maxDecimals decimals.
    const double rounded = NumberText::roundHalfEven(value, p.maxDecimals);
    return shape(p, QString::number(std::fabs(rounded), 'f', p.maxDecimals), rounded < 0);
}

QString amount(const Amount &value, const QString &format)
{
    if (format.isEmpty())
        return value.toDisplayText();
    const Pattern p = parse(format);
    // The sign comes from the exact value; shape drops it again when the rounded digits are all
    // zero.
    return shape(p, value.abs().toFixed(p.maxDecimals), value.sign() < 0);
}

bool isNumber(const QVariant &value)
{
    return NumberText::isNumber(value);
}

QString cell(const QVariant &value, const QString &format)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return number(value.toDouble(), format);
    // Other numeric values keep their own text when there is no format, and are formatted as
    // doubles when there is one.
    if (isNumber(value))
        return format.isEmpty() ? value.toString() : number(value.toDouble(), format);
    return value.toString();
}

}
