#include "RecordRange.h"

namespace RecordRange {

int sanitize(int range)
{
    return range >= 0 && range <= 5 ? range : 0;
}

Arguments arguments(int range, const QDate &today)
{
    const QString year = QString::number(today.year());
    const QString month = QString::number(today.month());
    switch (sanitize(range)) {
    case 1:
        return {year, month + QLatin1Char('-') + QString::number(today.day())};
    case 2:
        return {year, month};
    case 3:
        return {year, QStringLiteral("0")};
    case 4:
        if (today.month() == 1)
            return {QString::number(today.year() - 1), QStringLiteral("12")};
        return {year, QString::number(today.month() - 1)};
    case 5:
        return {QString::number(today.year() - 1), QStringLiteral("0")};
    default:
        return {QStringLiteral("0"), QStringLiteral("0")};
    }
}

}
