#pragma once
#include "PeriodCondition.h"
#include "SqlCondition.h"

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// Small random shops for comparing a statement with the one it replaced:
// purchases, sales, returns, zero and fractional quantities, product keys,
// customers and operators in several letter cases, dates on month and year
// edges with and without a time of day, some without a date; repayments of
// both kinds and income entries. Replaces the contents of the tables.
namespace RandomMovements {

void fill(QRandomGenerator &random);

// The periods around the data: all time, years, months on the year's edge,
// a leap day, a day, a range across the new year.
QList<PeriodValues> periods();
QString describe(const PeriodValues &period);

// Every row of both statements, each value with its type, doubles to the
// last bit (the texts of the anyCase fields without regard to ASCII letter
// case); an empty text when they agree, else the first difference.
QString difference(const SqlCondition &actual, const SqlCondition &expected, const QStringList &anyCase = {});

// The same, recorded as the running test's failure (naming the round and what
// was compared); true when they agree.
bool agree(int round, const QString &what, const SqlCondition &actual, const SqlCondition &expected,
           const QStringList &anyCase = {});

}
