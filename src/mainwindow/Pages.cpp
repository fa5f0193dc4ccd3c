/*
 * Fills the main window's pages. The purchase and sales pages are created directly and set into
 * tab sheets 1 and 2. The other pages are installed by their own install functions, which can also
 * connect page activation, as installIncomePage does.
 */
#include "Pages.h"

#include "IncomePage.h"
#include "PeoplePages.h"
#include "PersonProfitPage.h"
#include "PurchasePage.h"
#include "SalesPage.h"
#include "SalesStatsPages.h"
#include "StockProfitPage.h"
#include "TFrm_shopmanage.h"
#include "ui_TFrm_shopmanage.h"

void installPages(TFrm_shopmanage &w)
{
    Ui::TFrm_shopmanage &f = w.form();
    w.setPageContent(f.spSkinTabSheet1, new PurchasePage(w));
    w.setPageContent(f.spSkinTabSheet2, new SalesPage(w));
    installStockProfitPage(w);
    installPersonProfitPages(w);
    installSalesStatsPages(w);
    installIncomePage(w);
    installPeoplePages(w); // users page, and the partners page with its three commands
}
