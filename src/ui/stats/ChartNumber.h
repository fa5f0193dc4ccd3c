#pragma once
#include <QString>

// Numbers on the sales charts: plain digits, never an exponent, large
// amounts in 万 or 亿 so a label stays short ("1488.24万" for 14882400).
namespace ChartNumber {

// A value label: to two decimals, in 万 from 100000 and in 亿 from 1e8 —
// of the value itself, or of the largest value of its chart, so the marks of
// one chart share their unit.
QString label(double value);
QString label(double value, double largest);

// A value axis tick, on a scale whose ticks are step apart: in 万 (亿) when
// the scale reaches 100000 (1e8), with the decimals the step needs.
QString axis(double value, double step, double largest);

}
