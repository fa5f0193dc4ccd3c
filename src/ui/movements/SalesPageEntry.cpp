// The sales page's add, edit and delete commands.
#include "SalesPage.h"
#include "ui_SalesPage.h"

#include "Clock.h"
#include "EntrySave.h"
#include "Grid.h"
#include "Messages.h"
#include "MovementPageCommon.h"
#include "SqlError.h"
#include "MainWindow.h"
#include "UserRights.h"

#include <cmath>

namespace {

MovementEntryRules::Entry entryOf(Ui::SalesPage &ui)
{
    MovementEntryRules::Entry e;
    e.productClass = ui.productClass->text();
    e.productName = ui.productName->text();
    e.productSpec = ui.productSpec->currentText();
    e.productCode = ui.productCode->text();
    e.price = ui.priceEdit->text();
    e.quantity = ui.quantityEdit->text();
    e.total = ui.totalEdit->text();
    e.paid = ui.paidEdit->text();
    e.owedLabel = ui.owedLabel->text();
    e.date = ui.dateDateEdit->date();
    e.partner = ui.customerBox->currentText();
    e.operatorName = ui.sellerBox->currentText();
    e.memo = ui.memoEdit->text();
    return e;
}

EntrySave::Targets targetsOf(Ui::SalesPage &ui)
{
    return {ui.productCode, ui.paidEdit, ui.priceEdit, ui.quantityEdit, {}};
}

}

void SalesPage::addRecord()
{
    if (!returnMode() && m_common->showingReturnCaptions()) {
        if (Messages::get().question(QStringLiteral("增加销售退货记录需在\"销售退货\"界面操作,是否进入\"销售退货\"界面？！"))) {
            showCustomerReturn();
        } else {
            clearEntry(true);
            ui->stockLabel->setText(QStringLiteral("0"));
            ui->customerDebtLabel->clear();
            ui->priceLabel->setText(QStringLiteral("销售单价(必填)"));
            ui->quantityLabel->setText(QStringLiteral("出货数量(必填)"));
            ui->dateLabel->setText(QStringLiteral("出货日期"));
            ui->sellerLabel->setText(QStringLiteral("出货人"));
            ui->paidLabel->setText(QStringLiteral("已付金额"));
            ui->owedCaptionLabel->setText(QStringLiteral("欠款金额"));
        }
        return;
    }
    if (m_common->addEntry(entryOf(*ui), m_common->entryContext(m_noNegativeStock, m_salesStockText), targetsOf(*ui)))
        clearSalesEntry();
}

void SalesPage::editRecord()
{
    const QString selected = m_main.selectedRecordId();
    if (selected.isEmpty()) {
        Messages::get().box(QStringLiteral("请选择您要修改的记录。"));
        return;
    }
    if (m_main.userRights().noEdit) {
        ui->editButton->setEnabled(false);
        permitChange(false);
        return;
    }
    if (!returnMode() && m_common->showingReturnCaptions()) {
        if (Messages::get().question(QStringLiteral("修改销售退货记录需在\"销售退货\"界面操作,是否进入\"销售退货\"界面？！")))
            showCustomerReturn();
        return;
    }
    const qint64 id = selected.toLongLong();
    if (m_noNegativeStock && !returnMode() && m_salesStockText.isEmpty())
        m_salesStockText = QStringLiteral("0");
    if (!m_common->editEntry(id, entryOf(*ui), m_common->entryContext(m_noNegativeStock, m_salesStockText),
                             targetsOf(*ui)))
        return;
    clearEntry(true);
    if (isVisible() && ui->entryPanel->isEnabled())
        ui->productCode->setFocus();
}

void SalesPage::deleteRecords()
{
    m_common->deleteRecords();
}
