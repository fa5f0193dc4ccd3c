#include "CommissionLauncher.h"

#include "CommissionWindow.h"
#include "MainWindow.h"
#include "WindowPlacement.h"

CommissionWindow *commissionWindow(MainWindow &window)
{
    auto *dialog = window.findChild<CommissionWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog) {
        dialog = new CommissionWindow(&window);
        // Laid out for a wide screen; a 1024x768 one gets it whole.
        WindowPlacement::fitOnScreen(dialog, &window);
    }
    return dialog;
}

void openCommissionWindow(MainWindow &window)
{
    window.setPurchaseMode(0);
    window.setSalesMode(0);
    if (!permitCommand(window.userRights().profitRight))
        return;
    // Modal for the whole program, without a nested event loop: the caller
    // needs no result, and a command run from a key stays short.
    CommissionWindow *dialog = commissionWindow(window);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
