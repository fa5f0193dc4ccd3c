// The purchase page's amount boxes and product boxes.
#include "PurchasePage.h"
#include "ui_PurchasePage.h"

#include "Amount.h"
#include "ComboClick.h"
#include "ComboItems.h"
#include "LastPurchasePrice.h"
#include "Messages.h"
#include "NumberText.h"
#include "ProductLists.h"
#include "MovementEntryRules.h"
#include "MovementRecords.h"
#include "SqlError.h"
#include "StockQuery.h"
#include "ShellActions.h"
#include "TypedSearch.h"

// ---- amounts

bool PurchasePage::testAmountBox(bool price)
{
    // The flag picks the box to check. An empty box passes, so clearing a box raises no message,
    // and only text that Amount::parse rejects is reported.
    QLineEdit *box = price ? ui->priceEdit : ui->quantityEdit;
    if (box->text().isEmpty() || Amount::parse(box->text()))
        return true;
    const QString what = price ? QStringLiteral("单价") : QStringLiteral("数量");
    // The message names the mode (退货 in return mode, otherwise 进货) followed by 单价 or 数量.
    Messages::get().box((returnMode() ? QStringLiteral("退货") : QStringLiteral("进货")) + what
                        + QStringLiteral("输入有误,应为合法的数字值"));
    // The focus goes back to the bad box, and returning false keeps the caller from recomputing
    // the total.
    box->setFocus();
    return false;
}


void PurchasePage::priceEditChanged()
{
    if (!testAmountBox(true))
        return;
    QString total;
    // Total and paid are both written only when productOfTexts succeeds, so the paid amount starts
    // out equal to the new total.
    if (MovementEntryRules::productOfTexts(ui->priceEdit->text(), ui->quantityEdit->text(), &total)) {
        ui->totalEdit->setText(total);
        ui->paidEdit->setText(total);
    }
}

void PurchasePage::quantityEditChanged()
{
    if (!testAmountBox(false))
        return;
    QString total;
    if (MovementEntryRules::productOfTexts(ui->priceEdit->text(), ui->quantityEdit->text(), &total)) {
        ui->totalEdit->setText(total);
        ui->paidEdit->setText(total);
    }
}

// Unlike the change handlers, leaving a box rewrites only the total, so a paid amount the user has
// changed stays as it is.
void PurchasePage::amountExit(bool price)
{
    if (!testAmountBox(price))
        return;
    QString total;
    if (MovementEntryRules::productOfTexts(ui->priceEdit->text(), ui->quantityEdit->text(), &total))
        ui->totalEdit->setText(total);
}

void PurchasePage::totalEditChanged()
{
    // A box that does not hold a number yet leaves the owed amount as it was;
    // the save reports it.
    QString owed;
    if (MovementEntryRules::owedOfTexts(ui->totalEdit->text(), ui->paidEdit->text(), &owed))
        ui->owedLabel->setText(owed);
}

void PurchasePage::owedLabelClicked()
{
    // The owed label cannot be typed into; clicking it only explains that owed follows from total
    // and paid. For example, a total of 100 with paid set to 0 leaves 100 owed.
    Messages::get().dialog(QStringLiteral("直接修改＂已付金额＂，欠款金额则自动产生；如:合计(总金额)为\"１００\"，将已付金额修改为\"０\"．欠款金额\"１００\"则自动产生；"));
}

// ---- product boxes: class -> name -> size -> code

void PurchasePage::productClassClicked()
{
    // The name list is refilled for the current class while the typed name is kept. On a query
    // error the first name is not selected.
    try {
        setItemsKeepingText(ui->productName, ProductLists::names(ui->productClass->currentText()));
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
        return;
    }
    // The first name of the new list is selected.
    selectComboIndex(ui->productName, 0);
}

void PurchasePage::productNameClicked()
{
    try {
        setItemsKeepingText(ui->productSpec,
                            ProductLists::specs(ui->productClass->currentText(), ui->productName->currentText()));
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
        return;
    }
    selectComboIndex(ui->productSpec, 0);
}

void PurchasePage::productSpecClicked()
{
    try {
        setItemsKeepingText(ui->productCode, ProductLists::codes(ui->productClass->currentText(),
                                                                ui->productName->currentText(),
                                                                ui->productSpec->currentText()));
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
        return;
    }
    selectComboIndex(ui->productCode, 0);
}

