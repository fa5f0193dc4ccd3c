#pragma once
#include <QDate>
#include <QString>

// The record ranges of the purchase and sales lists: 0 all, 1 today, 2 this
// month, 3 this year, 4 last month, 5 last year. A range becomes the loaders'
// year and month arguments: year "0" all records; month "0" the whole year;
// "m" that month; "m-d" that day. No leading zeros.
namespace RecordRange {

struct Arguments {
    QString year;
    QString month;
};

// A stored value outside 0 to 5 counts as 0.
int sanitize(int range);
Arguments arguments(int range, const QDate &today);

}
