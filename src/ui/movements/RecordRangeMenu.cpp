/*
 * Builds the record-range menu for either the purchase or the sales page. It holds six checkable
 * range actions in an exclusive group, followed by one item that sets the default range. A range
 * action emits rangeChosen and then puts the check back on the stored default, so the check mark
 * never follows a plain range pick. The default item runs the dialog, and on OK it re-marks the
 * check and emits the newly stored range.
 */
#include "RecordRangeMenu.h"

#include "DefaultRangeDialog.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"

#include <QAction>
#include <QActionGroup>

RecordRangeMenu::RecordRangeMenu(Side side, QWidget *parent)
    : QMenu(parent)
    , m_side(side)
{
    using RecordRange::Range;
    const bool purchases = side == Side::Purchases;
    // The object names are the old menus' item names, one set per page.
    struct Item {
        Range range;
        const char *text;
        // Only the object name differs between the two sides; the text is shared, and both names
        // are used as given.
        const char *purchaseObject;
        const char *salesObject;
    };
    const Item items[] = {
        {Range::All, "全部记录", "qbcgjl", "qbxsjl"},       {Range::Today, "今日记录", "jrcgjl", "jrxsjl"},
        {Range::ThisMonth, "本月记录", "bycgjl", "byxsjl"}, {Range::ThisYear, "本年记录", "bncgjk", "bnxsjl"},
        {Range::LastMonth, "上月记录", "sycgjl", "syxsjl"}, {Range::LastYear, "去年记录", "qncgjl", "qnxsjl"},
    };
    auto *group = new QActionGroup(this);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (const Item &item : items) {
        QAction *a = addAction(QString::fromUtf8(item.text));
        a->setObjectName(QString::fromLatin1(purchases ? item.purchaseObject : item.salesObject));
        a->setCheckable(true);
        group->addAction(a);
        // The range is captured by value so that each action emits its own range.
        connect(a, &QAction::triggered, this, [this, range = item.range] {
            emit rangeChosen(range);
            // Picking a range would move the exclusive check onto this action, so the check is set
            // back onto the stored default here.
            markStoredRange();
        });
        m_rangeItems.insert(item.range, a);
    }
    // The seventh item sets the default range; it never takes the check mark.
    addSeparator();
    QAction *setDefault = addAction(purchases ? QStringLiteral("设置采购界面默认显示记录范围")
                                              : QStringLiteral("设置销售界面默认显示记录范围"));
    setDefault->setObjectName(purchases ? QStringLiteral("cgmrfw") : QStringLiteral("xsmrfw"));
    connect(setDefault, &QAction::triggered, this, &RecordRangeMenu::chooseDefaultRange);
}

RecordRange::Range RecordRangeMenu::storedRange() const
{
    const char *key = m_side == Side::Purchases ? SettingsKeys::kPurchaseRange : SettingsKeys::kSalesRange;
    // A missing key reads as 0, which RecordRange::fromStored turns into a range.
    return RecordRange::fromStored(
        SettingsFile().readInt(QString::fromLatin1(SettingsKeys::kSys), QString::fromLatin1(key), 0));
}

void RecordRangeMenu::markStoredRange()
{
    m_rangeItems.value(storedRange())->setChecked(true);
}

void RecordRangeMenu::chooseDefaultRange()
{
    // Cancelling the dialog leaves both the check mark and the shown records as they were.
    if (!runDefaultRangeDialog(parentWidget(), m_side))
        return;
    markStoredRange();
    emit rangeChosen(storedRange());
}
