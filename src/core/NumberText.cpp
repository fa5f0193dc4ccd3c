#include "NumberText.h"

#include <cmath>

namespace NumberText {

QString general(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return value == 0.0 ? QStringLiteral("0") : QString::number(value);
    return QString::number(value, 'g', 15);
}

double roundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    // d.dddddddddddddde±XX: 15 significant digits, the form users see.
    const QString sci = QString::number(std::fabs(value), 'e', 14);
    const int ePos = sci.indexOf(QLatin1Char('e'));
    QString digits = sci.left(ePos);
    digits.remove(QLatin1Char('.'));
    const int exponent = sci.mid(ePos + 1).toInt();
    const int keep = exponent + 1 + decimals; // digits left of the rounding point
    if (keep >= digits.size())
        return value;
    if (keep < 0)
        return 0.0 * (value < 0 ? -1 : 1);
    const QString kept = digits.left(keep);
    const QString rest = digits.mid(keep);
    qint64 mantissa = kept.isEmpty() ? 0 : kept.toLongLong();
    const QChar first = rest.at(0);
    bool beyondHalf = false;
    for (int i = 1; i < rest.size(); ++i)
        if (rest.at(i) != QLatin1Char('0')) {
            beyondHalf = true;
            break;
        }
    if (first > QLatin1Char('5') || (first == QLatin1Char('5') && beyondHalf))
        ++mantissa;
    else if (first == QLatin1Char('5') && (mantissa % 2) != 0)
        ++mantissa;
    const double magnitude = QStringLiteral("%1e%2").arg(mantissa).arg(-decimals).toDouble();
    return value < 0 ? -magnitude : magnitude;
}

QString vbStr(double value)
{
    QString text = general(value);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return value >= 0 ? QLatin1Char(' ') + text : text;
}

QString percentText(double value)
{
    return QString::number(roundHalfEven(value * 100.0, 2), 'f', 2) + QLatin1Char('%');
}

}
