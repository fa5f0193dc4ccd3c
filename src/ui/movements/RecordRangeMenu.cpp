#include "RecordRangeMenu.h"

#include "DefaultRangeDialog.h"
#include "RecordRange.h"
#include "SettingsFile.h"
#include "SettingsKeys.h"

#include <QAction>
#include <QActionGroup>

RecordRangeMenu::RecordRangeMenu(Side side, QWidget *parent)
    : QMenu(parent)
    , m_side(side)
{
    const bool purchases = side == Side::Purchases;
    const QStringList names = {QStringLiteral("全部记录"), QStringLiteral("今日记录"), QStringLiteral("本月记录"),
                               QStringLiteral("本年记录"), QStringLiteral("上月记录"), QStringLiteral("去年记录")};
    // The object names are the old menus' item names, one set per page.
    const QStringList objects = purchases
        ? QStringList{"qbcgjl", "jrcgjl", "bycgjl", "bncgjk", "sycgjl", "qncgjl"}
        : QStringList{"qbxsjl", "jrxsjl", "byxsjl", "bnxsjl", "syxsjl", "qnxsjl"};
    auto *group = new QActionGroup(this);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (int i = 0; i < names.size(); ++i) {
        QAction *a = addAction(names.at(i));
        a->setObjectName(objects.at(i));
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            emit rangeChosen(i);
            markStoredRange();
        });
        m_rangeItems << a;
    }
    // The seventh item sets the default range; it never takes the check mark.
    addSeparator();
    QAction *setDefault = addAction(purchases ? QStringLiteral("设置采购界面默认显示记录范围")
                                              : QStringLiteral("设置销售界面默认显示记录范围"));
    setDefault->setObjectName(purchases ? QStringLiteral("cgmrfw") : QStringLiteral("xsmrfw"));
    connect(setDefault, &QAction::triggered, this, &RecordRangeMenu::chooseDefaultRange);
}

int RecordRangeMenu::storedRange() const
{
    const char *key = m_side == Side::Purchases ? SettingsKeys::kPurchaseRange : SettingsKeys::kSalesRange;
    return RecordRange::sanitize(
        SettingsFile().readInt(QString::fromLatin1(SettingsKeys::kSys), QString::fromLatin1(key), 0));
}

void RecordRangeMenu::markStoredRange()
{
    m_rangeItems.at(storedRange())->setChecked(true);
}

void RecordRangeMenu::chooseDefaultRange()
{
    if (!runDefaultRangeDialog(parentWidget(), m_side))
        return;
    markStoredRange();
    emit rangeChosen(storedRange());
}
