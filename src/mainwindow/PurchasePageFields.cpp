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
#include "Sql.h"
#include "StockQuery.h"
#include "TFrm_shopmanage.h"
#include "TypedSearch.h"

// ---- amounts

bool PurchasePage::testAmountBox(bool price)
{
    // An empty box passes, so clearing a box is never an error. Text that Amount::parse rejects
    // gets a message naming the mode (purchase or return) and the box, and the focus goes back to
    // that box.
    QLineEdit *box = price ? ui->Edit_productmoney : ui->Edit_productcount;
    if (box->text().isEmpty() || Amount::parse(box->text()))
        return true;
    const QString what = price ? QStringLiteral("单价") : QStringLiteral("数量");
    Messages::get().box((returnMode() ? QStringLiteral("退货") : QStringLiteral("进货")) + what
                        + QStringLiteral("输入有误,应为合法的数字值"));
    box->setFocus();
    return false;
}


// On every price change with valid texts, the total and the paid amount both get the product.
// Price 2.5 and quantity 4 put 10 in both, so the paid amount starts equal to the total. When
// either text is empty or not a number, both stay as they were.
void PurchasePage::Edit_productmoneyChange()
{
    if (!testAmountBox(true))
        return;
    QString total;
    if (MovementEntryRules::productOfTexts(ui->Edit_productmoney->text(), ui->Edit_productcount->text(), &total)) {
        ui->Edit_sum->setText(total);
        ui->Edit_sumYF->setText(total);
    }
}

// Same as the price handler, but it tests the quantity box first.
void PurchasePage::Edit_productcountChange()
{
    if (!testAmountBox(false))
        return;
    QString total;
    if (MovementEntryRules::productOfTexts(ui->Edit_productmoney->text(), ui->Edit_productcount->text(), &total)) {
        ui->Edit_sum->setText(total);
        ui->Edit_sumYF->setText(total);
    }
}

// On leaving a box, only the total is recomputed. A paid amount the user typed since then survives
// leaving the price or quantity box.
void PurchasePage::amountExit(bool price)
{
    if (!testAmountBox(price))
        return;
    QString total;
    if (MovementEntryRules::productOfTexts(ui->Edit_productmoney->text(), ui->Edit_productcount->text(), &total))
        ui->Edit_sum->setText(total);
}

void PurchasePage::Edit_sumChange()
{
    // A box that does not hold a number yet leaves the owed amount as it was;
    // the save reports it.
    QString owed;
    // owedOfTexts derives the owed amount from the total and the paid amount. As the click help
    // says, a total of 100 with paid 0 gives owed 100.
    if (MovementEntryRules::owedOfTexts(ui->Edit_sum->text(), ui->Edit_sumYF->text(), &owed))
        ui->cgqkje->setText(owed);
}

void PurchasePage::cgqkjeClick()
{
    // The owed amount is never typed in. Clicking it only explains that it follows from the paid
    // amount.
    Messages::get().dialog(QStringLiteral("直接修改＂已付金额＂，欠款金额则自动产生；如:合计(总金额)为\"１００\"，将已付金额修改为\"０\"．欠款金额\"１００\"则自动产生；"));
}

// ---- product boxes: class -> name -> spec -> code

void PurchasePage::Com_productClassClick()
{
    try {
        // The names come from the database for the chosen class, and the box keeps the text
        // already typed. A database error leaves the list unselected.
        setItemsKeepingText(ui->Com_product, ProductLists::names(ui->Com_productClass->currentText()));
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
        return;
    }
    // Selecting the first name moves the chain on towards the spec and code boxes.
    selectComboIndex(ui->Com_product, 0);
}

void PurchasePage::Com_productClick()
{
    try {
        // The specs depend on both the class and the name.
        setItemsKeepingText(ui->Com_model,
                            ProductLists::specs(ui->Com_productClass->currentText(), ui->Com_product->currentText()));
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
        return;
    }
    selectComboIndex(ui->Com_model, 0);
}

void PurchasePage::Com_modelClick()
{
    try {
        // The codes depend on the class, the name and the spec together.
        setItemsKeepingText(ui->Com_number, ProductLists::codes(ui->Com_productClass->currentText(),
                                                                ui->Com_product->currentText(),
                                                                ui->Com_model->currentText()));
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
        return;
    }
    selectComboIndex(ui->Com_number, 0);
}

