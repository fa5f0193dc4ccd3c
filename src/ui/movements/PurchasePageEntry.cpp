// The purchase page's add, edit and delete commands.
#include "PurchasePage.h"
#include "ui_PurchasePage.h"

#include "Clock.h"
#include "EntrySave.h"
#include "Messages.h"
#include "NumberText.h"
#include "MovementEntryRules.h"
#include "MovementPageCommon.h"
#include "MovementQueryPanel.h"
#include "MovementRecords.h"
#include "SqlError.h"
#include "ShellActions.h"
#include "TypedSearch.h"
#include "UserRights.h"

namespace {

MovementEntryRules::Entry productOf(Ui::PurchasePage &ui)
{
    MovementEntryRules::Entry e;
    e.productClass = ui.productClass->currentText();
    e.productName = ui.productName->currentText();
    e.productSpec = ui.productSpec->currentText();
    e.productCode = ui.productCode->currentText();
    return e;
}

}

namespace {
EntrySave::Targets targetsOf(Ui::PurchasePage &ui)
{
    return {ui.productCode,  ui.paidEdit,     ui.priceEdit,
            ui.quantityEdit, ui.dateDateEdit, [&ui] { ui.productCode->setEditText(QString()); }};
}
}

void PurchasePage::addRecord()
{
    auto clearEntry = [this] {
        clearEntryFields();
        ui->stockLabel->setText(QStringLiteral("0"));
        m_common->setReturnCaptions(false);
        ui->paidLabel->setText(QStringLiteral("已付金额"));
        ui->owedCaptionLabel->setText(QStringLiteral("欠款金额"));
    };
    if (!m_common->mayAdd([this] { showPurchaseReturn(); }, clearEntry))
        return;
    if (m_common->addEntry(m_common->entry(productOf(*ui)), m_common->entryContext(m_noNegativeStock, m_purchaseStockText),
                           targetsOf(*ui)))
        clearPurchaseEntry();
}

void PurchasePage::editRecord()
{
    const std::optional<qint64> record = m_common->editableRecord([this] { showPurchaseReturn(); });
    if (!record)
        return;
    const qint64 id = *record;
    if (!m_common->editEntry(id, m_common->entry(productOf(*ui)), m_common->entryContext(m_noNegativeStock, m_purchaseStockText),
                             targetsOf(*ui)))
        return;
    // The edited row shows its new values; the selection and buttons stay.
    const int row = ui->purchaseGrid->source() ? ui->purchaseGrid->source()->rowOfId(id) : -1;
    if (row >= 0)
        ui->purchaseGrid->setCurrentRow(row);
    resetAfterSave(true);
}

void PurchasePage::clearPurchaseEntry()
{
    resetAfterSave(false);
    ui->deleteButton->setEnabled(false);
    ui->editButton->setEnabled(false);
    m_common->queryPanel()->hide();
}

void PurchasePage::resetAfterSave(bool afterEdit)
{
    ui->dateDateEdit->setDate(Clock::get().today());
    if (!afterEdit)
        ui->productClass->setEditText(QString());
    for (QComboBox *box : {ui->productName, ui->productSpec, ui->productCode})
        box->setEditText(QString());
    // After an add the query panel keeps its class; after an edit it starts over.
    m_common->queryPanel()->clearProductTexts(afterEdit);
    // With the markers set, emptying the boxes refills their lists with
    // everything. They stay set: the focus goes back to the class box, and
    // while the save's message box is still closing the window is inactive,
    // so its return raises no entry event that could set them again.
    m_classSearch->setTyping(true);
    m_supplierSearch->setTyping(true);
    ui->productClass->setEditText(QString());
    ui->supplierBox->setEditText(QString());
    clearAmounts();
    if (isEnabled() && isVisible())
        ui->productClass->setFocus();
}
