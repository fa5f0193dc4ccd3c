/*
 * Builds the daily sales page from its form and hands the year and month boxes, bar and line
 * options, three amount boxes, grid, chart and print button to a Daily CalendarSalesView, which
 * does all the loading and drawing.
 */
#include "DaySalesPage.h"
#include "ui_DaySalesPage.h"

#include "CalendarSalesView.h"
#include "StatsPageWiring.h"
#include "ShellActions.h"

DaySalesPage::DaySalesPage(ShellActions &window, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::DaySalesPage)
{
    ui->setupUi(this);
    // Starts the grid at 340 and the chart at 700 pixels.
    ui->splitter->setSizes({340, 700});
    m_view = new CalendarSalesView(window, window.page(ShellPage::DaySales), CalendarSalesView::Kind::Daily,
                                   {ui->yearBox, ui->monthBox, ui->barsOption, ui->lineOption,
                                    {ui->netSalesCheck, ui->salesCheck, ui->returnsCheck}, ui->salesGrid, ui->salesChart,
                                    ui->printButton},
                                   this);
    StatsPageWiring::wireFormButtons(window, *ui);
}

DaySalesPage::~DaySalesPage()
{
    // The view has this page as its QObject parent and is deleted with it; only the form needs
    // deleting here.
    delete ui;
}

