#pragma once
#include <QString>

// The digits of a fixed-point text ("1234.5000", no sign) as a display pattern
// shapes them: trailing decimal zeros dropped down to minDecimals, a lone 0
// before the point dropped when minInteger is 0, the integer part padded with
// zeros to minInteger digits and, with grouping, split into thousands by ','.
// Gives "integer.decimals", "integer", ".decimals" or "" (nothing left). The
// grid's and the reports' number formats both shape their digits here.
QString shapeFixedDigits(const QString &fixed, int minInteger, int minDecimals, bool grouping);
