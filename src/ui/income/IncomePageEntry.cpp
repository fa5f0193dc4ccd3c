// The entry commands of the income and expenses page: add, edit, delete, the
// row pick, the item picker, the partner quick add and the print.
#include "IncomePage.h"
#include "ui_IncomePage.h"

#include "ActivityItems.h"
#include "Clock.h"
#include "DataGrid.h"
#include "DeleteFlow.h"
#include "Messages.h"
#include "PartnerQuickAdd.h"
#include "SqlError.h"
#include "IncomeItemsWindow.h"
#include "IncomeItemDialog.h"
#include "SettingsFile.h"
#include "ShellActions.h"

#include <QLineEdit>

// Gathers the form as typed. The date goes both as text and as a date, and IncomeRecords::check
// judges the values.
IncomeRecords::Entry IncomePage::entry() const
{
    IncomeRecords::Entry e;
    e.activity = ui->itemBox->currentText();
    e.partner = ui->partnerBox->currentText();
    e.amountText = ui->amountEdit->text();
    e.dateText = ui->dateDateEdit->text();
    e.date = ui->dateDateEdit->date();
    e.operatorName = ui->handlerBox->currentText();
    e.memo = ui->memoEdit->text();
    return e;
}

void IncomePage::addRecord()
{
    const IncomeRecords::Entry e = entry();
    double amount = 0;
    // check returns a refusal message, or an empty string when the entry passes, and writes the
    // parsed amount.
    const QString refusal = IncomeRecords::check(e, &amount);
    if (!refusal.isEmpty()) {
        Messages::hint(refusal);
        return;
    }
    try {
        IncomeRecords::add(e, amount);
    } catch (const Sql::Error &error) {
        // The database error is shown with its cause, and the form keeps the entry for another
        // try.
        Messages::hint(error.withCause(QStringLiteral("数据处理失败！")));
        return;
    }
    // Details is checked first, so the option matches the full detail list that incomeTabShown
    // reloads.
    ui->detailsOption->setChecked(true);
    Messages::hint(QStringLiteral("登记成功！"));
    // Resets the form and reloads all rows, which also clears the selected record.
    incomeTabShown();
}

QString IncomePage::pickedRecordFor(QPushButton *command)
{
    // Without edit rights the button is disabled; a later row click enables it again.
    if (m_window.userRights().noEdit) {
        command->setEnabled(false);
        Messages::hint(QStringLiteral("您无此权限。"));
        return {};
    }
    // Only a row picked in the list as it stands is changed, never the
    // list's current row.
    const QString id = m_window.selectedRecordId();
    // Every list load clears the id, so an empty one means no row was clicked in the current list.
    if (id.isEmpty())
        Messages::hint(QStringLiteral("当前表记录为空。"));
    return id;
}

void IncomePage::editRecord()
{
    const QString id = pickedRecordFor(ui->editButton);
    if (id.isEmpty())
        return;
    const IncomeRecords::Entry e = entry();
    double amount = 0;
    // An edit passes the same checks as an add before anything is stored.
    const QString refusal = IncomeRecords::check(e, &amount);
    if (!refusal.isEmpty()) {
        Messages::hint(refusal);
        return;
    }
    // update can fail without throwing, and then the plain failure message shows. An exception
    // adds its cause to the message.
    bool stored = false;
    QString failed = QStringLiteral("数据处理失败！");
    try {
        stored = IncomeRecords::update(id.toLongLong(), e, amount);
    } catch (const Sql::Error &error) {
        failed = error.withCause(failed);
    }
    if (!stored) {
        Messages::hint(failed);
        return;
    }
    Messages::hint(QStringLiteral("修改成功！"));
    // The list shows the stored row as it now is, and the row stays picked.
    if (!loadEntries(m_shownStatement))
        return;
    afterLoad();
    DataGrid *grid = ui->incomeGrid;
    // The edited row is found again by ID and re-selected. If the change moved it out of a
    // searched list, nothing is selected and the buttons stay off.
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (grid->value(row, QStringLiteral("ID")).toString() == id) {
            grid->setCurrentRow(row);
            m_window.setSelectedRecordId(id);
            ui->deleteButton->setEnabled(true);
            ui->editButton->setEnabled(true);
            break;
        }
    }
}

