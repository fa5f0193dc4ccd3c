#include "SalesStatsPages.h"

#include "DaySalesPage.h"
#include "MonthSalesPage.h"
#include "PersonSalesPages.h"
#include "MainWindow.h"

#include <QAction>

void installSalesStatsPages(MainWindow &w)
{
    ShellActions &shell = w;
    w.setPageContent(shell.page(ShellPage::MonthSales), new MonthSalesPage(w));
    w.setPageContent(shell.page(ShellPage::DaySales), new DaySalesPage(w));
    w.setPageContent(shell.page(ShellPage::EmployeeSales), new EmployeeSalesPage(w));
    w.setPageContent(shell.page(ShellPage::CustomerSales), new CustomerSalesPage(w));
    QObject::connect(shell.commandAction(ShellCommand::DaySales), &QAction::triggered, &w, [&w] { showDaySales(w); });
    QObject::connect(shell.commandAction(ShellCommand::CustomerSales), &QAction::triggered, &w, [&w] { showCustomerSales(w); });
}

void showDaySales(MainWindow &w)
{
    if (permitCommand(w.userRights().statisticsRight))
        w.activatePage(w.page(ShellPage::DaySales));
}

void showCustomerSales(MainWindow &w)
{
    if (permitCommand(w.userRights().statisticsRight))
        w.activatePage(w.page(ShellPage::CustomerSales));
}
