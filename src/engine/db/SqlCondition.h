#pragma once
#include <QString>
#include <QVariantList>

// A piece of SQL with the values bound to its "?" placeholders, in the order
// they appear. Pieces are joined in text order, so their binds stay in step.
struct SqlCondition
{
    QString sql;
    QVariantList binds;

    bool isEmpty() const { return sql.isEmpty(); }

    SqlCondition &operator+=(const SqlCondition &other)
    {
        sql += other.sql;
        binds += other.binds;
        return *this;
    }
    SqlCondition &operator+=(const QString &text)
    {
        sql += text;
        return *this;
    }
};

inline SqlCondition operator+(SqlCondition left, const SqlCondition &right)
{
    left += right;
    return left;
}
