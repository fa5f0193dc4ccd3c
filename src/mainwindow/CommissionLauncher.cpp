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
    commissionWindow(window)->exec();
}
