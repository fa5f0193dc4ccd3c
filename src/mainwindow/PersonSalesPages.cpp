/*
 * Builds two statistics pages, one for employee sales and one for customer sales, from their
 * designer forms. Each page hands its year and month combos, grid, chart and print button to a
 * PersonSalesView and keeps that view in m_view. The page's slots only forward to the view: show
 * when the tab sheet appears, load when the period changes, and print. Export and the shared side
 * buttons are wired through StatsPageWiring, the same way on both pages.
 */
#include "PersonSalesPages.h"
#include "ui_CustomerSalesPage.h"
#include "ui_EmployeeSalesPage.h"

#include "PersonSalesView.h"
#include "StatsPageWiring.h"
#include "TFrm_shopmanage.h"
#include "ui_TFrm_shopmanage.h"

EmployeeSalesPage::EmployeeSalesPage(TFrm_shopmanage &window, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::EmployeeSalesPage)
{
    ui->setupUi(this);
    // Initial pane widths are 340 and 700 pixels, with the left pane first.
    ui->splitter->setSizes({340, 700});
    // The view is given the main window's tab sheet 5, so it can tell when its own page is the one
    // shown.
    m_view = new PersonSalesView(window, window.form().spSkinTabSheet5, PersonSalesView::Person::Employee,
                                 {ui->Com_peryear, ui->Com_permonth, ui->DBGridEh8, ui->Chart2, ui->spSkinButton6},
                                 this);
    StatsPageWiring::wireExport(ui->btExcel, ui->DBGridEh8, ui->Chart2);
    // Both pages pass the same six side buttons, so each can jump to the other statistics pages.
    StatsPageWiring::wireSideButtons(window, {ui->statMonth, ui->statDay, ui->statEmployee, ui->statCustomer,
                                              ui->statCustomerDebt, ui->statSupplierDebt});
}

EmployeeSalesPage::~EmployeeSalesPage()
{
    delete ui;
}

void EmployeeSalesPage::spSkinTabSheet5Show()
{
    m_view->show();
}

void EmployeeSalesPage::Com_peryearChange()
{
    m_view->load();
}

void EmployeeSalesPage::spSkinButton6Click()
{
    m_view->print();
}

CustomerSalesPage::CustomerSalesPage(TFrm_shopmanage &window, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CustomerSalesPage)
{
    ui->setupUi(this);
    ui->splitter->setSizes({340, 700});
    // The customer view also takes the two SBKhxstjxsfs choice buttons; applyChoice reads them.
    m_view = new PersonSalesView(window, window.form().spSkinTabSheet9, PersonSalesView::Person::Customer,
                                 {ui->comkhtjyear, ui->comkhtjmonth, ui->DBGridEh10, ui->Chart3, ui->spSkinButton16,
                                  ui->SBKhxstjxsfs0, ui->SBKhxstjxsfs1},
                                 this);
    StatsPageWiring::wireExport(ui->btExcel, ui->DBGridEh10, ui->Chart3);
    StatsPageWiring::wireSideButtons(window, {ui->statMonth, ui->statDay, ui->statEmployee, ui->statCustomer,
                                              ui->statCustomerDebt, ui->statSupplierDebt});
}

CustomerSalesPage::~CustomerSalesPage()
{
    delete ui;
}

void CustomerSalesPage::spSkinTabSheet9Show()
{
    m_view->show();
}

void CustomerSalesPage::comkhtjyearChange()
{
    m_view->load();
}

void CustomerSalesPage::SBKhxstjxsfsClick()
{
    m_view->applyChoice();
}

void CustomerSalesPage::spSkinButton16Click()
{
    m_view->print();
}
