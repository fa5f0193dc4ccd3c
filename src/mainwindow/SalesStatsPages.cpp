/*
 * Installs the monthly, daily, employee and customer sales statistics pages into their tabs of the
 * main window, and connects two menu actions to the daily and customer page commands. Each command
 * opens its tab only when permitCommand allows the user's statistics right.
 */
#include "SalesStatsPages.h"

#include "DaySalesPage.h"
#include "MonthSalesPage.h"
#include "PersonSalesPages.h"
#include "TFrm_shopmanage.h"
#include "ui_TFrm_shopmanage.h"

#include <QAction>

void installSalesStatsPages(TFrm_shopmanage &w)
{
    Ui::TFrm_shopmanage &f = w.form();
    w.setPageContent(f.spSkinTabSheet6, new MonthSalesPage(w));
    w.setPageContent(f.spSkinTabSheet10, new DaySalesPage(w));
    w.setPageContent(f.spSkinTabSheet5, new EmployeeSalesPage(w));
    w.setPageContent(f.spSkinTabSheet9, new CustomerSalesPage(w));
    QObject::connect(f.MenuRXSTJ, &QAction::triggered, &w, [&w] { NRXSTJClick(w); });
    QObject::connect(f.MenuKHXSTJ, &QAction::triggered, &w, [&w] { NKHXSTJClick(w); });
}

// Opens the daily page tab (spSkinTabSheet10), and does nothing when permitCommand refuses
// statright.
void NRXSTJClick(TFrm_shopmanage &w)
{
    if (permitCommand(w.userRights().statright))
        w.activatePage(w.form().spSkinTabSheet10);
}

// Opens the customer page tab (spSkinTabSheet9) behind the same statright check.
void NKHXSTJClick(TFrm_shopmanage &w)
{
    if (permitCommand(w.userRights().statright))
        w.activatePage(w.form().spSkinTabSheet9);
}
