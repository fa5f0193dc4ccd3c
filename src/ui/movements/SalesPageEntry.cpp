// The sales page's add, edit and delete commands.
#include "SalesPage.h"
#include "ui_SalesPage.h"

#include "Clock.h"
#include "EntrySave.h"
#include "Grid.h"
#include "Messages.h"
#include "SqlError.h"
#include "MainWindow.h"
#include "UserRights.h"

#include <cmath>

namespace {

const QString kFailed = QStringLiteral("数据处理失败！");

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
    if (!returnMode() && showingReturnCaptions()) {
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
    const MovementEntryRules::Entry entry = entryOf(*ui);
    MovementEntryRules::Context context;
    context.side = Side::Sales;
    context.returnMode = returnMode();
    context.noNegativeStock = m_noNegativeStock;
    context.stockText = m_salesStockText;
    context.lockOperator = m_main.userRights().operatorFixed;
    context.currentUserName = m_main.currentUserName();
    const MovementEntryRules::Verdict v = MovementEntryRules::checkAdd(entry, context);
    if (!v.ok) {
        EntrySave::showRefusal(v, targetsOf(*ui));
        return;
    }
    ui->totalEdit->setText(v.totalText);
    if (!returnMode())
        ui->paidEdit->setText(v.paidText);
    qint64 newId = 0;
    try {
        newId = MovementRecords::add(Side::Sales, EntrySave::rowToStore(entry, v, Side::Sales, returnMode(), 0));
    } catch (const EntrySave::Refusal &refusal) {
        Messages::get().box(refusal.message);
        return;
    } catch (const Sql::Error &) {
        Messages::get().box(kFailed);
        return;
    }
    Messages::get().box(returnMode() ? QStringLiteral("退货登记成功！") : QStringLiteral("出货登记成功！"));
    MovementListLoader::rerunAfterAdd(*ui->salesGrid, Side::Sales, returnMode(), m_shown, newId);
    ui->listGroup->setTitle(m_shown.caption);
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
    if (!returnMode() && showingReturnCaptions()) {
        if (Messages::get().question(QStringLiteral("修改销售退货记录需在\"销售退货\"界面操作,是否进入\"销售退货\"界面？！")))
            showCustomerReturn();
        return;
    }
    const qint64 id = selected.toLongLong();
    const MovementEntryRules::Entry entry = entryOf(*ui);
    MovementEntryRules::Context context;
    context.side = Side::Sales;
    context.returnMode = returnMode();
    context.noNegativeStock = m_noNegativeStock;
    if (m_noNegativeStock && !returnMode() && m_salesStockText.isEmpty())
        m_salesStockText = QStringLiteral("0");
    context.stockText = m_salesStockText;
    context.editedId = id;
    MovementEntryRules::Verdict v;
    try {
        MovementRecords::Row stored;
        if (!MovementRecords::read(Side::Sales, id, &stored)) {
            Messages::get().box(QStringLiteral("请选择您要修改的记录。"));
            return;
        }
        // The stock guard adds back what the row itself took out.
        context.editedOldQuantity = stored.quantity;
        v = MovementEntryRules::checkEdit(entry, context);
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
        return;
    }
    if (!v.ok) {
        EntrySave::showRefusal(v, targetsOf(*ui));
        return;
    }
    try {
        if (!MovementRecords::update(Side::Sales, id, EntrySave::rowToStore(entry, v, Side::Sales, returnMode(), id))) {
            Messages::get().box(kFailed);
            return;
        }
    } catch (const EntrySave::Refusal &refusal) {
        Messages::get().box(refusal.message);
        return;
    } catch (const Sql::Error &) {
        Messages::get().box(kFailed);
        return;
    }
    Messages::get().box(QStringLiteral("修改成功！"));
    MovementListLoader::rerun(*ui->salesGrid, Side::Sales, returnMode(), m_shown);
    clearEntry(true);
    if (isVisible() && ui->entryPanel->isEnabled())
        ui->productCode->setFocus();
}

void SalesPage::deleteRecords()
{
    if (m_main.userRights().noEdit) {
        ui->deleteButton->setEnabled(false);
        permitChange(false);
        return;
    }
    if (m_main.selectedRecordId().isEmpty()) {
        Messages::get().box(QStringLiteral("当前表记录为空。"));
        return;
    }
    if (!EntrySave::deleteRows(Side::Sales, ui->salesGrid->selectedValues(QStringLiteral("id")),
                               m_main.selectedRecordId(), QStringLiteral("删除出库记录成功！")))
        return;
    // The deleted row can no longer be edited.
    m_main.setSelectedRecordId(QString());
    ui->deleteButton->setEnabled(false);
    ui->editButton->setEnabled(false);
    MovementListLoader::rerun(*ui->salesGrid, Side::Sales, returnMode(), m_shown);
}
