#include "PeoplePages.h"

#include "PartnersPage.h"
#include "MainWindow.h"
#include "UsersPage.h"

#include <QAction>

void installPeoplePages(MainWindow &w)
{
    ShellActions &shell = w;
    w.setPageContent(shell.page(ShellPage::Users), new UsersPage(w));

    auto *partners = new PartnersPage(w);
    w.setPageContent(shell.page(ShellPage::Partners), partners);
    QObject::connect(shell.commandAction(ShellCommand::Customers), &QAction::triggered, partners, [partners] { partners->openKind(PartnerNames::Kind::Customer); });
    QObject::connect(shell.commandAction(ShellCommand::Suppliers), &QAction::triggered, partners, [partners] { partners->openKind(PartnerNames::Kind::Supplier); });
    QObject::connect(shell.commandAction(ShellCommand::OtherPartners), &QAction::triggered, partners, [partners] { partners->openKind(PartnerNames::Kind::Other); });
}
