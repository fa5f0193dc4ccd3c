#pragma once
#include <QDate>

// The record ranges of the purchase and sales lists, and the dates each one
// covers.
namespace RecordRange {

// The numbers are the ones stored as a list's default range (CGJHJL, XSCHJL)
// and the order of the range menu.
enum class Range { All = 0, Today = 1, ThisMonth = 2, ThisYear = 3, LastMonth = 4, LastYear = 5 };

// Every record, or one whole day, month or year: made only whole, so its dates
// always bound what its caption names.
class Span
{
public:
    enum class Unit { All, Day, Month, Year };

    Span() = default; // every record
    static Span day(const QDate &date);
    static Span month(int year, int month);
    static Span year(int year);

    Unit unit() const { return m_unit; }
    // The first day and the day after the last (a half-open range); null for
    // every record.
    QDate first() const { return m_first; }
    QDate afterLast() const;

private:
    Span(Unit unit, const QDate &first);

    Unit m_unit = Unit::All;
    QDate m_first;
};

// A stored number as a range; one outside 0 to 5 counts as All.
Range fromStored(int number);
int toStored(Range range);
// The dates the range covers on the given day.
Span span(Range range, const QDate &today);
}
