#pragma once

class TFrm_shopmanage;

// Puts the four sales statistics pages into the main window and wires the
// commands of the daily and customer pages (the frame's N1 and N2 open the
// monthly and employee pages).
void installSalesStatsPages(TFrm_shopmanage &window);

// The daily and customer page commands: the statistics right, then the page.
void NRXSTJClick(TFrm_shopmanage &window);
void NKHXSTJClick(TFrm_shopmanage &window);
