/*
 * Builds the users page and one partners page, places each in its slot of the main window, and
 * connects the three partner commands to that single partners page, each command passing its own
 * kind to openKind.
 */
#include "PeoplePages.h"

#include "PartnersPage.h"
#include "ShellActions.h"
#include "UsersPage.h"

#include <QAction>

void installPeoplePages(ShellActions &w)
{
    w.setPageContent(w.page(ShellPage::Users), new UsersPage(w));

    auto *partners = new PartnersPage(w);
    w.setPageContent(w.page(ShellPage::Partners), partners);
    // The partners page is the context of all three connections, so they end when that page is
    // destroyed.
    QObject::connect(w.commandAction(ShellCommand::Customers), &QAction::triggered, partners,
                     [partners] { partners->openKind(PartnerNames::Kind::Customer); });
    QObject::connect(w.commandAction(ShellCommand::Suppliers), &QAction::triggered, partners,
                     [partners] { partners->openKind(PartnerNames::Kind::Supplier); });
    QObject::connect(w.commandAction(ShellCommand::OtherPartners), &QAction::triggered, partners,
                     [partners] { partners->openKind(PartnerNames::Kind::Other); });
}
