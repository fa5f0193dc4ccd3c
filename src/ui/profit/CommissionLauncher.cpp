#include "CommissionLauncher.h"

#include "CommissionWindow.h"
#include "ShellActions.h"
#include "WindowPlacement.h"

CommissionWindow *commissionWindow(ShellActions &window)
{
    auto *dialog = window.windowWidget()->findChild<CommissionWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog) {
        dialog = new CommissionWindow(window.windowWidget());
        // Laid out for a wide screen; a 1024x768 one gets it whole.
        WindowPlacement::fitOnScreen(dialog, window.windowWidget());
    }
    return dialog;
}

void openCommissionWindow(ShellActions &window)
{
    window.setPurchaseMode(PrintMode::None);
    window.setSalesMode(PrintMode::None);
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
