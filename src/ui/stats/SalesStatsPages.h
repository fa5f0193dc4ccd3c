#pragma once

class ShellActions;

// Puts the four sales statistics pages into the main window and wires the
// commands of the daily and customer pages (the frame's monthSalesAction and employeeSalesAction open the
// monthly and employee pages).
void installSalesStatsPages(ShellActions &window);

// The daily and customer page commands: the statistics right, then the page.
void showDaySales(ShellActions &window);
void showCustomerSales(ShellActions &window);
