#include "SalesStatsPages.h"

#include "DaySalesPage.h"
#include "MonthSalesPage.h"
#include "PersonSalesPages.h"
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include <QAction>

void installSalesStatsPages(MainWindow &w)
{
    Ui::MainWindow &f = w.form();
    w.setPageContent(f.monthSalesTab, new MonthSalesPage(w));
    w.setPageContent(f.daySalesTab, new DaySalesPage(w));
    w.setPageContent(f.employeeSalesTab, new EmployeeSalesPage(w));
    w.setPageContent(f.customerSalesTab, new CustomerSalesPage(w));
    QObject::connect(f.daySalesAction, &QAction::triggered, &w, [&w] { showDaySales(w); });
    QObject::connect(f.customerSalesAction, &QAction::triggered, &w, [&w] { showCustomerSales(w); });
}

void showDaySales(MainWindow &w)
{
    if (permitCommand(w.userRights().statright))
        w.activatePage(w.form().daySalesTab);
}

void showCustomerSales(MainWindow &w)
{
    if (permitCommand(w.userRights().statright))
        w.activatePage(w.form().customerSalesTab);
}
