/*
 * The query panel of the stock and profit page holds the period selector and the filter boxes for
 * product class, name, spec, code, customer and seller, and turns their current texts into a
 * StockValuationQuery::Request. A click on the class, name or spec box refills the boxes below it,
 * and a typed or chosen code writes its product's class, name and spec back into the boxes above.
 * Signal blockers keep these chained edits from setting off each other's handlers, except where a
 * change is meant to reach the code handler. The handlers run through runSafely, so an Sql::Error
 * becomes a message box.
 */
#include "StockQueryPanel.h"
#include "ui_StockQueryPanel.h"

#include "ComboClick.h"
#include "Messages.h"
#include "PeriodSelector.h"
#include "Sql.h"
#include "ProductLists.h"
#include "StockPanelLists.h"

#include <QSignalBlocker>

namespace {
// New items under the text that stands in the box, with no change event.
void setItemsKeepingText(QComboBox *box, const QStringList &items)
{
    // The blocker holds for the whole function, so clear(), addItems() and setEditText() send no
    // change signals to any connected handler.
    const QSignalBlocker block(box);
    // The text is read before clear(), which empties the edit text; setEditText() puts it back
    // even when it is not among the new items.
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

    // Each click refreshes the boxes below the clicked one; the ProductLists calls run inside
    // runSafely, so a database failure shows as a message.
    connect(ComboClick::of(ui->Com_productClassXSTJ), &ComboClick::clicked, this,
            [this] { runSafely([this] { Com_productClassXSTJClick(); }); });
    connect(ComboClick::of(ui->Com_productXSTJ), &ComboClick::clicked, this,
            [this] { runSafely([this] { Com_productXSTJClick(); }); });
    connect(ComboClick::of(ui->Com_modelXSTJ), &ComboClick::clicked, this,
            [this] { runSafely([this] { Com_modelXSTJClick(); }); });
    // This is the only text-change connection, and it reacts to typing as well as to
    // setCurrentIndex() in Com_modelXSTJClick.
    connect(ui->Com_numberXSTJ, &QComboBox::editTextChanged, this,
            [this] { runSafely([this] { Com_numberXSTJChange(); }); });
}

StockQueryPanel::~StockQueryPanel()
{
    delete ui;
}

// Only Sql::Error is caught; any other exception passes on to the caller.
void StockQueryPanel::runSafely(const std::function<void()> &step)
{
    try {
        step();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
    }
}

// Only the class, customer and seller lists are filled here. The text already in each box stays,
// so a filter typed earlier survives a refill.
void StockQueryPanel::fillLists()
{
    setItemsKeepingText(ui->Com_productClassXSTJ, ProductLists::classes());
    setItemsKeepingText(ui->Com_kh2, StockPanelLists::customers());
    setItemsKeepingText(ui->Com_chr2, StockPanelLists::sellers());
}

// There is no blocker here, so the code box fires editTextChanged with an empty text, which
// Com_numberXSTJChange ignores.
void StockQueryPanel::clearFilters()
{
    for (QComboBox *box : {ui->Com_kh2, ui->Com_chr2, ui->Com_numberXSTJ, ui->Com_productClassXSTJ,
                           ui->Com_productXSTJ, ui->Com_modelXSTJ})
        box->setEditText(QString());
}

// The texts are taken as they stand, untrimmed; an empty text is passed on as empty.
StockValuationQuery::Request StockQueryPanel::request(bool allProducts) const
{
    StockValuationQuery::Request r;
    r.period = m_period->values();
    r.allProducts = allProducts;
    r.productClass = ui->Com_productClassXSTJ->currentText();
    r.productName = ui->Com_productXSTJ->currentText();
    r.productSpec = ui->Com_modelXSTJ->currentText();
    r.productCode = ui->Com_numberXSTJ->currentText();
    r.customer = ui->Com_kh2->currentText();
    r.seller = ui->Com_chr2->currentText();
    r.stockAboveZero = ui->AKCCX0->isChecked();
    r.stockZero = ui->AKCCX1->isChecked();
    r.stockBelowZero = ui->AKCCX2->isChecked();
    return r;
}

QString StockQueryPanel::personCaption() const
{
    // Both texts are trimmed and joined with no separator: customer " A " and seller "B" give
    // "AB", and two empty boxes give an empty caption.
    return ui->Com_kh2->currentText().trimmed() + ui->Com_chr2->currentText().trimmed();
}

// A new class invalidates the name, spec and code, so their items and texts are emptied before the
// class's names are listed under the now empty name text.
void StockQueryPanel::Com_productClassXSTJClick()
{
    for (QComboBox *box : {ui->Com_productXSTJ, ui->Com_modelXSTJ, ui->Com_numberXSTJ}) {
        const QSignalBlocker block(box);
        box->clear();
        box->setEditText(QString());
    }
    setItemsKeepingText(ui->Com_productXSTJ, ProductLists::names(ui->Com_productClassXSTJ->currentText()));
}

void StockQueryPanel::Com_productXSTJClick()
{
    // The code box keeps its items here and loses only its text; its items are replaced once a
    // spec is chosen.
    for (QComboBox *box : {ui->Com_modelXSTJ, ui->Com_numberXSTJ}) {
        const QSignalBlocker block(box);
        box->setEditText(QString());
    }
    {
        const QSignalBlocker block(ui->Com_modelXSTJ);
        ui->Com_modelXSTJ->clear();
        ui->Com_modelXSTJ->setEditText(QString());
    }
    const QStringList specs =
        ProductLists::specs(ui->Com_productClassXSTJ->currentText(), ui->Com_productXSTJ->currentText());
    setItemsKeepingText(ui->Com_modelXSTJ, specs);
    // A product without specs: its codes at once, but no code chosen yet.
    if (specs.size() == 1 && specs.first().isEmpty()) {
        // Com_modelXSTJClick selects the first code, which runs the code handler. The text is then
        // emptied under a blocker, so no further handler runs.
        Com_modelXSTJClick();
        const QSignalBlocker block(ui->Com_numberXSTJ);
        ui->Com_numberXSTJ->setEditText(QString());
    }
}

void StockQueryPanel::Com_modelXSTJClick()
{
    const QStringList codes = ProductLists::codes(ui->Com_productClassXSTJ->currentText(),
                                                     ui->Com_productXSTJ->currentText(),
                                                     ui->Com_modelXSTJ->currentText());
    {
        // Blocked so that filling the list fires no code handler with a partial state.
        const QSignalBlocker block(ui->Com_numberXSTJ);
        ui->Com_numberXSTJ->clear();
        ui->Com_numberXSTJ->addItems(codes);
        ui->Com_numberXSTJ->setEditText(QString());
    }
    // The first code, as a change: the code's own handler finds it in place.
    if (!codes.isEmpty())
        ui->Com_numberXSTJ->setCurrentIndex(0);
}

void StockQueryPanel::Com_numberXSTJChange()
{
    const QString code = ui->Com_numberXSTJ->currentText();
    // An empty text, for example from clearFilters, returns at once.
    if (code.isEmpty())
        return;
    StockPanelLists::Product p;
    // A code that names no known product leaves all boxes as they are.
    if (!StockPanelLists::productOfCode(code, &p))
        return;
    // When all three boxes already match, as after Com_modelXSTJClick picks a code, nothing is
    // written.
    if (ui->Com_productClassXSTJ->currentText() == p.productClass && ui->Com_productXSTJ->currentText() == p.name
        && ui->Com_modelXSTJ->currentText() == p.spec)
        return;
    const QSignalBlocker blockClass(ui->Com_productClassXSTJ);
    const QSignalBlocker blockName(ui->Com_productXSTJ);
    const QSignalBlocker blockSpec(ui->Com_modelXSTJ);
    ui->Com_productClassXSTJ->setEditText(p.productClass);
    ui->Com_productXSTJ->setEditText(p.name);
    // If the spec is in the current list, it is selected by index; otherwise the text is written
    // as it stands.
    const int specIndex = ui->Com_modelXSTJ->findText(p.spec);
    if (specIndex >= 0 && ui->Com_modelXSTJ->count() > 0) {
        ui->Com_modelXSTJ->setCurrentIndex(specIndex);
        return;
    }
    ui->Com_modelXSTJ->setEditText(p.spec);
    // Only for a non-empty spec are the name and spec lists reloaded for the product, keeping the
    // texts just written.
    if (!p.spec.isEmpty()) {
        setItemsKeepingText(ui->Com_productXSTJ, ProductLists::names(p.productClass));
        setItemsKeepingText(ui->Com_modelXSTJ, ProductLists::specs(p.productClass, p.name));
    }
}