void IncomePage::deleteRecords()
{
    const QString id = pickedRecordFor(ui->deleteButton);
    if (id.isEmpty())
        return;
    // IDs of every selected row. DeleteFlow gets them with the clicked id and the rule, and it
    // calls IncomeRecords::remove.
    QList<qint64> selected;
    for (const QVariant &v : ui->incomeGrid->selectedValues(QStringLiteral("ID")))
        selected << v.toLongLong();
    if (!DeleteFlow::run<qint64>(DeleteChoice::Rule::SeveralElseClicked, selected, id.toLongLong(), {},
                                 IncomeRecords::remove)
             .confirmed())
        return;
    // Runs only after a confirmed delete, and reloads the full list with a reset form.
    incomeTabShown();
    // Cleared again, because a failed reload inside incomeTabShown would have left the old id.
    m_window.setSelectedRecordId(QString());
}

void IncomePage::incomeGridRowClicked(int row)
{
    DataGrid *grid = ui->incomeGrid;
    // Totals rows are not entries, so clicks on them change nothing. Out-of-range rows are ignored
    // too.
    if (m_showsTotals || row < 0 || row >= grid->rowCount())
        return;
    const QString activity = grid->value(row, QStringLiteral("活动名称")).toString();
    ui->itemBox->setEditText(activity);
    ui->partnerBox->setEditText(grid->value(row, QStringLiteral("往来单位")).toString());
    ui->handlerBox->setEditText(grid->value(row, QStringLiteral("经手人")).toString());
    // Only the first ten characters, the yyyy-MM-dd part, are parsed, so a stored time part
    // doesn't break the date.
    ui->dateDateEdit->setDate(QDate::fromString(grid->value(row, QStringLiteral("日期")).toString().left(10), Qt::ISODate));
    ui->memoEdit->setText(grid->value(row, QStringLiteral("备注")).toString());
    // The amount text depends on the activity as well as the stored value.
    ui->amountEdit->setText(IncomeRecords::shownAmount(activity, grid->value(row, QStringLiteral("金额")).toDouble()));
    m_window.setSelectedRecordId(grid->value(row, QStringLiteral("ID")).toString());
    ui->deleteButton->setEnabled(true);
    ui->editButton->setEnabled(true);
}

void IncomePage::addItem()
{
    // Created on first use. The dialog is made first because the window keeps a reference to it.
    if (!m_itemWindow) {
        m_itemDialog = new IncomeItemDialog(this);
        m_itemWindow = new IncomeItemsWindow(*m_itemDialog, this);
    }
    m_itemWindow->pickMode = true;
    m_itemWindow->prepareOnShow();
    // runItemWindow blocks until the window closes, unless a test has replaced it.
    runItemWindow(*m_itemWindow);
    // An empty pickedName means the window closed without a choice, and the activity text is kept.
    if (!m_itemWindow->pickedName.isEmpty())
        ui->itemBox->setEditText(ActivityItems::entryText(m_itemWindow->pickedName, m_itemWindow->pickedType));
    try {
        // The window may have added, changed or deleted items, so the lists are refilled. The
        // search item box then shows its first entry.
        fillActivityLists();
        if (ui->searchItemBox->count() > 0)
            ui->searchItemBox->setCurrentIndex(0);
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
    }
}

void IncomePage::addPartner()
{
    quickAddPartnerInto(ui->partnerBox, PartnerNames::Kind::Other, m_window.currentUserName());
}

GridPrintOptions IncomePage::printOptions() const
{
    ::SettingsFile &settings = m_window.settingsFile();
    const QString sys = QStringLiteral("Sys");
    GridPrintOptions options;
    options.title = QStringLiteral("经营收支清单");
    // Company name and telephone: two centred header lines.
    const QString name = settings.readString(sys, QStringLiteral("top1"));
    const QString phone = settings.readString(sys, QStringLiteral("top2"));
    // A header line appears only when a name or phone is set. With only a name it reads "name\n".
    if (!name.isEmpty() || !phone.isEmpty())
        options.pageHeaderCenter = name + QLatin1Char('\n') + phone;
    const QDate today = Clock::get().today();
    QStringList after;
    const QString address = settings.readString(sys, QStringLiteral("top3"));
    // Below the list: the address line if one is set, then the print date.
    if (!address.isEmpty())
        after << address;
    after << QStringLiteral("打印日期:") + today.toString(QStringLiteral("yyyy-MM-dd"));
    options.textAfter = after.join(QLatin1Char('\n'));
    options.date = today;
    return options;
}

void IncomePage::printList()
{
    ui->incomeGrid->printPreview(printOptions());
}
