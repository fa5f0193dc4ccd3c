#include "NumberText.h"

#include <QLocale>
#include "DecimalRounding.h"

#include <cmath>
#include <limits>

namespace NumberText {

namespace {

int significantDigits(const QString &text)
{
    int count = 0;
    bool leading = true;
    for (const QChar c : text) {
        if (c == QLatin1Char('e') || c == QLatin1Char('E'))
            break;
        if (!c.isDigit())
            continue;
        if (leading && c == QLatin1Char('0'))
            continue;
        leading = false;
        ++count;
    }
    return count;
}

// 'g' writes an exponent from 1e-5 down and from 1e15 up (at 15 digits); a
// shop's numbers read better written out up to 1e15.
QString plain(const QString &text)
{
    const int e = text.indexOf(QLatin1Char('e'));
    if (e < 0)
        return text;
    const int exponent = text.mid(e + 1).toInt();
    if (exponent < -10 || exponent >= 15)
        return text;
    QString mantissa = text.left(e);
    const bool negative = mantissa.startsWith(QLatin1Char('-'));
    if (negative)
        mantissa.remove(0, 1);
    QString digits = mantissa;
    digits.remove(QLatin1Char('.'));
    const int point = (mantissa.indexOf(QLatin1Char('.')) < 0 ? int(mantissa.size()) : int(mantissa.indexOf(QLatin1Char('.')))) + exponent;
    QString out;
    if (point <= 0)
        out = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
    else if (point >= digits.size())
        out = digits + QString(point - int(digits.size()), QLatin1Char('0'));
    else
        out = digits.left(point) + QLatin1Char('.') + digits.mid(point);
    return negative ? QLatin1Char('-') + out : out;
}

}

QString general(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return value == 0.0 ? QStringLiteral("0") : QString::number(value);
    // The shortest text that reads back as the value, when it has no more than
    // 15 significant digits: what was typed or stored.
    const QString shortest = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (significantDigits(shortest) < 15)
        return plain(shortest);
    // A value that needs 15 digits or more may be the result of computing in
    // doubles, its last digits noise: 986394.6755000009 for 986394.6755. Noise
    // is a run of zeros or nines up to the 15th digit after the digits that
    // matter, within a few units of the last place; a quotient's repeating
    // digits (8.81666666666667) are no noise and keep their 15 digits.
    QString all = QString::number(std::fabs(value), 'e', 16); // 17 significant digits
    all.truncate(all.indexOf(QLatin1Char('e')));
    all.remove(QLatin1Char('.'));
    const double tolerance = 16 * std::numeric_limits<double>::epsilon() * std::fabs(value);
    for (int digits = 1; digits <= 13; ++digits) {
        const QString text = QString::number(value, 'g', digits);
        if (std::fabs(text.toDouble() - value) > tolerance)
            continue;
        const QString run = all.mid(digits, 15 - digits);
        if (run.count(QLatin1Char('0')) == run.size() || run.count(QLatin1Char('9')) == run.size())
            return plain(text);
        break;
    }
    return plain(QString::number(value, 'g', 15));
}

QString digits15(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return value == 0.0 ? QStringLiteral("0") : QString::number(value);
    return QString::number(value, 'g', 15);
}

double roundHalfEven(double value, int decimals)
{
    return DecimalRounding::roundHalfEven(value, decimals);
}

QString vbStr(double value)
{
    QString text = digits15(value);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return value >= 0 ? QLatin1Char(' ') + text : text;
}

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

}
