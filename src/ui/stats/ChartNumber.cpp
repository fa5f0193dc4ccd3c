/*
 * Turns chart values into short plain-digit texts. Both label and axis pick a unit from the size
 * of the largest value, divide by that unit, round half to even and append the unit's name, so
 * every number of one chart shares a unit. label keeps two decimals, while axis keeps as many
 * decimals as the scaled step needs.
 */
#include "ChartNumber.h"

#include "NumberText.h"

#include <cmath>

namespace ChartNumber {

namespace {
struct Unit
{
    double size;
    QString name;
};

// The thresholds and sizes differ on purpose: from 100000 the unit is 万 (1e4), so 14882400 becomes
// 1488.24 before the name is appended; below 100000 the size is 1 and the name is empty.
Unit unitFor(double magnitude)
{
    if (magnitude >= 1e8)
        return {1e8, QStringLiteral("亿")};
    if (magnitude >= 1e5)
        return {1e4, QStringLiteral("万")};
    return {1, QString()};
}
}

QString label(double value)
{
    return label(value, value);
}

QString label(double value, double largest)
{
    // NaN and infinities give an empty label rather than a number.
    if (!std::isfinite(value))
        return QString();
    const Unit unit = unitFor(std::fabs(largest));
    const double shown = NumberText::roundHalfEven(value / unit.size, 2);
    if (shown == 0)
        return QStringLiteral("0"); // no unit on nothing
    return NumberText::general(shown) + unit.name;
}

QString axis(double value, double step, double largest)
{
    const Unit unit = unitFor(std::fabs(largest));
    const double scaledStep = step / unit.size;
    // Decimals come from the step's power of ten: a step of 20 gives floor(1.30) = 1, then max(0,
    // -1) = 0 decimals; a step of 0.5 gives floor(-0.30) = -1, so 1 decimal. The 1e-9 keeps an
    // exact step of 0.1 at one decimal if log10 lands a hair under -1.
    const int decimals = scaledStep > 0 ? std::max(0, int(-std::floor(std::log10(scaledStep) + 1e-9))) : 0;
    const double shown = NumberText::roundHalfEven(value / unit.size, decimals);
    if (shown == 0)
        return QStringLiteral("0");
    return QString::number(shown, 'f', decimals) + unit.name;
}

}
