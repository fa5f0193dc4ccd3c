// The main window's pages and commands as pages name them (ShellActions).
#include "MainWindow.h"
#include "ui_MainWindow.h"

#include <QAction>

// Connects handler to pageActivated with context as the receiver. Qt drops the connection when
// context is destroyed and calls handler in context's thread, so a page that passes itself gets no
// calls after it is gone.
void MainWindow::onPageActivated(QObject *context, const std::function<void(QWidget *)> &handler)
{
    connect(this, &MainWindow::pageActivated, context, handler);
}

// Works like onPageActivated, but for the closed signal, whose handler takes no argument.
void MainWindow::onClosed(QObject *context, const std::function<void()> &handler)
{
    connect(this, &MainWindow::closed, context, handler);
}

// Maps each ShellPage to its tab in the generated form. Every enumerator has a case, so a value
// added to ShellPage needs a case here as well.
QWidget *MainWindow::page(ShellPage page) const
{
    switch (page) {
    case ShellPage::Purchase:
        return ui->purchaseTab;
    case ShellPage::Sales:
        return ui->salesTab;
    case ShellPage::Stock:
        return ui->stockTab;
    case ShellPage::CustomerProfit:
        return ui->customerProfitTab;
    case ShellPage::EmployeeProfit:
        return ui->employeeProfitTab;
    case ShellPage::Income:
        return ui->incomeTab;
    case ShellPage::Partners:
        return ui->partnersTab;
    case ShellPage::Users:
        return ui->usersTab;
    case ShellPage::MonthSales:
        return ui->monthSalesTab;
    case ShellPage::DaySales:
        return ui->daySalesTab;
    case ShellPage::EmployeeSales:
        return ui->employeeSalesTab;
    case ShellPage::CustomerSales:
        return ui->customerSalesTab;
    }
    // Reached only by a value outside the listed enumerators, such as one cast from an integer;
    // Q_UNREACHABLE asserts in debug builds.
    Q_UNREACHABLE();
}

// Maps each ShellCommand to its menu action in the form. Actions that the tool bar uses but that
// have no ShellCommand, such as incomeAction and usersAction, cannot be reached through this
// method.
QAction *MainWindow::commandAction(ShellCommand command) const
{
    switch (command) {
    case ShellCommand::Purchase:
        return ui->purchaseAction;
    case ShellCommand::PurchaseReturn:
        return ui->purchaseReturnAction;
    case ShellCommand::Sales:
        return ui->salesAction;
    case ShellCommand::SalesReturn:
        return ui->salesReturnAction;
    case ShellCommand::CustomerReturn:
        return ui->customerReturnAction;
    case ShellCommand::Customers:
        return ui->customersAction;
    case ShellCommand::Suppliers:
        return ui->suppliersAction;
    case ShellCommand::OtherPartners:
        return ui->otherPartnersAction;
    case ShellCommand::Stock:
        return ui->stockAction;
    case ShellCommand::ProductProfit:
        return ui->productProfitAction;
    case ShellCommand::CustomerProfit:
        return ui->customerProfitAction;
    case ShellCommand::EmployeeProfit:
        return ui->employeeProfitAction;
    case ShellCommand::Commission:
        return ui->commissionAction;
    case ShellCommand::MonthSales:
        return ui->monthSalesAction;
    case ShellCommand::DaySales:
        return ui->daySalesAction;
    case ShellCommand::EmployeeSales:
        return ui->employeeSalesAction;
    case ShellCommand::CustomerSales:
        return ui->customerSalesAction;
    case ShellCommand::CustomerDebts:
        return ui->customerDebtsAction;
    case ShellCommand::SupplierDebts:
        return ui->supplierDebtsAction;
    }
    Q_UNREACHABLE();
}
