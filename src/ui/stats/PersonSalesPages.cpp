/*
 * Builds the employee and customer sales pages. Each hands its form's year and month boxes, grid,
 * chart and print button to a PersonSalesView of its person kind. Only the customer form also
 * passes the bars and pie radio buttons, so only that page can switch its chart.
 */
#include "PersonSalesPages.h"
#include "ui_CustomerSalesPage.h"
#include "ui_EmployeeSalesPage.h"

#include "PersonSalesView.h"
#include "StatsPageWiring.h"
#include "ShellActions.h"

EmployeeSalesPage::EmployeeSalesPage(ShellActions &window, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::EmployeeSalesPage)
{
    ui->setupUi(this);
    ui->splitter->setSizes({340, 700});
    // bars and pie stay at their nullptr defaults; the view leaves them untouched for
    // Person::Employee.
    m_view = new PersonSalesView(window, window.page(ShellPage::EmployeeSales), PersonSalesView::Person::Employee,
                                 {ui->yearBox, ui->monthBox, ui->salesGrid, ui->salesChart, ui->printButton},
                                 this);
    StatsPageWiring::wireFormButtons(window, *ui);
}

EmployeeSalesPage::~EmployeeSalesPage()
{
    delete ui;
}

CustomerSalesPage::CustomerSalesPage(ShellActions &window, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CustomerSalesPage)
{
    ui->setupUi(this);
    ui->splitter->setSizes({340, 700});
    // The last two entries fill bars and pie, in that order.
    m_view = new PersonSalesView(window, window.page(ShellPage::CustomerSales), PersonSalesView::Person::Customer,
                                 {ui->yearBox, ui->monthBox, ui->salesGrid, ui->salesChart, ui->printButton,
                                  ui->barsOption, ui->pieOption},
                                 this);
    StatsPageWiring::wireFormButtons(window, *ui);
}

CustomerSalesPage::~CustomerSalesPage()
{
    delete ui;
}

