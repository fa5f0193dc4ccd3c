// The purchase page's add, edit and delete commands.
#include "PurchasePage.h"
#include "ui_PurchasePage.h"

#include "Clock.h"
#include "EntrySave.h"
#include "Messages.h"
#include "NumberText.h"
#include "MovementEntryRules.h"
#include "MovementQueryPanel.h"
#include "MovementRecords.h"
#include "Sql.h"
#include "TFrm_shopmanage.h"
#include "TypedSearch.h"
#include "UserRights.h"
#include "ui_TFrm_shopmanage.h"

namespace {

const QString kFailed = QStringLiteral("数据处理失败！");

MovementEntryRules::Entry entryOf(Ui::PurchasePage &ui)
{
    MovementEntryRules::Entry e;
    e.productClass = ui.Com_productClass->currentText();
    e.productName = ui.Com_product->currentText();
    e.productSpec = ui.Com_model->currentText();
    e.productCode = ui.Com_number->currentText();
    e.price = ui.Edit_productmoney->text();
    e.quantity = ui.Edit_productcount->text();
    e.total = ui.Edit_sum->text();
    e.paid = ui.Edit_sumYF->text();
    e.owedLabel = ui.cgqkje->text();
    e.date = ui.Edit_Date->date();
    e.partner = ui.Com_Ghs->currentText();
    e.operatorName = ui.Com_jhr->currentText();
    e.memo = ui.memo_rk->text();
    return e;
}

}

namespace {
EntrySave::Targets targetsOf(Ui::PurchasePage &ui)
{
    return {ui.Com_number, ui.Edit_sumYF, ui.Edit_productmoney, ui.Edit_productcount,
            [&ui] { ui.Com_number->setEditText(QString()); }};
}
}

// Runs only when the captions show a return row while the page is not in return mode. A yes answer
// moves to MenuItem2Click. A no answer resets every box to a plain purchase entry with today's
// date, quantity 1, stock 0 and the purchase captions. Neither branch stores anything.
void PurchasePage::Button_inClick()
{
    if (!returnMode() && showingReturnCaptions()) {
        if (Messages::get().question(QStringLiteral("增加采购退货记录需在\"采购退货\"界面操作,是否进入\"采购退货\"界面？！"))) {
            MenuItem2Click();
        } else {
            ui->Edit_Date->setDate(Clock::get().today());
            for (QComboBox *box : {ui->Com_productClass, ui->Com_product, ui->Com_model, ui->Com_number, ui->Com_Ghs})
                box->setEditText(QString());
            Panel_find1->clearProductTexts(true);
            ui->Edit_productmoney->clear();
            ui->Edit_sum->clear();
            ui->cgqkje->clear();
            ui->Edit_sumYF->clear();
            ui->memo_rk->clear();
            ui->Edit_productcount->setText(QStringLiteral("1"));
            ui->labkccg->setText(QStringLiteral("0"));
            setReturnCaptions(false);
            ui->lcgyf->setText(QStringLiteral("已付金额"));
            ui->lcgqk->setText(QStringLiteral("欠款金额"));
        }
        return;
    }
    // The entry holds the raw box texts. MovementEntryRules decides whether they are numbers, so a
    // wrong amount comes back as a refusal, not as an exception.
    const MovementEntryRules::Entry entry = entryOf(*ui);
    MovementEntryRules::Context context;
    context.returnMode = returnMode();
    context.noNegativeStock = NoNegativeStock;
    context.stockText = PurchaseStockText;
    // Passes the ggyhright right and the current user name. checkAdd uses them to judge the
    // operator box.
    context.lockOperator = m_main.userRights().ggyhright;
    context.currentUserName = m_main.currentUserName();
    MovementEntryRules::Verdict v;
    // checkAdd can query the database, for example for stock. A database error is shown as it is
    // and nothing is stored.
    try {
        v = MovementEntryRules::checkAdd(entry, context);
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
        return;
    }
    if (!v.ok) {
        // showRefusal gets the boxes from targetsOf, so it can point at or clear the box the
        // refusal concerns.
        EntrySave::showRefusal(v, targetsOf(*ui));
        return;
    }
    // The total and the paid amount take the verdict's texts, so the boxes show the checked values
    // that rowToStore is given. In return mode the paid box is left as it is.
    ui->Edit_sum->setText(v.totalText);
    if (!returnMode())
        ui->Edit_sumYF->setText(v.paidText);
    qint64 newId = 0;
    try {
        // Passing 0 as the id marks a new row. rowToStore can still refuse with
        // EntrySave::Refusal, whose message is shown as it is. A database error gets the generic
        // kFailed text.
        newId = MovementRecords::add(MovementRecords::Side::Purchases, EntrySave::rowToStore(entry, v, MovementRecords::Side::Purchases, returnMode(), 0));
    } catch (const EntrySave::Refusal &refusal) {
        Messages::get().box(refusal.message);
        return;
    } catch (const Sql::Error &) {
        Messages::get().box(kFailed);
        return;
    }
    Messages::get().box(returnMode() ? QStringLiteral("退货登记成功！") : QStringLiteral("进货登记成功！"));
    // The list is reloaded with the new row's id, and m_shown is updated, which is why the group
    // title is read from it next.
    MovementListLoader::rerunAfterAdd(*ui->DBGridEh1, MovementListQuery::Side::Purchases, returnMode(), m_shown, newId);
    ui->GPCG->setTitle(m_shown.caption);
    ClearPurchaseEntry();
}

