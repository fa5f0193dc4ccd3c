#include "CommissionLauncher.h"

#include "TFrmYGTC.h"
#include "TFrm_shopmanage.h"

TFrmYGTC *commissionWindow(TFrm_shopmanage &window)
{
    auto *dialog = window.findChild<TFrmYGTC *>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new TFrmYGTC(&window);
    return dialog;
}

void openCommissionWindow(TFrm_shopmanage &window)
{
    window.setPurchaseMode(0);
    window.setSalesMode(0);
    if (!permitCommand(window.userRights().splrright))
        return;
    // Modal for the whole program, without a nested event loop: the caller
    // needs no result, and a command run from a key stays short.
    TFrmYGTC *dialog = commissionWindow(window);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
