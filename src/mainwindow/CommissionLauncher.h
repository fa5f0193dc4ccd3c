#pragma once

class TFrm_shopmanage;
class TFrmYGTC;

// "员工提成": page modes to 0, the profit right, then the commission window,
// application-modal (shown without waiting). The window is created on first use and kept for the run.
void openCommissionWindow(TFrm_shopmanage &window);
// The window, created when missing (not shown).
TFrmYGTC *commissionWindow(TFrm_shopmanage &window);
