// The first page, chosen by the rights the user holds.
#include "MainWindow.h"
#include "ui_MainWindow.h"

// The rights are checked in a fixed order and the first one held decides. Stock and profit share
// the stock page and pick its view by triggering an action. The partners right only triggers the
// customers action. With no listed right the blank page stays.
void MainWindow::showFirstPage()
{
    const UserRightFlags &r = m_userRights;
    if (r.purchasesRight) {
        activatePage(ui->purchaseTab);
    } else if (r.salesRight) {
        activatePage(ui->salesTab);
    } else if (r.stockRight) {
        activatePage(ui->stockTab);
        ui->stockAction->trigger(); // stock view
    } else if (r.profitRight) {
        activatePage(ui->stockTab);
        ui->productProfitAction->trigger(); // product profit
    } else if (r.incomeRight) {
        activatePage(ui->incomeTab);
    } else if (r.statisticsRight) {
        activatePage(ui->monthSalesTab);
    } else if (r.usersRight) {
        activatePage(ui->usersTab);
    } else if (r.partnersRight) {
        ui->customersAction->trigger(); // customers
    }
}
