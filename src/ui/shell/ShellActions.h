#pragma once
#include "UserRights.h"

#include <QString>

class QAction;
class QWidget;

// The main window's pages, as the pages' own code names them.
enum class ShellPage {
    Purchase,
    Sales,
    Stock,
    CustomerProfit,
    EmployeeProfit,
    Income,
    Partners,
    Users,
    MonthSales,
    DaySales,
    EmployeeSales,
    CustomerSales,
};

// The main window's menu commands that pages handle or run.
enum class ShellCommand {
    Purchase,
    PurchaseReturn,
    Sales,
    SalesReturn,
    CustomerReturn,
    Customers,
    Suppliers,
    OtherPartners,
    Stock,
    ProductProfit,
    CustomerProfit,
    EmployeeProfit,
    Commission,
    MonthSales,
    DaySales,
    EmployeeSales,
    CustomerSales,
    CustomerDebts,
    SupplierDebts,
};

// What a page may ask of the main window: its pages, its commands and the
// signed-in session. Pages use this instead of the window's generated form, so
// the menus can change without touching them.
class ShellActions
{
public:
    // The page's place in the window (its content goes there).
    virtual QWidget *page(ShellPage page) const = 0;
    virtual void activatePage(QWidget *page) = 0;
    // The command's action: connect a handler to its triggered(), or bind a key.
    virtual QAction *commandAction(ShellCommand command) const = 0;
    // Runs the command as its menu item would.
    void runCommand(ShellCommand command);

    virtual const QString &currentUserName() const = 0;
    virtual const UserRightFlags &userRights() const = 0;

protected:
    ~ShellActions() = default;
};
