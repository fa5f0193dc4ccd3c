/*
 * Checks a purchase or purchase-return entry before it is added or edited. The result is a Verdict
 * that holds either the parsed amounts or a message, a field to focus and dialog flags. checkAdd
 * and checkEdit first apply their own return-mode stock rule, and checkAdd also applies the
 * locked-operator rule. Both then share checkAmounts for required fields and numbers. Last comes
 * checkCode, which asks PurchaseRecords whether another class-and-name pair already uses the
 * product code. word picks the purchase or the return wording of each message from
 * Context::returnMode.
 */
#include "PurchaseEntryRules.h"

#include "NumberText.h"
#include "PurchaseRecords.h"

namespace PurchaseEntryRules {

namespace {

// Builds a refusal that holds only a message and an optional field to focus; no amounts are filled
// in.
Verdict refuse(const QString &message, Focus focus = Focus::None)
{
    Verdict v;
    v.message = message;
    v.focus = focus;
    return v;
}

QString word(const Context &c, const QString &purchase, const QString &ret)
{
    return c.returnMode ? ret : purchase;
}

// Steps shared by add and edit: required fields, conversions, total and paid.
Verdict checkAmounts(const Entry &e, const Context &c)
{
    struct Required {
        QString text;
        QString message;
        Focus focus;
    };
    // The order of these entries is the order of checking, so only the first empty field is
    // reported. A valid date becomes a non-empty placeholder, which lets the same emptiness test
    // cover it.
    const Required required[] = {
        {e.productClass, QStringLiteral("商品大类不能为空！"), Focus::None},
        {e.productName, QStringLiteral("商品名称不能为空！"), Focus::None},
        {e.productCode, QStringLiteral("商品编码不能为空！"), Focus::Code},
        {e.date.isValid() ? QStringLiteral("x") : QString(), word(c, QStringLiteral("进货日期不能为空！"), QStringLiteral("退货日期不能为空！")), Focus::None},
        {e.quantity, word(c, QStringLiteral("进货数量不能为空！"), QStringLiteral("退货数量不能为空！")), Focus::Quantity},
        {e.price, word(c, QStringLiteral("进货单价不能为空！"), QStringLiteral("退货单价不能为空！")), Focus::Price},
    };
    for (const Required &r : required)
        if (r.text.trimmed().isEmpty())
            return refuse(r.message, r.focus);

    Verdict v;
    if (!NumberText::parseAmount(e.price, &v.price))
        return refuse(word(c, QStringLiteral("进货单价输入有误,应为数字！"), QStringLiteral("退货单价输入有误,应为数字！")), Focus::Price);
    if (!NumberText::parseAmount(e.quantity, &v.quantity))
        return refuse(word(c, QStringLiteral("进货数量输入有误,应为数字！"), QStringLiteral("退货数量输入有误,应为数字！")), Focus::Quantity);

    // An empty total is worked out as price times quantity: price "2.5" and quantity "4" give
    // general(10).
    v.totalText = e.total.trimmed().isEmpty() ? productText(v.price, v.quantity) : e.total;
    v.paidText = e.paid;
    // In purchase mode, an empty paid box is accepted only while the owed label reads "0", and
    // then paid equals the total. In return mode, paid and owed are never parsed.
    if (!c.returnMode && e.paid.trimmed().isEmpty()) {
        if (e.owedLabel != QLatin1String("0"))
            return refuse(QStringLiteral("已付金额不能为空！"), Focus::Paid);
        v.paidText = v.totalText;
    }
    if (!NumberText::parseAmount(v.totalText, &v.total))
        return refuse(QStringLiteral("合计输入有误,应为数字！"));
    if (!c.returnMode) {
        if (!NumberText::parseAmount(v.paidText, &v.paid) || !NumberText::hasAtMostFourDecimals(v.paidText))
            return refuse(QStringLiteral("已付金额输入有误,应为数字！"), Focus::Paid);
        // Paid and total are compared in ten-thousandths as qint64. For example, total 10 with
        // paid 3 gives owed 7, and paid 12 is refused.
        if (NumberText::toTenThousandths(v.total) < NumberText::toTenThousandths(v.paid))
            return refuse(QStringLiteral("已付金额大于合计，请重新输入"), Focus::Paid);
        v.owed = NumberText::fromTenThousandths(
            std::max<qint64>(0, NumberText::toTenThousandths(v.total) - NumberText::toTenThousandths(v.paid)));
    }
    v.ok = true;
    return v;
}

// A code belongs to one class-and-name pair; several specs may share it.
Verdict checkCode(Verdict v, const Entry &e, qint64 excludeId)
{
    // The edit path passes the edited row's id, so that row is left out of the count.
    const auto use = PurchaseRecords::codeUse(e.productCode.trimmed(), excludeId);
    if (use.rows == 0)
        return v;
    if (use.productClass == e.productClass.trimmed() && use.productName == e.productName.trimmed())
        return v;
    // The refusal starts from a fresh Verdict, so none of v's parsed amounts carry over.
    Verdict r;
    r.plainDialog = true;
    // Only on add, and only when more than one row uses the code, is the code left in place. Every
    // other clash clears the code box and moves focus to it.
    if (use.rows > 1 && excludeId == 0) {
        r.message = QStringLiteral("检测到该商品编码已被其他商品使用,请重新输入新的商品编码");
    } else {
        r.message = QStringLiteral("检测到该商品编码已被其他商品使用,请重新输入新的商品编码即可");
        r.clearCode = true;
        r.focus = Focus::Code;
    }
    return r;
}

}

QString productText(double price, double quantity)
{
    return NumberText::general(price * quantity);
}

Verdict checkAdd(const Entry &e, const Context &c)
{
    // For returns with negative stock forbidden, the stock must parse and be above zero, and the
    // quantity may not exceed it. With stock "5", a quantity of "6" is refused.
    if (c.returnMode && c.noNegativeStock) {
        double quantity = 0;
        if (!NumberText::parseAmount(e.quantity, &quantity))
            return refuse(QStringLiteral("退货数量输入有误,应为数字！"), Focus::Quantity);
        double stock = 0;
        const bool hasStock = !c.stockText.isEmpty() && NumberText::parseAmount(c.stockText, &stock) && stock > 0;
        if (!hasStock)
            return refuse(QStringLiteral("该商品库存数为") + c.stockText + QStringLiteral(",不能采购退货"));
        if (quantity > stock)
            return refuse(QStringLiteral("您录入的采购退货数量") + e.quantity + QStringLiteral("大于该商品现有库存数")
                          + c.stockText + QStringLiteral("，不能采购退货"));
    }
    // The operator name is compared after trimming, and the current user name is compared as
    // given.
    if (c.lockOperator && e.operatorName.trimmed() != c.currentUserName)
        return refuse(QStringLiteral("您已设置了\"不允许更改进货人的名称\"的权限，仅允许增加进货人为:") + c.currentUserName
                      + QStringLiteral("的记录"));
    Verdict v = checkAmounts(e, c);
    if (!v.ok)
        return v;
    return checkCode(v, e, 0);
}

Verdict checkEdit(const Entry &e, const Context &c)
{
    if (c.returnMode && c.noNegativeStock) {
        double quantity = 0;
        if (!NumberText::parseAmount(e.quantity, &quantity))
            return refuse(QStringLiteral("退货数量输入有误,应为数字！"), Focus::Quantity);
        double stock = 0;
        // A stock text that is empty or does not parse leaves stock at 0.
        if (!c.stockText.isEmpty())
            NumberText::parseAmount(c.stockText, &stock);
        // The edited row's old quantity is added back first. With stock 3 and an old quantity of
        // 2, a new quantity of 5 passes and 6 is refused.
        if (quantity > stock + c.editedOldQuantity)
            return refuse(QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功"));
    }
    Verdict v = checkAmounts(e, c);
    if (!v.ok)
        return v;
    // The edited row itself is left out, so a product whose code no other row
    // uses can have its class or name corrected.
    return checkCode(v, e, c.editedId);
}

}
