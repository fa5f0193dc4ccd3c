#pragma once
#include <QString>
#include <QVariant>

class Amount;

// Text of grid cells and footers.
namespace GridFormat {

// A number in a display format of '0' (digit always shown), '#' (digit shown
// when significant), '.' and ',' (thousands), with literal text before and
// after: "#0.00" gives "12.50", "#0.##" gives "12.5", "#,##0" gives "1,234".
// Rounds ties to even like the rest of the program. An empty format gives the
// general 15-digit form.
QString number(double value, const QString &format);

// An exact amount (a footer sum) in the same formats, rounded on its exact
// value; an empty format gives Amount::toDisplayText.
QString amount(const Amount &value, const QString &format);

// A cell value as shown: empty for null, numbers through number(), the rest as
// their text.
QString cell(const QVariant &value, const QString &format);

// True for values that are shown and summed as numbers.
bool isNumber(const QVariant &value);

}
