#pragma once
#include <QDate>
#include <QString>
#include <optional>

// The import's reading of a cell's text as a number or a date.
namespace ImportCellText {

// A finite number in the C locale's form; false for anything else.
bool number(const QString &text, double *value);

// Dates written 2010/1/5, 2010\1\5 or 2010.1.5 (the first of these separators
// found), with or without a time, or as a day number of the workbook's date
// system (counted from dayZero).
std::optional<QDate> date(const QString &text, const QDate &dayZero);

}
