/*
 * Turns the value of a goods return into a paid part and an owed part, both as negative amounts.
 * partnerDebt sums the recorded debt of a supplier or customer up to the return's day. split
 * divides the return against that debt.
 */
#include "ReturnOffset.h"

#include "DateText.h"
#include "NumberText.h"
#include "Sql.h"

namespace ReturnOffset {

Amounts split(double debt, double returnValue)
{
    // The work is done in whole ten-thousandths so that comparisons and differences are exact. For
    // example, debt 30 and return 50 give paid -20 and owed -30, while debt 30 and return 10 give
    // paid 0 and owed -10.
    const qint64 d = NumberText::toTenThousandths(debt);
    const qint64 r = NumberText::toTenThousandths(returnValue);
    qint64 paid = 0;
    qint64 owed = 0;
    if (d >= 0 && r >= d) {
        paid = -(r - d);
        owed = -d;
    } else if (d >= 0) {
        paid = 0;
        owed = -r;
    } else {
        // A negative debt leaves nothing owed to offset, so the whole return goes to the paid
        // part.
        paid = -r;
        owed = 0;
    }
    return {NumberText::fromTenThousandths(paid), NumberText::fromTenThousandths(owed)};
}

double partnerDebt(Side side, const QString &partner, const QDate &date, const QString &excludeId)
{
    const bool purchases = side == Side::Purchases;
    QString sql = purchases
        ? QStringLiteral("SELECT sum(欠款金额) FROM yprk WHERE 供货商 = ? AND 入库日期 < ?")
        : QStringLiteral("SELECT sum(欠款金额) FROM ypck WHERE 客户 = ? AND 出库日期 < ?");
    // Half-open: every row of the return's day counts.
    QVariantList binds{partner, DateText::iso(date.addDays(1))};
    // The row with this ID is left out of the sum, with the ID bound as an integer.
    if (!excludeId.isEmpty()) {
        sql += QStringLiteral(" AND ID <> ?");
        binds << excludeId.toLongLong();
    }
    return Sql::scalar(sql, binds).toDouble(); // an empty sum reads 0
}

Amounts forReturn(Side side, const QString &partner, const QDate &date, double returnValue, const QString &excludeId)
{
    return split(partnerDebt(side, partner, date, excludeId), returnValue);
}

}
