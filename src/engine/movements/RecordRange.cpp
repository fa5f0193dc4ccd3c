#include "RecordRange.h"

namespace RecordRange {

Range fromStored(int number)
{
    return number >= toStored(Range::All) && number <= toStored(Range::LastYear) ? static_cast<Range>(number)
                                                                                 : Range::All;
}

int toStored(Range range)
{
    return static_cast<int>(range);
}

Arguments arguments(Range range, const QDate &today)
{
    const QString year = QString::number(today.year());
    const QString month = QString::number(today.month());
    switch (range) {
    case Range::All:
        break;
    case Range::Today:
        return {year, month + QLatin1Char('-') + QString::number(today.day())};
    case Range::ThisMonth:
        return {year, month};
    case Range::ThisYear:
        return {year, QStringLiteral("0")};
    case Range::LastMonth:
        if (today.month() == 1)
            return {QString::number(today.year() - 1), QStringLiteral("12")};
        return {year, QString::number(today.month() - 1)};
    case Range::LastYear:
        return {QString::number(today.year() - 1), QStringLiteral("0")};
    }
    return {QStringLiteral("0"), QStringLiteral("0")};
}

}
