// The tool bar: one button per main command, some with a drop-down of related
// commands. The buttons run the menu bar's actions, so a command is wired once.
#include "TFrm_shopmanage.h"
#include "ui_TFrm_shopmanage.h"

#include <QMenu>
#include <QToolButton>

namespace {
// A click on the button triggers the given action. With a drop-down the button becomes
// MenuButtonPopup: the main part still runs the command and the arrow opens the menu, which is a
// child of the button.
QToolButton *commandButton(QToolBar *bar, const char *name, const QString &caption, QAction *command,
                           const QList<QAction *> &dropDown = {})
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QObject::connect(button, &QToolButton::clicked, command, &QAction::trigger);
    if (!dropDown.isEmpty()) {
        auto *menu = new QMenu(button);
        menu->addActions(dropDown);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    bar->addWidget(button);
    return button;
}
}

// The buttons appear in call order. Each drop-down repeats the button's own command as its first
// entry, so that command is also in the list.
void TFrm_shopmanage::buildToolBar()
{
    Ui::TFrm_shopmanage &f = *ui;
    QToolBar *bar = f.spSkinToolBar1;
    commandButton(bar, "SBCgjh", QStringLiteral("采购进货"), f.MenuItem1, {f.MenuItem1, f.MenuItem2});
    commandButton(bar, "SBXsch", QStringLiteral("销售出货"), f.MenuItem3, {f.MenuItem3, f.MenuItem4});
    commandButton(bar, "SBKCCK", QStringLiteral("库存查看"), f.N17);
    commandButton(bar, "SBKCLR", QStringLiteral("商品利润"), f.N19, {f.N19, f.MenuKHLR, f.MenuYGLR, f.MenuYGTC});
    commandButton(bar, "SBSZ", QStringLiteral("其他收支"), f.MenuSZ);
    commandButton(bar, "SBXSTJ", QStringLiteral("销售统计"), f.N1,
                  {f.N1, f.MenuRXSTJ, f.N2, f.MenuKHXSTJ, f.KHQKTJ, f.GHSQKTJ});
    commandButton(bar, "SBKhgl", QStringLiteral("客户管理"), f.MenuKHGL, {f.MenuKHGL, f.MenuItem6, f.Menuwldw});
    commandButton(bar, "spSkinSpeedButton2", QStringLiteral("员工管理"), f.MenuYGGL);
}
