#include "DebtStatisticsCommands.h"

#include "TFrmQkhk.h"
#include "TFrm_shopmanage.h"
#include "ui_TFrm_shopmanage.h"

namespace {

void openDebtStatistics(TFrm_shopmanage &w, bool suppliers)
{
    const UserRightFlags &rights = w.userRights();
    if (!permitCommand(rights.statright))
        return;
    // From the statistics menu the history of customer repayments can be
    // looked at but not deleted; the supplier window offers the delete.
    showDebtStatistics(&w, suppliers, w.currentUserName(), rights.ggyhright, rights.Noeditright, suppliers);
}

}

void wireDebtStatistics(TFrm_shopmanage &w)
{
    Ui::TFrm_shopmanage &f = w.form();
    QObject::connect(f.KHQKTJ, &QAction::triggered, &w, [&w] { openDebtStatistics(w, false); });
    QObject::connect(f.GHSQKTJ, &QAction::triggered, &w, [&w] { openDebtStatistics(w, true); });
}
