/*
 * Creates the four sales statistics pages once, places each in its shell page, and connects the
 * daily and customer commands to functions that check the statistics right before showing their
 * page. Opening a page later only activates it.
 */
#include "SalesStatsPages.h"

#include "DaySalesPage.h"
#include "MonthSalesPage.h"
#include "PersonSalesPages.h"
#include "ShellActions.h"

#include <QAction>

void installSalesStatsPages(ShellActions &w)
{
    w.setPageContent(w.page(ShellPage::MonthSales), new MonthSalesPage(w));
    w.setPageContent(w.page(ShellPage::DaySales), new DaySalesPage(w));
    w.setPageContent(w.page(ShellPage::EmployeeSales), new EmployeeSalesPage(w));
    w.setPageContent(w.page(ShellPage::CustomerSales), new CustomerSalesPage(w));
    // The lambdas hold w by reference, so the ShellActions must outlive the connections; using
    // windowWidget as the context ends them when that widget is destroyed.
    QObject::connect(w.commandAction(ShellCommand::DaySales), &QAction::triggered, w.windowWidget(),
                     [&w] { showDaySales(w); });
    QObject::connect(w.commandAction(ShellCommand::CustomerSales), &QAction::triggered, w.windowWidget(),
                     [&w] { showCustomerSales(w); });
}

void showDaySales(ShellActions &w)
{
    // The page is activated only when permitCommand accepts the user's statistics right; otherwise
    // the current page stays.
    if (permitCommand(w.userRights().statisticsRight))
        w.activatePage(w.page(ShellPage::DaySales));
}

void showCustomerSales(ShellActions &w)
{
    if (permitCommand(w.userRights().statisticsRight))
        w.activatePage(w.page(ShellPage::CustomerSales));
}