void PurchasePage::Com_productClassChange()
{
    // A new class makes the dependent lists and their texts meaningless, so all three are emptied
    // before the typed search runs.
    for (QComboBox *box : {ui->Com_product, ui->Com_model, ui->Com_number}) {
        setItemsKeepingText(box, {});
        box->setEditText(QString());
    }
    try {
        // Only an exact match of the typed class fills the name list as a click would. A partial
        // match leaves it empty.
        if (m_classSearch->run() == TypedSearch::Outcome::ExactMatch)
            Com_productClassClick();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

void PurchasePage::Com_productChange()
{
    // Only the lists of the spec and code boxes are emptied here, and their typed texts stay. The
    // class handler also clears the texts.
    setItemsKeepingText(ui->Com_model, {});
    setItemsKeepingText(ui->Com_number, {});
    try {
        if (m_nameSearch->run() == TypedSearch::Outcome::ExactMatch)
            Com_productClick();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

void PurchasePage::showStock(bool roundedPurchases)
{
    // roundedPurchases picks the purchase-sum mode of the stock query. The code change asks for
    // Rounded4 and the spec change for Plain.
    const StockQuery::Result stock = StockQuery::run(
        ui->Com_number->currentText(), ui->Com_model->currentText(),
        roundedPurchases ? StockQuery::PurchaseSum::Rounded4 : StockQuery::PurchaseSum::Plain);
    // The trimmed stock text is kept in PurchaseStockText. Add and edit hand it to the rules as
    // context.stockText, so it must be refreshed whenever the product changes.
    PurchaseStockText = stock.text.trimmed();
    ui->labkccg->setText(StockQuery::labelText(stock));
    // The label is black only when the product was found with stock above zero. Otherwise it is
    // red, for zero, negative or unknown stock.
    ui->labkccg->setStyleSheet(stock.found && stock.stock > 0 ? QStringLiteral("color: black;")
                                                              : QStringLiteral("color: red;"));
}

void PurchasePage::writeLastPrice(bool onlyFromSupplier)
{
    const QString code = ui->Com_number->currentText();
    const QString spec = ui->Com_model->currentText();
    const QString supplier = ui->Com_Ghs->currentText();
    std::optional<double> price = LastPurchasePrice::fromSupplier(code, spec, supplier);
    // The supplier's last price is tried first. The general price and then anyone's price are
    // tried only when onlyFromSupplier is false, or the price box is empty or "0". On a supplier
    // change with price 12 and no price from that supplier, 12 stays. With price 0, the fallbacks
    // run.
    if (!price && (!onlyFromSupplier || ui->Edit_productmoney->text().isEmpty()
                   || ui->Edit_productmoney->text() == QLatin1String("0"))) {
        price = LastPurchasePrice::withoutSupplier(code, spec);
        if (!price)
            price = LastPurchasePrice::fromAnyone(code, spec);
    }
    // When no source has a price, the box keeps its text.
    if (price)
        ui->Edit_productmoney->setText(NumberText::general(*price));
}

void PurchasePage::Com_modelChange()
{
    // Without a product name and a code, there is nothing to look up.
    if (ui->Com_product->currentText().isEmpty() || ui->Com_number->currentText().isEmpty())
        return;
    try {
        showStock(false);
        // An empty stock text stops the handler before the price lookup and the spec search.
        if (PurchaseStockText.isEmpty())
            return;
        writeLastPrice(false);
        if (m_specSearch->run() == TypedSearch::Outcome::ExactMatch)
            Com_modelClick();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

void PurchasePage::Com_numberChange()
{
    if (ui->Com_number->currentText().isEmpty())
        return;
    // The old amounts belong to the previous code, so they go before the new code's last price is
    // written in.
    ui->Edit_productmoney->clear();
    ui->Edit_sum->clear();
    ui->Edit_sumYF->clear();
    ui->cgqkje->clear();
    try {
        writeLastPrice(false);
        // Stock is only shown when a product name is set as well.
        if (!ui->Com_product->currentText().isEmpty())
            showStock(true);
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

void PurchasePage::Com_numberExit()
{
    const QString code = ui->Com_number->currentText().trimmed();
    if (code.isEmpty())
        return;
    try {
        // Counts all rows with that code, since excludeId defaults to 0. Fewer than two rows means
        // the code is new or used once, and the check ends.
        const MovementRecords::CodeUse use = MovementRecords::codeUse(code);
        if (use.rows < 2)
            return;
        // Only the first row's class and name are compared. With a code in 3 rows whose first says
        // class A and name B, boxes showing A and C bring the dialog and empty the code.
        if (use.productClass != ui->Com_productClass->currentText().trimmed()
            || use.productName != ui->Com_product->currentText().trimmed()) {
            Messages::get().dialog(QStringLiteral("该商品编码已被其他商品使用,请重新输入新的商品编码"));
            ui->Com_number->setEditText(QString());
            ui->Com_number->setFocus();
        }
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

void PurchasePage::Com_GhsChange(const QString &)
{
    // A supplier change only matters for the price when a code is chosen. It asks for the
    // supplier's price alone.
    if (ui->Com_number->currentText().isEmpty())
        return;
    try {
        writeLastPrice(true);
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}
