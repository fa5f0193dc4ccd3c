/*
 * Splits a fixed-point text at its point and reshapes each side: decimal zeros trimmed, the
 * integer part padded, cleared or grouped.
 */
#include "FixedDigits.h"

QString shapeFixedDigits(const QString &fixed, int minInteger, int minDecimals, bool grouping)
{
    QString integer = fixed, decimals;
    if (const qsizetype point = fixed.indexOf(QLatin1Char('.')); point >= 0) {
        integer = fixed.left(point);
        decimals = fixed.mid(point + 1);
    }
    while (decimals.size() > minDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    // With minInteger 0 and minDecimals 0, "0.50" becomes ".5"; a zero integer part otherwise
    // stays.
    if (integer == QLatin1String("0") && minInteger == 0)
        integer.clear();
    while (integer.size() < minInteger)
        integer.prepend(QLatin1Char('0'));
    if (grouping)
        for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
            integer.insert(i, QLatin1Char(','));
    return decimals.isEmpty() ? integer : integer + QLatin1Char('.') + decimals;
}
