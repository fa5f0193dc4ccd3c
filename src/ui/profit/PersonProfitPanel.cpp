/*
 * Builds the query panel for one grouping and turns its controls into a
 * PersonProfitQuery::Request. The constructor picks the period selector's site from the grouping,
 * relabels the all and month buttons for employees, names every control from a two-column table,
 * and links the four product boxes through a ProductCascade. fillLists refreshes the class,
 * customer and seller lists and keeps typed texts. request then copies the shown texts and the
 * period into the request the page runs.
 */
#include "PersonProfitPanel.h"
#include "ui_PersonProfitPanel.h"

#include "ComboItems.h"
#include "Messages.h"
#include "PeriodSelector.h"
#include "ProductCascade.h"
#include "ProductLists.h"
#include "SqlError.h"
#include "StockPanelLists.h"


PersonProfitPanel::PersonProfitPanel(PersonProfitQuery::Grouping grouping, QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::PersonProfitPanel)
    , m_grouping(grouping)
    , m_period(new PeriodSelector(grouping == PersonProfitQuery::Grouping::Customer ? PeriodSite::CustomerProfit
                                                                                    : PeriodSite::EmployeeProfit,
                                  this))
{
    ui->setupUi(this);
    // setupUi has to run first: periodHost exists only after it, while m_period was already made
    // in the initializer list.
    ui->periodHost->addWidget(m_period);

    // The customer page keeps the button texts from the form; only the employee page relabels
    // them.
    const bool customers = grouping == PersonProfitQuery::Grouping::Customer;
    if (!customers) {
        ui->allButton->setText(QStringLiteral("全部员工销售业绩(F6)"));
        ui->monthButton->setText(QStringLiteral("本月员工销售业绩(F7)"));
    }
    // Each row pairs a control with its customer-page and employee-page object name; the loop
    // below takes one column by grouping, so both pages are built from one form.
    const struct
    {
        QObject *object;
        const char *customerName;
        const char *employeeName;
    } names[] = {
        {this, "PaneLfindKHLR", "PaneLfindYGLR"},
        {m_period, "RB_SeltimeTypeKHLR", "RB_SeltimeTypeYGLR"},
        {ui->productClass, "Com_productClassKHLR", "Com_productClassYGLR"},
        {ui->productName, "Com_productKHLR", "Com_productYGLR"},
        {ui->productSpec, "Com_modelKHLR", "Com_modelYGLR"},
        {ui->productCode, "Com_numberKHLR", "Com_numberYGLR"},
        {ui->customer, "Com_KhKHLR", "Com_KhYGLR"},
        {ui->seller, "Com_CHRKHLR", "Com_chrYGLR"},
        {ui->runButton, "btnCXKHLR", "btnCXYGLR"},
        {ui->cancelButton, "Btnkhlrcancel", "BtnYGlrcancel"},
        {ui->allButton, "btnallkhlr", "BTCXQBYGLR"},
        {ui->monthButton, "btnbykhlr", "BTCXByYGlr"},
    };
    for (const auto &n : names)
        n.object->setObjectName(QString::fromLatin1(customers ? n.customerName : n.employeeName));

    searchTypedTextOnly({ui->productClass, ui->productName, ui->productSpec, ui->productCode, ui->customer, ui->seller});

    ProductCascade::Options cascade;
    cascade.followCode = false;
    cascade.nameEmptiesCodeList = true;
    // The cascade is handed the panel as its last argument and no pointer to it is kept. Its
    // refresh steps go through runSafely, so a database error while the lists cascade shows a
    // message box and doesn't escape the slot.
    new ProductCascade({ui->productClass, ui->productName, ui->productSpec, ui->productCode}, cascade,
                       [this](const std::function<void()> &step) { runSafely(step); }, this);
}

PersonProfitPanel::~PersonProfitPanel()
{
    delete ui;
}

void PersonProfitPanel::runSafely(const std::function<void()> &step)
{
    try {
        step();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
    }
}

void PersonProfitPanel::fillLists()
{
    // Unlike the cascade steps, these calls are not wrapped, so an Sql::Error from any list
    // reaches the caller.
    setItemsKeepingText(ui->productClass, ProductLists::classes());
    setItemsKeepingText(ui->customer, StockPanelLists::customers());
    setItemsKeepingText(ui->seller, StockPanelLists::sellers());
}

void PersonProfitPanel::clearPeople()
{
    // Setting the edit text to empty makes request() read empty customer and seller texts
    // afterwards.
    ui->customer->setEditText(QString());
    ui->seller->setEditText(QString());
}

PersonProfitQuery::Request PersonProfitPanel::request(bool everyone) const
{
    // Every text is taken from currentText as shown, untrimmed. everyone is only copied into the
    // request; the boxes keep their texts.
    PersonProfitQuery::Request r;
    r.grouping = m_grouping;
    r.period = m_period->values();
    r.productClass = ui->productClass->currentText();
    r.productName = ui->productName->currentText();
    r.productSpec = ui->productSpec->currentText();
    r.productCode = ui->productCode->currentText();
    r.customer = ui->customer->currentText();
    r.seller = ui->seller->currentText();
    r.everyone = everyone;
    return r;
}
