#include "DebtStatisticsCommands.h"

#include "DebtStatisticsWindow.h"
#include "ShellActions.h"

namespace {

void openDebtStatistics(ShellActions &w, Side side)
{
    const UserRightFlags &rights = w.userRights();
    if (!permitCommand(rights.statisticsRight))
        return;
    // From the statistics menu the history of customer repayments can be
    // looked at but not deleted; the supplier window offers the delete.
    showDebtStatistics(w.windowWidget(), side, w.currentUserName(), rights.operatorFixed, rights.noEdit,
                       side == Side::Purchases);
}

}

void wireDebtStatistics(ShellActions &w)
{
    QObject::connect(w.commandAction(ShellCommand::CustomerDebts), &QAction::triggered, w.windowWidget(),
                     [&w] { openDebtStatistics(w, Side::Sales); });
    QObject::connect(w.commandAction(ShellCommand::SupplierDebts), &QAction::triggered, w.windowWidget(),
                     [&w] { openDebtStatistics(w, Side::Purchases); });
}
