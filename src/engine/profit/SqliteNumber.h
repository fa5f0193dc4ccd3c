#pragma once
#include <QVariant>

class AmountSum;

// A number as SQLite holds it (INTEGER, REAL or NULL) and SQLite's own
// arithmetic on it, so that C++ works out exactly what a statement would:
// integers stay integers unless they overflow, a NaN result is NULL, a
// division by zero is NULL.
struct SqliteNumber
{
    enum Type { Null, Integer, Real };
    Type type = Null;
    qint64 integer = 0;
    double real = 0;

    static SqliteNumber ofInteger(qint64 value) { return {Integer, value, 0}; }
    static SqliteNumber ofReal(double value);

    bool isNull() const { return type == Null; }
    double toReal() const { return type == Integer ? double(integer) : real; }
    QVariant toVariant() const;
    // "= 0" and "a < b" as conditions: false when a side is NULL.
    bool isZero() const { return !isNull() && toReal() == 0; }
    bool lessThan(const SqliteNumber &other) const;

    SqliteNumber times(const SqliteNumber &other) const;
    SqliteNumber minus(const SqliteNumber &other) const;
    SqliteNumber dividedBy(const SqliteNumber &other) const;

    // As amount_sum steps: a NULL is passed over.
    void addTo(AmountSum &sum) const;
};
