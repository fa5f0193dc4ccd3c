#pragma once
#include <QString>
#include <QVariant>
#include <QtGlobal>

// Numbers as the program shows and compares them.
namespace NumberText {
// The one number format of the program: the shortest text, at most 15
// significant digits, without the noise of computing in doubles
// ("8", "0.1", "1234.5", 986394.6755000009 -> "986394.6755"; a run of zeros
// or nines up to the 15th digit is noise, a quotient's repeating digits are
// not), written out without an exponent from 1e-10 to below 1e15.
QString general(double value);
// The 15-significant-digit general form as VB writes it (noise included).
QString digits15(double value);
// Rounds to n decimals with ties to even, deciding ties on the value's
// 15-significant-digit decimal form (2.675 -> 2.68 at n = 2, 0.125 -> 0.12).
double roundHalfEven(double value, int decimals);
// VB's Str: a leading blank for zero and positive numbers, no leading zero
// before the point (" 25.4", "-12.5", " .5", " 0").
QString vbStr(double value);
// True for a value of a number type (what SQL reads as INTEGER or REAL):
// shown, formatted and summed as a number.
bool isNumber(const QVariant &value);
}
