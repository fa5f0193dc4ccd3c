#pragma once
#include "Amount.h"
#include "Side.h"

#include <QDate>
#include <QString>

// A return first cancels what is still owed between the shop and the partner;
// only the rest is paid back in money.
namespace ReturnOffset {

struct Amounts {
    Amount paid; // 已付金额 of the return row (zero or negative)
    Amount owed; // 欠款金额 of the return row (zero or negative)
};

// From the partner's debt D and the return's value R (> 0). Exact, with no
// rounding, so paid + owed is exactly -R.
Amounts split(const Amount &debt, const Amount &returnValue);

// Σ欠款金额 of the partner's rows in yprk (Purchases) or ypck (Sales) dated on or
// before the date, leaving out the row being edited (excludeId empty: none),
// added exactly. Throws Sql::Error.
Amount partnerDebt(Side side, const QString &partner, const QDate &date, const QString &excludeId = {});

// Both steps: the amounts of a return row worth returnValue.
Amounts forReturn(Side side, const QString &partner, const QDate &date, const Amount &returnValue,
                  const QString &excludeId = {});

}
