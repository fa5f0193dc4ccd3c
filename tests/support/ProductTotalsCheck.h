#pragma once
#include <QSqlDatabase>
#include <QStringList>

// The product totals held against a fresh computation in the same exact
// arithmetic (Amount), from the movement rows as they stand: one line per
// product whose totals differ, empty when all agree.
namespace ProductTotalsCheck {
QStringList differences(QSqlDatabase db);
}
