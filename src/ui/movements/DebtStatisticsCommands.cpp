#include "DebtStatisticsCommands.h"

#include "DebtStatisticsWindow.h"
#include "MainWindow.h"

namespace {

void openDebtStatistics(MainWindow &w, Side side)
{
    const UserRightFlags &rights = w.userRights();
    if (!permitCommand(rights.statisticsRight))
        return;
    // From the statistics menu the history of customer repayments can be
    // looked at but not deleted; the supplier window offers the delete.
    showDebtStatistics(&w, side, w.currentUserName(), rights.operatorFixed, rights.noEdit,
                       side == Side::Purchases);
}

}

void wireDebtStatistics(MainWindow &w)
{
    ShellActions &shell = w;
    QObject::connect(shell.commandAction(ShellCommand::CustomerDebts), &QAction::triggered, &w, [&w] { openDebtStatistics(w, Side::Sales); });
    QObject::connect(shell.commandAction(ShellCommand::SupplierDebts), &QAction::triggered, &w, [&w] { openDebtStatistics(w, Side::Purchases); });
}
