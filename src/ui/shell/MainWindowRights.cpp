// The first page, chosen by the rights the user holds.
#include "MainWindow.h"
#include "ui_MainWindow.h"

void MainWindow::showFirstPage()
{
    const UserRightFlags &r = m_userRights;
    if (r.rkright) {
        activatePage(ui->purchaseTab);
    } else if (r.ckright) {
        activatePage(ui->salesTab);
    } else if (r.kcright) {
        activatePage(ui->stockTab);
        ui->stockAction->trigger(); // stock view
    } else if (r.splrright) {
        activatePage(ui->stockTab);
        ui->productProfitAction->trigger(); // product profit
    } else if (r.SZright) {
        activatePage(ui->incomeTab);
    } else if (r.statright) {
        activatePage(ui->monthSalesTab);
    } else if (r.yhright) {
        activatePage(ui->usersTab);
    } else if (r.khglright) {
        ui->customersAction->trigger(); // customers
    }
}
