/*
 * Splits a return's value between cancelling the partner's outstanding debt and money paid back,
 * reading that debt from the partner's rows up to the return's day. forReturn runs partnerDebt and
 * then split.
 */
#include "ReturnOffset.h"

#include "DateText.h"
#include "Sql.h"

namespace ReturnOffset {

Amounts split(const Amount &debt, const Amount &returnValue)
{
    // With debt 30 and return 50, owed is -30 and paid is -20. With debt 80, owed is -50 and paid
    // is zero. A negative debt leaves owed zero and paid -50.
    if (debt.sign() >= 0 && returnValue >= debt)
        return {-(returnValue - debt), -debt};
    if (debt.sign() >= 0)
        return {Amount(), -returnValue};
    return {-returnValue, Amount()};
}

Amount partnerDebt(Side side, const QString &partner, const QDate &date, const QString &excludeId)
{
    const bool purchases = side == Side::Purchases;
    QString sql = purchases
        ? QStringLiteral("SELECT amount_sum_text(欠款金额) FROM yprk WHERE 供货商 = ? AND 入库日期 < ?")
        : QStringLiteral("SELECT amount_sum_text(欠款金额) FROM ypck WHERE 客户 = ? AND 出库日期 < ?");
    // Half-open: every row of the return's day counts.
    QVariantList binds{partner, DateText::iso(date.addDays(1))};
    if (!excludeId.isEmpty()) {
        sql += QStringLiteral(" AND ID <> ?");
        // This keeps the edited row's own stored owed amount out of the debt that it offsets.
        binds << excludeId.toLongLong();
    }
    return Amount::fromVariant(Sql::scalar(sql, binds)); // an empty sum reads 0
}

Amounts forReturn(Side side, const QString &partner, const QDate &date, const Amount &returnValue,
                  const QString &excludeId)
{
    return split(partnerDebt(side, partner, date, excludeId), returnValue);
}

}
