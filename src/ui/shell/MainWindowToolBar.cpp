// The tool bar: one button per main command, some with a drop-down of related
// commands. The buttons run the menu bar's actions, so a command is wired once.
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include <QMenu>
#include <QToolButton>

namespace {
// Adds a text-only button, parented to bar, whose click triggers command. With a non-empty
// dropDown it also gets a menu of those actions, opened from its arrow part, while the main part
// still runs command.
QToolButton *commandButton(QToolBar *bar, const char *name, const QString &caption, QAction *command,
                           const QList<QAction *> &dropDown = {})
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Triggering the action runs the same handlers the menu item runs, so the button needs no
    // wiring of its own.
    QObject::connect(button, &QToolButton::clicked, command, &QAction::trigger);
    if (!dropDown.isEmpty()) {
        // The menu belongs to the button, while its actions stay owned by the form and are shared
        // with the menu bar.
        auto *menu = new QMenu(button);
        menu->addActions(dropDown);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    bar->addWidget(button);
    return button;
}
}

// Each drop-down lists its button's own action first, so that command can also be picked from the
// menu. The stock, income and users buttons have no drop-down.
void MainWindow::buildToolBar()
{
    Ui::MainWindow &f = *ui;
    QToolBar *bar = f.toolBar;
    commandButton(bar, "SBCgjh", QStringLiteral("采购进货"), f.purchaseAction, {f.purchaseAction, f.purchaseReturnAction});
    commandButton(bar, "SBXsch", QStringLiteral("销售出货"), f.salesAction, {f.salesAction, f.customerReturnAction});
    commandButton(bar, "SBKCCK", QStringLiteral("库存查看"), f.stockAction);
    commandButton(bar, "SBKCLR", QStringLiteral("商品利润"), f.productProfitAction, {f.productProfitAction, f.customerProfitAction, f.employeeProfitAction, f.commissionAction});
    commandButton(bar, "SBSZ", QStringLiteral("其他收支"), f.incomeAction);
    commandButton(bar, "SBXSTJ", QStringLiteral("销售统计"), f.monthSalesAction,
                  {f.monthSalesAction, f.daySalesAction, f.employeeSalesAction, f.customerSalesAction, f.customerDebtsAction, f.supplierDebtsAction});
    commandButton(bar, "SBKhgl", QStringLiteral("客户管理"), f.customersAction, {f.customersAction, f.suppliersAction, f.otherPartnersAction});
    commandButton(bar, "usersToolButton", QStringLiteral("员工管理"), f.usersAction);
}
