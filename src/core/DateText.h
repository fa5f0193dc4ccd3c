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
}