// The checks run in this order: a selected record, the edit right, return captions, then the
// stored row. A user without the edit right loses the button even when nothing is selected. The
// message about a missing selection comes first, though.
void PurchasePage::BtnEditRKClick()
{
    const QString selected = m_main.selectedRecordId();
    if (selected.isEmpty()) {
        Messages::get().box(QStringLiteral("请选择您要修改的记录。"));
        return;
    }
    // Lacking the edit right disables the button and the page's change permission instead of
    // reporting a refusal.
    if (m_main.userRights().Noeditright) {
        ui->BtnEditRK->setEnabled(false);
        permitChange(false);
        return;
    }
    if (!returnMode() && showingReturnCaptions()) {
        if (Messages::get().question(QStringLiteral("修改采购退货记录需到\"采购退货\"界面操作,是否要进入采购退货界面？！")))
            MenuItem2Click();
        return;
    }
    const qint64 id = selected.toLongLong();
    const MovementEntryRules::Entry entry = entryOf(*ui);
    MovementEntryRules::Context context;
    context.returnMode = returnMode();
    context.noNegativeStock = NoNegativeStock;
    context.stockText = PurchaseStockText;
    context.editedId = id;
    MovementEntryRules::Verdict v;
    try {
        MovementRecords::Row stored;
        // read returns false when no row has that id any more. The same message as for no
        // selection is shown then.
        if (!MovementRecords::read(MovementRecords::Side::Purchases, id, &stored)) {
            Messages::get().box(QStringLiteral("请选择您要修改的记录。"));
            return;
        }
        // Quantities are stored signed, negative for a return, so the stock check gets the size
        // alone. A stored -5 becomes 5.
        context.editedOldQuantity = std::fabs(stored.quantity);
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
        // The stored row id is passed this time. update returns false when no row matched, which
        // is reported like a database failure.
        if (!MovementRecords::update(MovementRecords::Side::Purchases, id, EntrySave::rowToStore(entry, v, MovementRecords::Side::Purchases, returnMode(), id))) {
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
    // The edited row shows its new values; the selection and buttons stay.
    MovementListLoader::rerun(*ui->DBGridEh1, MovementListQuery::Side::Purchases, returnMode(), m_shown);
    // The grid may have no source model, and rowOfId gives -1 when the id is not among the
    // reloaded rows. In both cases the current row is left alone.
    const int row = ui->DBGridEh1->source() ? ui->DBGridEh1->source()->rowOfId(id) : -1;
    if (row >= 0)
        ui->DBGridEh1->setCurrentRow(row);
    // resetAfterSave(true) is the edit variant of the reset. Unlike ClearPurchaseEntry, it leaves
    // the edit and delete buttons as they are.
    resetAfterSave(true);
}

// The rights test comes before the selection test, so a user without the edit right gets the
// buttons disabled without any message.
void PurchasePage::Button_delClick()
{
    if (m_main.userRights().Noeditright) {
        ui->Button_del->setEnabled(false);
        permitChange(false);
        return;
    }
    if (m_main.selectedRecordId().isEmpty()) {
        Messages::get().box(QStringLiteral("当前表记录为空。"));
        return;
    }
    // deleteRows gets every selected id plus the current record id and shows the given success
    // text. When it returns false, the selection, buttons and list stay as they were.
    if (!EntrySave::deleteRows(MovementRecords::Side::Purchases, ui->DBGridEh1->selectedValues(QStringLiteral("id")),
                               m_main.selectedRecordId(), QStringLiteral("删除入库记录成功！")))
        return;
    // The deleted row can no longer be edited, so the selection is dropped and both row buttons go
    // off before the list reloads.
    m_main.setSelectedRecordId(QString());
    ui->Button_del->setEnabled(false);
    ui->BtnEditRK->setEnabled(false);
    MovementListLoader::rerun(*ui->DBGridEh1, MovementListQuery::Side::Purchases, returnMode(), m_shown);
}

// The reset used after an add: boxes emptied, the row buttons disabled and the query panel closed.
void PurchasePage::ClearPurchaseEntry()
{
    resetAfterSave(false);
    ui->Button_del->setEnabled(false);
    ui->BtnEditRK->setEnabled(false);
    Panel_find1->hide();
}

// afterEdit selects between the add and the edit variants of the reset. The two TypedSearch
// markers are forced on only while the class and supplier boxes are emptied, then put back to
// match focus.
void PurchasePage::resetAfterSave(bool afterEdit)
{
    ui->Edit_Date->setDate(Clock::get().today());
    if (!afterEdit)
        ui->Com_productClass->setEditText(QString());
    for (QComboBox *box : {ui->Com_product, ui->Com_model, ui->Com_number})
        box->setEditText(QString());
    // After an add the query panel keeps its class; after an edit it starts over.
    Panel_find1->clearProductTexts(afterEdit);
    m_classSearch->setTyping(true);
    m_supplierSearch->setTyping(true);
    // With the markers set, emptying the boxes refills their lists with everything.
    ui->Com_productClass->setEditText(QString());
    ui->Com_Ghs->setEditText(QString());
    // Back to what the focus says, so later text set from code searches nothing.
    m_classSearch->setTyping(ui->Com_productClass->hasFocus());
    m_supplierSearch->setTyping(ui->Com_Ghs->hasFocus());
    ui->Edit_productmoney->clear();
    ui->Edit_sum->clear();
    ui->Edit_sumYF->clear();
    ui->cgqkje->clear();
    ui->memo_rk->clear();
    // The quantity starts at 1 again, as on a fresh entry.
    ui->Edit_productcount->setText(QStringLiteral("1"));
    // Focus is only moved on a page that is enabled and shown.
    if (isEnabled() && isVisible())
        ui->Com_productClass->setFocus();
}
