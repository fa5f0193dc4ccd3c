#include "EntrySave.h"

#include "Messages.h"
#include "ReturnOffset.h"
#include "SqlError.h"

#include <QWidget>

namespace EntrySave {

MovementRecords::Row rowToStore(const MovementEntryRules::Entry &e, const MovementEntryRules::Verdict &v,
                                MovementRecords::Side side, bool returnMode, qint64 editedId)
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
    if (returnMode) {
        r.quantity = -v.quantity;
        r.total = -v.total;
        const auto offset = ReturnOffset::forReturn(
            side == MovementRecords::Side::Purchases ? ReturnOffset::Side::Purchases : ReturnOffset::Side::Sales,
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
    if (v.clearCode && t.clearCode)
        t.clearCode();
    if (v.plainDialog)
        Messages::get().dialog(v.message);
    else
        Messages::get().box(v.message);
    QWidget *target = nullptr;
    switch (v.focus) {
    case Focus::Code: target = t.code; break;
    case Focus::Paid: target = t.paid; break;
    case Focus::Price: target = t.price; break;
    case Focus::Quantity: target = t.quantity; break;
    case Focus::None: break;
    }
    if (target)
        target->setFocus();
}

bool deleteRows(MovementRecords::Side side, const QVariantList &selectedIds, const QString &selectedId,
                const QString &successText)
{
    QList<qint64> ids;
    for (const QVariant &v : selectedIds)
        ids << v.toLongLong();
    if (ids.isEmpty())
        ids << selectedId.toLongLong();
    const QString question = ids.size() > 1
        ? QStringLiteral("您确定要删除选中的这") + QString::number(ids.size()) + QStringLiteral("条记录吗？！")
        : QStringLiteral("您确定要删除这条记录吗？！");
    if (!Messages::get().question(question))
        return false;
    try {
        const int deleted = MovementRecords::remove(side, ids);
        Messages::get().box(deleted > 0 ? successText : QStringLiteral("要删除的记录已不存在，没有删除任何记录。"));
    } catch (const Sql::Error &) {
        Messages::get().box(QStringLiteral("数据处理失败！"));
    }
    return true;
}

}
