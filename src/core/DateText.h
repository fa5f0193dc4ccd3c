#pragma once
#include <QDate>
#include <QString>

// Dates as the program stores and shows them: "yyyy-MM-dd" and
// "yyyy-MM-dd HH:mm:ss", whatever the system's locale says.
namespace DateText {
QString iso(const QDate &date);
// Accepts "yyyy-MM-dd" with an optional time part; invalid QDate otherwise.
QDate parse(const QString &text);
// The date of a text that starts with "yyyy-MM-dd" in ASCII digits (what the
// program stores), as parse() reads it; an invalid QDate for any other text,
// which parse() must then read. Needs no QString: the SQL date functions call
// it on the stored bytes of every row.
QDate parseStoredPrefix(const char *text, qsizetype size);

// A date as a person types it in a date box, the whole text (white space
// around it aside): year, month and day in this order, joined by '-', '/' or
// '.' (month and day of one or two digits), or eight digits "yyyyMMdd". An
// invalid QDate for any other text, and for a day the calendar does not have
// ("2026-02-30"): never another date in its place.
QDate parseTyped(const QString &text);

// Why an entry's date cannot be stored, named by its box's caption: empty
// while date is valid; "<caption>不能为空！" when the box is blank, else
// "<caption>不是一个有效的日期！" (typed is the box's text, date its reading).
QString entryRefusal(const QString &caption, const QString &typed, const QDate &date);
}
