/*
 * Builds the monthly sales page and hands all of its work to a CalendarSalesView of the monthly
 * kind. The view gets the main window's tab sheet 6 and this page's year box, display choices,
 * three content checkboxes, grid, chart and print button. Each handler forwards to one view
 * method. Export and the side buttons go through StatsPageWiring.
 */
#include "MonthSalesPage.h"
#include "ui_MonthSalesPage.h"

#include "CalendarSalesView.h"
#include "StatsPageWiring.h"
#include "TFrm_shopmanage.h"
#include "ui_TFrm_shopmanage.h"

MonthSalesPage::MonthSalesPage(TFrm_shopmanage &window, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MonthSalesPage)
{
    ui->setupUi(this);
    ui->splitter->setSizes({340, 700});
    // A monthly view has no month box, so the second slot of the control list is nullptr. The
    // other slots keep the same order as on the daily page.
    m_view = new CalendarSalesView(window, window.form().spSkinTabSheet6, CalendarSalesView::Kind::Monthly,
                                   {ui->Com_year, nullptr, ui->RBXSFS0, ui->RBXSFS1,
                                    {ui->CGXSNR0, ui->CGXSNR1, ui->CGXSNR2}, ui->DBGridEh9, ui->Chart1,
                                    ui->spSkinButton12},
                                   this);
    StatsPageWiring::wireExport(ui->btExcel, ui->DBGridEh9, ui->Chart1);
    StatsPageWiring::wireSideButtons(window, {ui->statMonth, ui->statDay, ui->statEmployee, ui->statCustomer,
                                              ui->statCustomerDebt, ui->statSupplierDebt});
}

MonthSalesPage::~MonthSalesPage()
{
    delete ui;
}

void MonthSalesPage::spSkinTabSheet6Show()
{
    m_view->show();
}

void MonthSalesPage::Com_yearChange()
{
    m_view->load();
}

void MonthSalesPage::RBXSFSClick()
{
    m_view->applyChoice();
}

void MonthSalesPage::spSkinTabSheet6Exit()
{
    m_view->saveChoice();
}

void MonthSalesPage::spSkinButton12Click()
{
    m_view->print();
}
