#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// Dates as the program stores and shows them: "yyyy-MM-dd" and
// "yyyy-MM-dd HH:mm:ss", whatever the system's locale says.
namespace DateText {
QString iso(const QDate &date);
QString isoTimestamp(const QDateTime &at);
// Accepts "yyyy-MM-dd" with an optional time part; invalid QDate otherwise.
QDate parse(const QString &text);
}
