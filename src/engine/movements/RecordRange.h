#pragma once
#include <QDate>
#include <QString>

// The record ranges of the purchase and sales lists. A range becomes the
// loaders' year and month arguments: year "0" all records; month "0" the
// whole year; "m" that month; "m-d" that day. No leading zeros.
namespace RecordRange {

// The numbers are the ones stored as a list's default range (CGJHJL, XSCHJL)
// and the order of the range menu.
enum class Range { All = 0, Today = 1, ThisMonth = 2, ThisYear = 3, LastMonth = 4, LastYear = 5 };

struct Arguments {
    QString year;
    QString month;
};

// A stored number as a range; one outside 0 to 5 counts as All.
Range fromStored(int number);
int toStored(Range range);
Arguments arguments(Range range, const QDate &today);
}
