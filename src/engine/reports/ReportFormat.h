#pragma once
#include "Amount.h"

#include <QString>

// How report values are written: numbers by a display format, amounts in
// Chinese capital figures.
namespace ReportFormat {

// The most decimal places a pattern or Round may ask for; a pattern's further
// places are not written.
constexpr int kMostDecimals = 30;

// A number by a FormatFloat-style pattern: '0' a digit always written, '#' a
// digit written when significant, '.' the decimal point, ',' anywhere in the
// integer part groups thousands, text in quotes and any other character as it
// is; "pos;neg;zero" sections. Rounded half away from zero (四舍五入) to the
// pattern's decimals, on the exact value.
// "#,##0.00": 1234.5 -> "1,234.50"; "#0.##": 2.5 -> "2.5", 0 -> "0".
QString formatNumber(const Amount &value, const QString &pattern);

// True when the pattern formats dates (it holds y, M, d, H, m or s and no
// digit placeholder).
bool isDatePattern(const QString &pattern);

// An amount in capital figures as written on Chinese invoices and receipts,
// rounded to 分 half away from zero (19.485 -> 壹拾玖元肆角玖分): 1001.5 -> "壹仟零壹元伍角", 0 -> "零元整",
// 10000000 -> "壹仟万元整", 0.05 -> "伍分". A negative amount is the capitals of
// its absolute value after "负" ("负壹佰元整"), as banks write a refund.
QString chineseCapitals(const Amount &value);

}
