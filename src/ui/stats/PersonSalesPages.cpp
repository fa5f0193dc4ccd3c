#include "PersonSalesPages.h"
#include "ui_CustomerSalesPage.h"
#include "ui_EmployeeSalesPage.h"

#include "PersonSalesView.h"
#include "StatsPageWiring.h"
#include "MainWindow.h"

EmployeeSalesPage::EmployeeSalesPage(MainWindow &window, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::EmployeeSalesPage)
{
    ui->setupUi(this);
    ui->splitter->setSizes({340, 700});
    m_view = new PersonSalesView(window, window.page(ShellPage::EmployeeSales), PersonSalesView::Person::Employee,
                                 {ui->yearBox, ui->monthBox, ui->salesGrid, ui->salesChart, ui->printButton},
                                 this);
    StatsPageWiring::wireFormButtons(window, *ui);
}

EmployeeSalesPage::~EmployeeSalesPage()
{
    delete ui;
}

void EmployeeSalesPage::employeeSalesTabShown()
{
    m_view->show();
}

void EmployeeSalesPage::yearBoxChanged()
{
    m_view->load();
}

void EmployeeSalesPage::spskinbutton6Clicked()
{
    m_view->print();
}

CustomerSalesPage::CustomerSalesPage(MainWindow &window, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CustomerSalesPage)
{
    ui->setupUi(this);
    ui->splitter->setSizes({340, 700});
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

void CustomerSalesPage::customerSalesTabShown()
{
    m_view->show();
}

void CustomerSalesPage::yearBoxChangedForComkhtjyear()
{
    m_view->load();
}

void CustomerSalesPage::chartKindGroupClicked()
{
    m_view->applyChoice();
}

void CustomerSalesPage::printList()
{
    m_view->print();
}
