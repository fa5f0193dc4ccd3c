#pragma once
#include "PrintMode.h"
#include "UserRights.h"

#include <QString>

#include <functional>

class QAction;
class QObject;
class QWidget;
class SettingsFile;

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

// What a page may ask of the main window: its pages, its commands, the
// signed-in session and the page modes. Pages use this instead of the window
// itself or its generated form, so they build without the window's library and
// the menus can change without touching them.
class ShellActions
{
public:
    // The window itself: the parent of the pages' dialogs and the context of
    // their connections.
    virtual QWidget *windowWidget() = 0;

    // The page's place in the window (its content goes there).
    virtual QWidget *page(ShellPage page) const = 0;
    // Puts a page's content in place of its caption label; the page owns it.
    virtual void setPageContent(QWidget *page, QWidget *content) = 0;
    virtual void setPageCaption(QWidget *page, const QString &caption) = 0;
    // nullptr until a command opens a page.
    virtual QWidget *activePage() const = 0;
    virtual void activatePage(QWidget *page) = 0;
    // Calls handler each time a page becomes the active page (also while the
    // window is hidden), as long as context lives.
    virtual void onPageActivated(QObject *context, const std::function<void(QWidget *)> &handler) = 0;
    // Calls handler when the window was closed (the program ends), as long as context lives.
    virtual void onClosed(QObject *context, const std::function<void()> &handler) = 0;

    // The command's action: connect a handler to its triggered(), or bind a key.
    virtual QAction *commandAction(ShellCommand command) const = 0;
    // Runs the command as its menu item would.
    void runCommand(ShellCommand command);

    virtual const QString &currentUserName() const = 0;
    virtual const UserRightFlags &userRights() const = 0;
    // filename.ini, read and written by the pages' own settings.
    virtual SettingsFile &settingsFile() = 0;

    // Id of the list row last clicked on the active page; empty: none.
    virtual const QString &selectedRecordId() const = 0;
    virtual void setSelectedRecordId(const QString &id) = 0;

    // What the purchase and the sales page show: None while the page is not
    // active, Movements its own rows, Returns the returns. Only the active
    // page's mode counts: activating any other page sets the mode to None.
    virtual PrintMode purchaseMode() const = 0;
    virtual PrintMode salesMode() const = 0;
    virtual void setPurchaseMode(PrintMode mode) = 0;
    virtual void setSalesMode(PrintMode mode) = 0;

protected:
    ~ShellActions() = default;
};
