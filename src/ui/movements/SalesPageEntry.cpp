// The sales page's add, edit and delete commands.
#include "SalesPage.h"
#include "ui_SalesPage.h"

#include "Clock.h"
#include "EntrySave.h"
#include "DataGrid.h"
#include "Messages.h"
#include "MovementPageCommon.h"
#include "SqlError.h"
#include "ShellActions.h"
#include "UserRights.h"

#include <cmath>

namespace {

// Collects class, name, size and code from the entry boxes for the common entry rules.
MovementEntryRules::Entry productOf(Ui::SalesPage &ui)
{
    MovementEntryRules::Entry e;
    e.productClass = ui.productClass->text();
    e.productName = ui.productName->text();
    e.productSpec = ui.productSpec->currentText();
    e.productCode = ui.productCode->text();
    return e;
}

// The boxes the common save uses for this page; the last member is left empty.
EntrySave::Targets targetsOf(Ui::SalesPage &ui)
{
    return {ui.productCode, ui.paidEdit, ui.priceEdit, ui.quantityEdit, ui.dateDateEdit, {}};
}

}

// mayAdd gets a way to switch into return mode and a lambda that resets the stock, debt and
// captions to sale wording; the entry is cleared only when the add succeeds.
void SalesPage::addRecord()
{
    auto clearReturnEntry = [this] {
        clearEntry(true);
        ui->stockLabel->setText(QStringLiteral("0"));
        ui->customerDebtLabel->clear();
        ui->priceLabel->setText(QStringLiteral("销售单价(必填)"));
        ui->quantityLabel->setText(QStringLiteral("出货数量(必填)"));
        ui->dateLabel->setText(QStringLiteral("出货日期"));
        ui->sellerLabel->setText(QStringLiteral("出货人"));
        ui->paidLabel->setText(QStringLiteral("已付金额"));
        ui->owedCaptionLabel->setText(QStringLiteral("欠款金额"));
    };
    if (!m_common->mayAdd([this] { showCustomerReturn(); }, clearReturnEntry))
        return;
    if (m_common->addEntry(m_common->entry(productOf(*ui)), m_common->entryContext(m_noNegativeStock, m_salesStockText), targetsOf(*ui)))
        clearSalesEntry();
}

void SalesPage::editRecord()
{
    // Without an editable record nothing is changed.
    const std::optional<qint64> record = m_common->editableRecord([this] { showCustomerReturn(); });
    if (!record)
        return;
    const qint64 id = *record;
    // In sale mode with no-negative-stock on, an unknown stock counts as 0 for the edit's check.
    if (m_noNegativeStock && !returnMode() && m_salesStockText.isEmpty())
        m_salesStockText = QStringLiteral("0");
    if (!m_common->editEntry(id, m_common->entry(productOf(*ui)), m_common->entryContext(m_noNegativeStock, m_salesStockText),
                             targetsOf(*ui)))
        return;
    // After a successful edit the entry is cleared but the edit and delete buttons keep their
    // state.
    clearEntry(true);
    if (isVisible() && ui->entryPanel->isEnabled())
        ui->productCode->setFocus();
}

