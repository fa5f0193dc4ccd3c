/*
 * Builds the query panel of the stock and profit page. The constructor sets up the form, hosts a
 * period selector and links the four product boxes into a cascade whose steps run through
 * runSafely, so an Sql::Error raised there shows a message box instead of leaving the handler.
 * fillLists refreshes the class, customer and seller lists without touching typed text, and
 * clearFilters empties the filter boxes. request copies the current box texts, the period values
 * and the three stock check boxes into a valuation request, which the page runs.
 */
#include "StockQueryPanel.h"
#include "ui_StockQueryPanel.h"

#include "ComboItems.h"
#include "Messages.h"
#include "PeriodSelector.h"
#include "SqlError.h"
#include "ProductCascade.h"
#include "ProductLists.h"
#include "StockPanelLists.h"


StockQueryPanel::StockQueryPanel(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::StockQueryPanel)
    , m_period(new PeriodSelector(PeriodSite::StockProfit, this))
{
    ui->setupUi(this);
    ui->periodHost->addWidget(m_period);
    m_period->setObjectName(QStringLiteral("RB_SeltimeTypeXstj"));
    // Completion is switched off on all six filter boxes, so a typed fragment is searched as typed
    // and is never replaced by a list item.
    searchTypedTextOnly({ui->productClass, ui->productName, ui->productSpec, ui->productCode, ui->customerBox, ui->sellerBox});

    ProductCascade::Options cascade;
    cascade.pickListedSpec = true;
    cascade.refillForEmptySpec = false;
    new ProductCascade({ui->productClass, ui->productName, ui->productSpec, ui->productCode}, cascade,
                       [this](const std::function<void()> &step) { runSafely(step); }, this);
}

StockQueryPanel::~StockQueryPanel()
{
    delete ui;
}

void StockQueryPanel::runSafely(const std::function<void()> &step)
{
    // Only Sql::Error is caught and shown; any other exception still leaves the step.
    try {
        step();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
    }
}

void StockQueryPanel::fillLists()
{
    setItemsKeepingText(ui->productClass, ProductLists::classes());
    setItemsKeepingText(ui->customerBox, StockPanelLists::customers());
    setItemsKeepingText(ui->sellerBox, StockPanelLists::sellers());
}

void StockQueryPanel::clearFilters()
{
    for (QComboBox *box : {ui->customerBox, ui->sellerBox, ui->productCode, ui->productClass,
                           ui->productName, ui->productSpec})
        box->setEditText(QString());
}

StockValuationQuery::Request StockQueryPanel::request(bool allProducts) const
{
    StockValuationQuery::Request r;
    r.period = m_period->values();
    r.allProducts = allProducts;
    r.productClass = ui->productClass->currentText();
    r.productName = ui->productName->currentText();
    r.productSpec = ui->productSpec->currentText();
    r.productCode = ui->productCode->currentText();
    r.customer = ui->customerBox->currentText();
    r.seller = ui->sellerBox->currentText();
    r.stockAboveZero = ui->stockAboveZeroCheck->isChecked();
    r.stockZero = ui->stockZeroCheck->isChecked();
    r.stockBelowZero = ui->stockBelowZeroCheck->isChecked();
    return r;
}

QString StockQueryPanel::personCaption() const
{
    // The two texts are joined with no separator, so a customer "A" and a seller "B" give "AB".
    return ui->customerBox->currentText().trimmed() + ui->sellerBox->currentText().trimmed();
}
