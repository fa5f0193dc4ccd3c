/*
 * Turns a checked entry into the row the purchase and sales pages store, shows a refused entry's
 * message and focus, and runs the delete command. rowToStore copies the trimmed keys and the
 * verdict's amounts. In return mode it takes the paid and owed amounts from the return offset
 * instead of the verdict. showRefusal and deleteRows stand apart from it and share no state.
 */
#include "EntrySave.h"

#include "DeleteFlow.h"
#include "Messages.h"
#include "ReturnOffset.h"

#include <QWidget>

namespace EntrySave {

MovementRecords::Row rowToStore(const MovementEntryRules::Entry &e, const MovementEntryRules::Verdict &v,
                                Side side, bool returnMode, qint64 editedId)
{
    MovementRecords::Row r;
    r.productClass = e.productClass.trimmed();
    r.productName = e.productName.trimmed();
    r.productSpec = e.productSpec.trimmed();
    r.productCode = e.productCode.trimmed();
    r.price = v.price;
    r.partner = e.partner.trimmed();
    r.operatorName = e.operatorName.trimmed();
    r.date = e.date;
    r.memo = e.memo;
    // A return stores quantity and total negated, e.g. verdict quantity 3 and total 30 become -3
    // and -30, while the offset is computed from the positive total 30.
    if (returnMode) {
        r.quantity = -v.quantity;
        r.total = -v.total;
        // Any side other than Purchases is passed as Sales. An editedId of 0 passes an empty
        // string, so no row is left out of the partner's debt.
        const auto offset = ReturnOffset::forReturn(
            side == Side::Purchases ? Side::Purchases : Side::Sales,
            r.partner, r.date, Amount::fromDouble(v.total), editedId ? QString::number(editedId) : QString());
        // Stored as they are computed, so 已付金额 + 欠款金额 = 合计 holds as read back.
        if (!offset.paid.isStorable())
            throw Refusal{Amount::notStorableMessage(QStringLiteral("已付金额"))};
        if (!offset.owed.isStorable())
            throw Refusal{Amount::notStorableMessage(QStringLiteral("欠款金额"))};
        r.paid = offset.paid.toDouble();
        r.owed = offset.owed.toDouble();
    } else {
        r.quantity = v.quantity;
        r.total = v.total;
        r.paid = v.paid;
        r.owed = v.owed;
    }
    return r;
}

void showRefusal(const MovementEntryRules::Verdict &v, const Targets &t)
{
    using MovementEntryRules::Focus;
    // The code box is emptied only when the verdict asks for it and the caller supplied a clearing
    // function.
    if (v.clearCode && t.clearCode)
        t.clearCode();
    if (v.plainDialog)
        Messages::get().dialog(v.message);
    else
        Messages::get().box(v.message);
    // The focus stays where it is when the verdict names no field or the caller left that field's
    // widget null.
    QWidget *target = nullptr;
    switch (v.focus) {
    case Focus::Code: target = t.code; break;
    case Focus::Paid: target = t.paid; break;
    case Focus::Price: target = t.price; break;
    case Focus::Quantity: target = t.quantity; break;
    case Focus::Date:
        target = t.date;
        break;
    case Focus::None: break;
    }
    if (target)
        target->setFocus();
}

bool deleteRows(Side side, const QVariantList &selectedIds, const QString &selectedId,
                const QString &successText)
{
    // Ids arrive as variants and become 64-bit numbers; a selectedId that does not parse becomes 0
    // through toLongLong.
    QList<qint64> selected;
    for (const QVariant &v : selectedIds)
        selected << v.toLongLong();
    DeleteFlow::Options options;
    options.success = successText;
    options.nothingDeleted = QStringLiteral("要删除的记录已不存在，没有删除任何记录。");
    // The result is whether the user confirmed, not whether any row was deleted; the lambda is the
    // only place rows leave the table.
    return DeleteFlow::run<qint64>(DeleteChoice::Rule::SelectedElseClicked, selected, selectedId.toLongLong(), options,
                                   [side](const QList<qint64> &ids) { return MovementRecords::remove(side, ids); })
        .confirmed();
}

}
