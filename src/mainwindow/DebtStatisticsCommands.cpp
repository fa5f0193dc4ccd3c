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
    showDebtStatistics(&w, suppliers, w.currentUserName(), rights.ggyhright, rights.Noeditright);
}

}

void wireDebtStatistics(TFrm_shopmanage &w)
{
    Ui::TFrm_shopmanage &f = w.form();
    QObject::connect(f.KHQKTJ, &QAction::triggered, &w, [&w] { openDebtStatistics(w, false); });
    QObject::connect(f.GHSQKTJ, &QAction::triggered, &w, [&w] { openDebtStatistics(w, true); });
}
