#pragma once

class ShellActions;
class CommissionWindow;

// "员工提成": page modes to 0, the profit right, then the commission window,
// application-modal (shown without waiting). The window is created on first use and kept for the run.
void openCommissionWindow(ShellActions &window);
// The window, created when missing (not shown).
CommissionWindow *commissionWindow(ShellActions &window);
