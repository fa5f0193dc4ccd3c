/*
 * Installs the users page and the partners page into two tab sheets of the main window, then
 * points three main-menu actions at the partners page so each opens it on customers, suppliers or
 * other partners.
 */
#include "PeoplePages.h"

#include "PartnersPage.h"
#include "TFrm_shopmanage.h"
#include "UsersPage.h"
#include "ui_TFrm_shopmanage.h"

#include <QAction>

void installPeoplePages(TFrm_shopmanage &w)
{
    Ui::TFrm_shopmanage &f = w.form();
    w.setPageContent(f.spSkinTabSheet4, new UsersPage(w));

    auto *partners = new PartnersPage(w);
    w.setPageContent(f.spSkinTabSheet7, partners);
    // The partners page is the connection context, so these menu links are dropped when the page
    // is destroyed.
    QObject::connect(f.MenuKHGL, &QAction::triggered, partners, [partners] { partners->openKind(PartnerNames::Kind::Customer); });
    QObject::connect(f.MenuItem6, &QAction::triggered, partners, [partners] { partners->openKind(PartnerNames::Kind::Supplier); });
    QObject::connect(f.Menuwldw, &QAction::triggered, partners, [partners] { partners->openKind(PartnerNames::Kind::Other); });
}
