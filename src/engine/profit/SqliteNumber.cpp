/*
 * Carries SQLite's typing through arithmetic. Two integer operands stay integer unless the
 * compiler's overflow builtins report overflow, in which case the result is computed in double.
 * Any NULL operand gives NULL, and ofReal turns NaN into NULL.
 */
#include "SqliteNumber.h"

#include "Amount.h"

#include <cmath>
#include <limits>

SqliteNumber SqliteNumber::ofReal(double value)
{
    return std::isnan(value) ? SqliteNumber{} : SqliteNumber{Real, 0, value};
}

QVariant SqliteNumber::toVariant() const
{
    return type == Integer ? QVariant(qlonglong(integer)) : type == Real ? QVariant(real) : QVariant();
}

bool SqliteNumber::lessThan(const SqliteNumber &other) const
{
    // A NULL on either side makes the comparison false, so the chain's "quantity below sold" test
    // never holds when there are no sales.
    return !isNull() && !other.isNull() && toReal() < other.toReal();
}

SqliteNumber SqliteNumber::times(const SqliteNumber &other) const
{
    if (isNull() || other.isNull())
        return {};
    qint64 product = 0;
    if (type == Integer && other.type == Integer && !__builtin_mul_overflow(integer, other.integer, &product))
        return ofInteger(product);
    return ofReal(toReal() * other.toReal());
}

SqliteNumber SqliteNumber::minus(const SqliteNumber &other) const
{
    if (isNull() || other.isNull())
        return {};
    qint64 difference = 0;
    if (type == Integer && other.type == Integer && !__builtin_sub_overflow(integer, other.integer, &difference))
        return ofInteger(difference);
    return ofReal(toReal() - other.toReal());
}

SqliteNumber SqliteNumber::dividedBy(const SqliteNumber &other) const
{
    // Division by zero, integer or real, yields NULL.
    if (isNull() || other.isNull() || other.toReal() == 0)
        return {};
    // Integer division truncates toward zero: 7 / 2 gives 3, while 7.0 / 2 gives 3.5; min / -1
    // would overflow and goes to real instead.
    if (type == Integer && other.type == Integer
        && !(integer == std::numeric_limits<qint64>::min() && other.integer == -1))
        return ofInteger(integer / other.integer);
    return ofReal(toReal() / other.toReal());
}

void SqliteNumber::addTo(AmountSum &sum) const
{
    if (type == Integer)
        sum.add(integer);
    else if (type == Real)
        sum.add(real);
}