void PurchasePage::productClassChanged()
{
    // A new class makes the three lower boxes meaningless, so their lists and texts are emptied
    // before the class search runs.
    for (QComboBox *box : {ui->productName, ui->productSpec, ui->productCode}) {
        setItemsKeepingText(box, {});
        box->setEditText(QString());
    }
    try {
        // Only an exact match of the typed class fills the name list, just as a click on the class
        // box would.
        if (m_classSearch->run() == TypedSearch::Outcome::ExactMatch)
            productClassClicked();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

void PurchasePage::productNameChanged()
{
    // Unlike a class change, a name change empties the size and code lists but keeps their texts.
    setItemsKeepingText(ui->productSpec, {});
    setItemsKeepingText(ui->productCode, {});
    try {
        if (m_nameSearch->run() == TypedSearch::Outcome::ExactMatch)
            productNameClicked();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

void PurchasePage::showStock(bool roundedPurchases)
{
    // The code-change path asks for the purchase sum rounded to four places (Rounded4); the
    // size-change path asks for the plain sum.
    const StockQuery::Result stock = StockQuery::run(
        ui->productCode->currentText(), ui->productSpec->currentText(),
        roundedPurchases ? StockQuery::PurchaseSum::Rounded4 : StockQuery::PurchaseSum::Plain);
    // The trimmed stock text is also handed to the add and edit commands through entryContext.
    m_purchaseStockText = stock.text.trimmed();
    ui->stockLabel->setText(StockQuery::labelText(stock));
    // The label is black only for a product that is found and has stock above zero. Zero, negative
    // stock or an unknown product shows red.
    ui->stockLabel->setStyleSheet(stock.found && stock.stock > 0 ? QStringLiteral("color: black;")
                                                              : QStringLiteral("color: red;"));
}

void PurchasePage::writeLastPrice(bool onlyFromSupplier)
{
    const QString code = ui->productCode->currentText();
    const QString spec = ui->productSpec->currentText();
    const QString supplier = ui->supplierBox->currentText();
    // Up to three lookups run in turn: this supplier's last price, then a price without a
    // supplier, then a price from anyone. The first price found wins.
    std::optional<double> price = LastPurchasePrice::fromSupplier(code, spec, supplier);
    // With onlyFromSupplier set, the fallbacks run only while the price box is empty or "0", so a
    // price the user typed is replaced only by this supplier's own last price.
    if (!price && (!onlyFromSupplier || ui->priceEdit->text().isEmpty()
                   || ui->priceEdit->text() == QLatin1String("0"))) {
        price = LastPurchasePrice::withoutSupplier(code, spec);
        if (!price)
            price = LastPurchasePrice::fromAnyone(code, spec);
    }
    // When no price is found, the price box keeps its text.
    if (price)
        ui->priceEdit->setText(NumberText::general(*price));
}

void PurchasePage::productSpecChanged()
{
    // Stock and price are looked up only once both name and code are filled.
    if (ui->productName->currentText().isEmpty() || ui->productCode->currentText().isEmpty())
        return;
    try {
        showStock(false);
        // An empty stock text stops here, so no price is written and the size search does not run.
        if (m_purchaseStockText.isEmpty())
            return;
        writeLastPrice(false);
        if (m_specSearch->run() == TypedSearch::Outcome::ExactMatch)
            productSpecClicked();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

void PurchasePage::productCodeChanged()
{
    if (ui->productCode->currentText().isEmpty())
        return;
    // Amounts from the previous product are cleared before the new code's last price is written.
    ui->priceEdit->clear();
    ui->totalEdit->clear();
    ui->paidEdit->clear();
    ui->owedLabel->clear();
    try {
        writeLastPrice(false);
        // Stock is shown only when a name is also filled.
        if (!ui->productName->currentText().isEmpty())
            showStock(true);
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

void PurchasePage::productCodeLeft()
{
    const QString code = ui->productCode->currentText().trimmed();
    if (code.isEmpty())
        return;
    try {
        const MovementRecords::CodeUse use = MovementRecords::codeUse(code);
        // A code found on fewer than two records is not checked.
        if (use.rows < 2)
            return;
        // If the code's records carry a different class or name than the boxes, the code belongs
        // to another product, so it is emptied and the focus returns to the box.
        if (use.productClass != ui->productClass->currentText().trimmed()
            || use.productName != ui->productName->currentText().trimmed()) {
            Messages::get().dialog(QStringLiteral("该商品编码已被其他商品使用,请重新输入新的商品编码"));
            ui->productCode->setEditText(QString());
            ui->productCode->setFocus();
        }
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

void PurchasePage::supplierBoxChanged(const QString &)
{
    // Without a code there is no product whose price could be looked up.
    if (ui->productCode->currentText().isEmpty())
        return;
    try {
        writeLastPrice(true);
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}
