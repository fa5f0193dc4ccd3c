/*
 * Fills the main window's pages. The purchase and sales pages are made here and set as their tabs'
 * content, and each other module installs its own pages against the same window.
 */
#include "Pages.h"

#include "IncomePage.h"
#include "PeoplePages.h"
#include "PersonProfitPage.h"
#include "PurchasePage.h"
#include "SalesPage.h"
#include "SalesStatsPages.h"
#include "StockProfitPage.h"
#include "MainWindow.h"
#include "ui_MainWindow.h"

void installPages(MainWindow &w)
{
    Ui::MainWindow &f = w.form();
    w.setPageContent(f.purchaseTab, new PurchasePage(w));
    w.setPageContent(f.salesTab, new SalesPage(w));
    installStockProfitPage(w);
    installPersonProfitPages(w);
    installSalesStatsPages(w);
    installIncomePage(w);
    installPeoplePages(w); // users page, and the partners page with its three commands
}
