#pragma once
#include "SqlCondition.h"

#include <QDate>
#include <QString>

// The five-way period choice of the query panels and statistics pages, and the
// date conditions it gives. Every condition is a half-open range on the stored
// "yyyy-MM-dd" text with bound values: first day <= column < day after the
// last, so a stored time of day never drops a row.

enum class PeriodKind { Day = 0, Month = 1, Year = 2, Range = 3, All = 4 };

// What the period controls of a site hold. Month and year are the combo texts
// as typed; they are checked (checkPeriod) before any statement is built.
struct PeriodValues
{
    PeriodKind kind = PeriodKind::All;
    QDate day;           // Day
    QString monthOrYear; // the month (Month) or the year (Year)
    QString yearOfMonth; // the year of the month (Month)
    QDate from;          // Range
    QDate to;            // Range
};

// The first day of the period and the day after its last; invalid dates for
// All and for values that do not pass checkPeriod.
struct PeriodBounds
{
    QDate first;
    QDate afterLast;
    bool isValid() const { return first.isValid() && afterLast.isValid(); }
};

// False, with the message for a "提示" box, when a month or year text is not a
// whole number or a month lies outside 1 to 12. Kinds without typed texts pass.
bool checkPeriod(const PeriodValues &values, QString *message = nullptr);

PeriodBounds periodBounds(const PeriodValues &values);

// " and column >= ? and column < ?" for the chosen period; empty for All. The
// column is a trusted identifier (e.g. "入库日期", "ypck.出库日期").
SqlCondition PeriodCondition(const PeriodValues &values, const QString &column);
// " and column < ?": the date lies on or before the last day of the period;
// empty for All.
SqlCondition PeriodEndCondition(const PeriodValues &values, const QString &column);
