#include "DebtStatisticsCommands.h"

#include "DebtStatisticsWindow.h"
#include "MainWindow.h"
#include "ui_MainWindow.h"

namespace {

void openDebtStatistics(MainWindow &w, Side side)
{
    const UserRightFlags &rights = w.userRights();
    if (!permitCommand(rights.statright))
        return;
    // From the statistics menu the history of customer repayments can be
    // looked at but not deleted; the supplier window offers the delete.
    showDebtStatistics(&w, side, w.currentUserName(), rights.ggyhright, rights.Noeditright,
                       side == Side::Purchases);
}

}

void wireDebtStatistics(MainWindow &w)
{
    Ui::MainWindow &f = w.form();
    QObject::connect(f.customerDebtsAction, &QAction::triggered, &w, [&w] { openDebtStatistics(w, Side::Sales); });
    QObject::connect(f.supplierDebtsAction, &QAction::triggered, &w, [&w] { openDebtStatistics(w, Side::Purchases); });
}
