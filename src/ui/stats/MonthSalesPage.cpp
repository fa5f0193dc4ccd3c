/*
 * Builds the monthly sales page from its form and hands its controls to a Monthly
 * CalendarSalesView, which does all the loading and drawing.
 */
#include "MonthSalesPage.h"
#include "ui_MonthSalesPage.h"

#include "CalendarSalesView.h"
#include "StatsPageWiring.h"
#include "ShellActions.h"

MonthSalesPage::MonthSalesPage(ShellActions &window, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MonthSalesPage)
{
    ui->setupUi(this);
    ui->splitter->setSizes({340, 700});
    // The month box is nullptr because this page covers every month of one year and its form has
    // no month choice.
    m_view = new CalendarSalesView(window, window.page(ShellPage::MonthSales), CalendarSalesView::Kind::Monthly,
                                   {ui->yearBox, nullptr, ui->barsOption, ui->lineOption,
                                    {ui->netSalesCheck, ui->salesCheck, ui->returnsCheck}, ui->salesGrid, ui->salesChart,
                                    ui->printButton},
                                   this);
    StatsPageWiring::wireFormButtons(window, *ui);
}

MonthSalesPage::~MonthSalesPage()
{
    // The view has this page as its QObject parent and is deleted with it; only the form needs
    // deleting here.
    delete ui;
}

