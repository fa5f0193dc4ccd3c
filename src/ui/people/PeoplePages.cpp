#include "PeoplePages.h"

#include "PartnersPage.h"
#include "MainWindow.h"
#include "UsersPage.h"
#include "ui_MainWindow.h"

#include <QAction>

void installPeoplePages(MainWindow &w)
{
    Ui::MainWindow &f = w.form();
    w.setPageContent(f.usersTab, new UsersPage(w));

    auto *partners = new PartnersPage(w);
    w.setPageContent(f.partnersTab, partners);
    QObject::connect(f.customersAction, &QAction::triggered, partners, [partners] { partners->openKind(PartnerNames::Kind::Customer); });
    QObject::connect(f.suppliersAction, &QAction::triggered, partners, [partners] { partners->openKind(PartnerNames::Kind::Supplier); });
    QObject::connect(f.otherPartnersAction, &QAction::triggered, partners, [partners] { partners->openKind(PartnerNames::Kind::Other); });
}
