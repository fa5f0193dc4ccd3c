/*
 * Maps the stored list ranges to Spans relative to a given day, and gives each span its exclusive
 * end. A Span keeps only its unit and first day; month and year spans always start on the 1st, so
 * afterLast can step forward by one whole unit.
 */
#include "RecordRange.h"

namespace RecordRange {

Span::Span(Unit unit, const QDate &first)
    : m_unit(unit)
    , m_first(first)
{
}

Span Span::day(const QDate &date)
{
    return {Unit::Day, date};
}

Span Span::month(int year, int month)
{
    return {Unit::Month, QDate(year, month, 1)};
}

Span Span::year(int year)
{
    return {Unit::Year, QDate(year, 1, 1)};
}

QDate Span::afterLast() const
{
    // All has no end: it falls through to a null date, matching its null first day.
    switch (m_unit) {
    case Unit::All:
        break;
    case Unit::Day:
        return m_first.addDays(1);
    case Unit::Month:
        return m_first.addMonths(1);
    case Unit::Year:
        return m_first.addYears(1);
    }
    return {};
}

Range fromStored(int number)
{
    // A stored number outside 0 to 5, such as 7 or -1, becomes All instead of being cast to an
    // enumerator that does not exist.
    return number >= toStored(Range::All) && number <= toStored(Range::LastYear) ? static_cast<Range>(number)
                                                                                 : Range::All;
}

int toStored(Range range)
{
    return static_cast<int>(range);
}

Span span(Range range, const QDate &today)
{
    // addMonths makes January's last month December of the previous year; only its year and month
    // are used.
    const QDate lastMonth = today.addMonths(-1);
    switch (range) {
    case Range::All:
        break;
    case Range::Today:
        return Span::day(today);
    case Range::ThisMonth:
        return Span::month(today.year(), today.month());
    case Range::ThisYear:
        return Span::year(today.year());
    case Range::LastMonth:
        return Span::month(lastMonth.year(), lastMonth.month());
    case Range::LastYear:
        return Span::year(today.year() - 1);
    }
    return {};
}

}
