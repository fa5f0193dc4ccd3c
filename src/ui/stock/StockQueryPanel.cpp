#include "StockQueryPanel.h"
#include "ui_StockQueryPanel.h"

#include "ComboClick.h"
#include "Messages.h"
#include "PeriodSelector.h"
#include "SqlError.h"
#include "ProductLists.h"
#include "StockPanelLists.h"

#include <QSignalBlocker>

namespace {
// New items under the text that stands in the box, with no change event.
void setItemsKeepingText(QComboBox *box, const QStringList &items)
{
    const QSignalBlocker block(box);
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}
}

StockQueryPanel::StockQueryPanel(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::StockQueryPanel)
    , m_period(new PeriodSelector(PeriodSite::StockProfit, this))
{
    ui->setupUi(this);
    ui->periodHost->addWidget(m_period);
    m_period->setObjectName(QStringLiteral("RB_SeltimeTypeXstj"));

    connect(ComboClick::of(ui->productClass), &ComboClick::clicked, this,
            [this] { runSafely([this] { productClassClicked(); }); });
    connect(ComboClick::of(ui->productName), &ComboClick::clicked, this,
            [this] { runSafely([this] { productNameClicked(); }); });
    connect(ComboClick::of(ui->productSpec), &ComboClick::clicked, this,
            [this] { runSafely([this] { productSpecClicked(); }); });
    connect(ui->productCode, &QComboBox::editTextChanged, this,
            [this] { runSafely([this] { productCodeChanged(); }); });
}

StockQueryPanel::~StockQueryPanel()
{
    delete ui;
}

void StockQueryPanel::runSafely(const std::function<void()> &step)
{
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
    return ui->customerBox->currentText().trimmed() + ui->sellerBox->currentText().trimmed();
}

void StockQueryPanel::productClassClicked()
{
    for (QComboBox *box : {ui->productName, ui->productSpec, ui->productCode}) {
        const QSignalBlocker block(box);
        box->clear();
        box->setEditText(QString());
    }
    setItemsKeepingText(ui->productName, ProductLists::names(ui->productClass->currentText()));
}

void StockQueryPanel::productNameClicked()
{
    for (QComboBox *box : {ui->productSpec, ui->productCode}) {
        const QSignalBlocker block(box);
        box->setEditText(QString());
    }
    {
        const QSignalBlocker block(ui->productSpec);
        ui->productSpec->clear();
        ui->productSpec->setEditText(QString());
    }
    const QStringList specs =
        ProductLists::specs(ui->productClass->currentText(), ui->productName->currentText());
    setItemsKeepingText(ui->productSpec, specs);
    // A product without specs: its codes at once, but no code chosen yet.
    if (specs.size() == 1 && specs.first().isEmpty()) {
        productSpecClicked();
        const QSignalBlocker block(ui->productCode);
        ui->productCode->setEditText(QString());
    }
}

void StockQueryPanel::productSpecClicked()
{
    const QStringList codes = ProductLists::codes(ui->productClass->currentText(),
                                                     ui->productName->currentText(),
                                                     ui->productSpec->currentText());
    {
        const QSignalBlocker block(ui->productCode);
        ui->productCode->clear();
        ui->productCode->addItems(codes);
        ui->productCode->setEditText(QString());
    }
    // The first code, as a change: the code's own handler finds it in place.
    if (!codes.isEmpty())
        ui->productCode->setCurrentIndex(0);
}

void StockQueryPanel::productCodeChanged()
{
    const QString code = ui->productCode->currentText();
    if (code.isEmpty())
        return;
    StockPanelLists::Product p;
    if (!StockPanelLists::productOfCode(code, &p))
        return;
    if (ui->productClass->currentText() == p.productClass && ui->productName->currentText() == p.name
        && ui->productSpec->currentText() == p.spec)
        return;
    const QSignalBlocker blockClass(ui->productClass);
    const QSignalBlocker blockName(ui->productName);
    const QSignalBlocker blockSpec(ui->productSpec);
    ui->productClass->setEditText(p.productClass);
    ui->productName->setEditText(p.name);
    const int specIndex = ui->productSpec->findText(p.spec);
    if (specIndex >= 0 && ui->productSpec->count() > 0) {
        ui->productSpec->setCurrentIndex(specIndex);
        return;
    }
    ui->productSpec->setEditText(p.spec);
    if (!p.spec.isEmpty()) {
        setItemsKeepingText(ui->productName, ProductLists::names(p.productClass));
        setItemsKeepingText(ui->productSpec, ProductLists::specs(p.productClass, p.name));
    }
}
