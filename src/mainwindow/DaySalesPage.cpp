/*
 * Builds the daily sales page and hands all of its work to a CalendarSalesView of the daily kind.
 * The view gets the main window's tab sheet 10 and this page's controls: year and month boxes, two
 * display choice buttons, three content checkboxes, grid, chart and print button. Each handler
 * below forwards to one view method. Export and the side buttons that jump to the other statistics
 * pages are wired through StatsPageWiring.
 */
#include "DaySalesPage.h"
#include "ui_DaySalesPage.h"

#include "CalendarSalesView.h"
#include "StatsPageWiring.h"
#include "TFrm_shopmanage.h"
#include "ui_TFrm_shopmanage.h"

DaySalesPage::DaySalesPage(TFrm_shopmanage &window, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::DaySalesPage)
{
    ui->setupUi(this);
    // The splitter's two panes start at 340 and 700 pixels.
    ui->splitter->setSizes({340, 700});
    // The control list is positional, so the order here must match what the view expects: year,
    // month, the two display choices, the three content boxes, grid, chart, print button.
    m_view = new CalendarSalesView(window, window.form().spSkinTabSheet10, CalendarSalesView::Kind::Daily,
                                   {ui->comdayyear, ui->comdaymonth, ui->RBDAYXSFS0, ui->RBDAYXSFS1,
                                    {ui->CGDAYXSNR0, ui->CGDAYXSNR1, ui->CGDAYXSNR2}, ui->DBGridEh11, ui->Chart4,
                                    ui->BTDAYTJPRINT},
                                   this);
    StatsPageWiring::wireExport(ui->btExcel, ui->DBGridEh11, ui->Chart4);
    StatsPageWiring::wireSideButtons(window, {ui->statMonth, ui->statDay, ui->statEmployee, ui->statCustomer,
                                              ui->statCustomerDebt, ui->statSupplierDebt});
}

DaySalesPage::~DaySalesPage()
{
    delete ui;
}

void DaySalesPage::spSkinTabSheet10Show()
{
    m_view->show();
}

void DaySalesPage::comdayyearClick()
{
    m_view->load();
}

void DaySalesPage::RBDAYXSFSClick()
{
    m_view->applyChoice();
}

void DaySalesPage::spSkinTabSheet10Exit()
{
    m_view->saveChoice();
}

void DaySalesPage::BTDAYTJPRINTClick()
{
    m_view->print();
}
