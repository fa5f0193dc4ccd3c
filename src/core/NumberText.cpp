#include "NumberText.h"

#include "DecimalRounding.h"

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
    return DecimalRounding::roundHalfEven(value, decimals);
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
