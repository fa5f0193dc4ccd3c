/*
 * Checks a purchase or sales entry before it is added or edited and returns a Verdict. The verdict
 * is either ok with the parsed price, quantity, total, paid and owed values, or the first refusal
 * with the field to focus. checkAdd and checkEdit apply the stock guard, and checkAdd also the
 * operator lock, then share checkAmounts. Both finish with checkCode, which asks MovementRecords
 * whether the code belongs to another class and name. productOfTexts and owedOfTexts compute the
 * same derived values for the form as fields are typed.
 */
#include "MovementEntryRules.h"

#include "DateText.h"
#include "MovementRecords.h"

#include <algorithm>

namespace MovementEntryRules {

namespace {

// Only message and focus are set; every other Verdict field keeps its default.
Verdict refuse(const QString &message, Focus focus = Focus::None)
{
    Verdict v;
    v.message = message;
    v.focus = focus;
    return v;
}

// The word of the mode in messages: 进货/出货, or 退货 in return mode.
QString unit(const Context &c)
{
    if (c.returnMode)
        return QStringLiteral("退货");
    return c.side == Side::Purchases ? QStringLiteral("进货") : QStringLiteral("出货");
}

// The one stock guard: purchase returns and sales take goods out of stock.
bool guardsStock(const Context &c)
{
    // Purchases are guarded only in return mode and sales only outside it, and neither when
    // noNegativeStock is off.
    return c.noNegativeStock && (c.side == Side::Purchases ? c.returnMode : !c.returnMode);
}

// Steps shared by add and edit: required fields, conversions, total and paid.
Verdict checkAmounts(const Entry &e, const Context &c, bool edit)
{
    struct Required {
        QString text;
        QString message;
        Focus focus;
    };
    QList<Required> required;
    // A date box holding no date is refused by its caption, never stored as another date.
    const QString dateRefusal = DateText::entryRefusal(unit(c) + QStringLiteral("日期"), e.dateText, e.date);
    QString priceWord = unit(c) + QStringLiteral("单价");
    // Only a new sale calls its price 销售单价; other cases use the mode word, as 退货单价.
    if (c.side == Side::Sales && !c.returnMode && !edit)
        priceWord = QStringLiteral("销售单价");
    if (c.side == Side::Purchases) {
        required = {{e.productClass, QStringLiteral("商品大类不能为空！"), Focus::None},
                    {e.productName, QStringLiteral("商品名称不能为空！"), Focus::None},
                    {e.productCode, QStringLiteral("商品编码不能为空！"), Focus::Code}};
    } else {
        // On the sales side an empty class means the typed code found no product, hence that
        // message.
        required = {{e.productCode, QStringLiteral("商品编码不能为空！"), Focus::Code},
                    {e.productClass, QStringLiteral("您输入的商品编码不存在，请重新输入"), Focus::Code}};
    }
    // An empty date refusal is given the text "x" to pass the emptiness test. Otherwise the
    // refusal becomes the message. Product fields come first, then date, quantity and price, and
    // the first empty one wins.
    required += {{dateRefusal.isEmpty() ? QStringLiteral("x") : QString(), dateRefusal, Focus::Date},
                 {e.quantity, unit(c) + QStringLiteral("数量不能为空！"), Focus::Quantity},
                 {e.price, priceWord + QStringLiteral("不能为空！"), Focus::Price}};
    for (const Required &r : required)
        if (r.text.trimmed().isEmpty())
            return refuse(r.message, r.focus);

    // A value its REAL column cannot hold exactly is refused rather than
    // stored changed.
    auto storable = [](const Amount &value, double *stored) {
        if (!value.isStorable())
            return false;
        *stored = value.toDouble();
        return true;
    };
    Verdict v;
    // Price and quantity are both parsed before either is tested for storability.
    const std::optional<Amount> price = Amount::parse(e.price);
    if (!price)
        return refuse(unit(c) + QStringLiteral("单价输入有误,应为数字！"), Focus::Price);
    const std::optional<Amount> quantity = Amount::parse(e.quantity);
    if (!quantity)
        return refuse(unit(c) + QStringLiteral("数量输入有误,应为数字！"), Focus::Quantity);
    if (!storable(*price, &v.price))
        return refuse(Amount::notStorableMessage(priceWord), Focus::Price);
    if (!storable(*quantity, &v.quantity))
        return refuse(Amount::notStorableMessage(unit(c) + QStringLiteral("数量")), Focus::Quantity);

    // An empty total is filled with price × quantity; for example, 2.5 and 4 give the display text
    // of 10.
    v.totalText = e.total.trimmed().isEmpty() ? productText(*price, *quantity) : e.total;
    v.paidText = e.paid;
    // Outside return mode, an empty paid field passes only when owedLabel is exactly "0", and paid
    // then equals the total.
    if (!c.returnMode && e.paid.trimmed().isEmpty()) {
        if (e.owedLabel != QLatin1String("0"))
            return refuse(QStringLiteral("已付金额不能为空！"), Focus::Paid);
        v.paidText = v.totalText;
    }
    const std::optional<Amount> total = Amount::parse(v.totalText);
    if (!total)
        return refuse(QStringLiteral("合计输入有误,应为数字！"));
    if (!storable(*total, &v.total))
        return refuse(Amount::notStorableMessage(QStringLiteral("合计")));
    // Returns skip paid and owed, so v.paid and v.owed keep their defaults.
    if (!c.returnMode) {
        const std::optional<Amount> paid = Amount::parse(v.paidText);
        if (!paid)
            return refuse(QStringLiteral("已付金额输入有误,应为数字！"), Focus::Paid);
        if (!storable(*paid, &v.paid))
            return refuse(Amount::notStorableMessage(QStringLiteral("已付金额")), Focus::Paid);
        // For example, total 100 with paid 120 is refused, while paid 60 leaves 40 owed.
        if (*total < *paid)
            return refuse(QStringLiteral("已付金额大于合计，请重新输入"), Focus::Paid);
        if (!storable(owedAmount(*total, *paid), &v.owed))
            return refuse(Amount::notStorableMessage(QStringLiteral("欠款金额")), Focus::Paid);
    }
    v.ok = true;
    return v;
}

// A purchase code belongs to one class-and-name pair; several specs may share it.
Verdict checkCode(Verdict v, const Entry &e, const Context &c)
{
    if (c.side != Side::Purchases)
        return v;
    const auto use = MovementRecords::codeUse(e.productCode.trimmed(), c.editedId);
    if (use.rows == 0)
        return v;
    if (use.productClass == e.productClass.trimmed() && use.productName == e.productName.trimmed())
        return v;
    Verdict r;
    r.plainDialog = true;
    // Adding while several other rows use the code keeps the code and only warns. Otherwise the
    // code field is cleared and focused.
    if (use.rows > 1 && c.editedId == 0) {
        r.message = QStringLiteral("检测到该商品编码已被其他商品使用,请重新输入新的商品编码");
    } else {
        r.message = QStringLiteral("检测到该商品编码已被其他商品使用,请重新输入新的商品编码即可");
        r.clearCode = true;
        r.focus = Focus::Code;
    }
    return r;
}

}

QString productText(const Amount &price, const Amount &quantity)
{
    return (price * quantity).toDisplayText();
}

bool productOfTexts(const QString &price, const QString &quantity, QString *text)
{
    // On false, *text is left unchanged.
    if (price.isEmpty() || quantity.isEmpty())
        return false;
    const std::optional<Amount> x = Amount::parse(price);
    const std::optional<Amount> y = Amount::parse(quantity);
    if (!x || !y)
        return false;
    *text = productText(*x, *y);
    return true;
}

Amount owedAmount(const Amount &total, const Amount &paid)
{
    // Both sides are rounded to four places first. A zero or negative difference gives the default
    // Amount(); for example, 100 less 100.00004 owes nothing.
    const Amount owed = total.rounded(4) - paid.rounded(4);
    return owed.sign() > 0 ? owed : Amount();
}

bool owedOfTexts(const QString &total, const QString &paid, QString *text)
{
    if (total.isEmpty() || paid.isEmpty())
        return false;
    const std::optional<Amount> t = Amount::parse(total);
    const std::optional<Amount> p = Amount::parse(paid);
    if (!t || !p)
        return false;
    *text = owedAmount(*t, *p).toDisplayText();
    return true;
}

Verdict checkAdd(const Entry &e, const Context &c)
{
    if (guardsStock(c)) {
        const bool purchases = c.side == Side::Purchases;
        const std::optional<Amount> quantity = Amount::parse(e.quantity);
        if (!quantity)
            return refuse(unit(c) + QStringLiteral("数量输入有误,应为数字！"), Focus::Quantity);
        // An empty or unparsable stock text counts as no stock.
        const std::optional<Amount> stock = c.stockText.isEmpty() ? std::nullopt : Amount::parse(c.stockText);
        const bool hasStock = stock && stock->sign() > 0;
        const QString refusal = purchases ? QStringLiteral("，不能采购退货") : QStringLiteral("，不能销售出货");
        // Zero or negative stock refuses before any quantity is compared.
        if (!hasStock)
            return refuse(QStringLiteral("该商品库存数为") + c.stockText
                          + (purchases ? QStringLiteral(",不能采购退货") : QStringLiteral(",不能销售出货")));
        // For example, stock "5" with quantity "8" is refused.
        if (*quantity > *stock)
            return refuse((purchases ? QStringLiteral("您录入的采购退货数量") : QStringLiteral("您录入的出货数量"))
                          + e.quantity + QStringLiteral("大于该商品现有库存数") + c.stockText + refusal);
    }
    // The operator name is compared trimmed against the current user's name.
    if (c.lockOperator && e.operatorName.trimmed() != c.currentUserName)
        return refuse(QStringLiteral("您已设置了\"不允许更改") + (c.side == Side::Purchases ? QStringLiteral("进货人") : QStringLiteral("出货人"))
                      + QStringLiteral("的名称\"的权限，仅允许增加") + (c.side == Side::Purchases ? QStringLiteral("进货人") : QStringLiteral("出货人"))
                      + QStringLiteral("为:") + c.currentUserName + QStringLiteral("的记录"));
    Verdict v = checkAmounts(e, c, false);
    if (!v.ok)
        return v;
    return checkCode(v, e, c);
}

Verdict checkEdit(const Entry &e, const Context &c)
{
    if (guardsStock(c)) {
        const std::optional<Amount> quantity = Amount::parse(e.quantity);
        if (!quantity)
            return refuse(unit(c) + QStringLiteral("数量输入有误,应为数字！"), Focus::Quantity);
        // The row's old quantity goes back to stock first. With stock 3 and old quantity 5, up to
        // 8 passes and 9 is refused; unparsable stock counts as Amount().
        const Amount stock = c.stockText.isEmpty() ? Amount() : Amount::parse(c.stockText).value_or(Amount());
        if (*quantity > stock + Amount::fromDouble(c.editedOldQuantity))
            return refuse(QStringLiteral("修改后该商品的库存数将为负数,此次修改不成功"));
    }
    Verdict v = checkAmounts(e, c, true);
    if (!v.ok)
        return v;
    // The edited row itself is left out, so a product whose code no other row
    // uses can have its class or name corrected.
    return checkCode(v, e, c);
}

}
