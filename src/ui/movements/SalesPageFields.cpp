// The sales page's code, size and customer boxes and its amount boxes.
#include "SalesPage.h"
#include "ui_SalesPage.h"

#include "Messages.h"
#include "MovementEntryRules.h"
#include "NumberText.h"
#include "SalesProduct.h"
#include "SqlError.h"
#include "StockQuery.h"
#include "TypedSearch.h"

#include <QSignalBlocker>

// ---- product

void SalesPage::productCodeChanged()
{
    // Everything tied to the old code is cleared before the lookup, so an unknown code leaves
    // empty boxes and the stock hint.
    ui->productClass->clear();
    ui->productName->clear();
    {
        // No item selected; the 规格 text and list stay until a product is found.
        const QSignalBlocker blocker(ui->productSpec);
        ui->productSpec->setCurrentIndex(-1);
    }
    ui->priceEdit->clear();
    ui->totalEdit->clear();
    ui->paidEdit->clear();
    ui->owedLabel->clear();
    ui->stockLabel->setText(QStringLiteral("输入商品编码自动显示库存数"));
    ui->stockLabel->setStyleSheet(QString());
    try {
        const auto product = SalesProduct::byCode(ui->productCode->text());
        if (!product)
            return;
        ui->productClass->setText(product->productClass);
        ui->productName->setText(product->productName);
        {
            const QSignalBlocker blocker(ui->productSpec);
            ui->productSpec->clear();
            // The size list is filled with signals blocked, then index 0 is selected unblocked so
            // the size reaction runs once for the new product.
            ui->productSpec->addItems(product->specs);
            ui->productSpec->setCurrentIndex(-1);
        }
        // Selecting the first 规格 runs that box's own reaction.
        ui->productSpec->setCurrentIndex(0);
        // Also run directly because a product without sizes leaves the index at -1, and then the
        // size reaction returns early.
        writeLastSalePrice(false);
        if (!ui->productName->text().isEmpty())
            showSalesStock();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

void SalesPage::productSpecChanged()
{
    // -1 means the list was just cleared or reset by the code reaction.
    if (ui->productSpec->currentIndex() < 0)
        return;
    try {
        writeLastSalePrice(false);
        if (!ui->productName->text().isEmpty())
            showSalesStock();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

// The customer's own last price comes first. Without it, a code or size change falls back to the
// last price without a customer, then from anyone; a customer change falls back only when the box
// is empty or 0. Example: a customer change with 12 shown and no customer price keeps 12.
void SalesPage::writeLastSalePrice(bool customerForm)
{
    const QString code = ui->productCode->text();
    const QString spec = ui->productSpec->currentText();
    std::optional<double> price = SalesProduct::lastPriceForCustomer(code, spec, ui->customerBox->currentText());
    const QString shown = ui->priceEdit->text();
    if (!price && (!customerForm || shown.isEmpty() || shown == QLatin1String("0"))) {
        price = SalesProduct::lastPriceWithoutCustomer(code, spec);
        if (!price)
            price = SalesProduct::lastPriceFromAnyone(code, spec);
        // A product never sold leaves the box empty; a customer change keeps it.
        if (!price && !customerForm)
            ui->priceEdit->clear();
    }
    if (price)
        ui->priceEdit->setText(NumberText::general(*price));
}

void SalesPage::showSalesStock()
{
    // The stock is read for the current code and size with the purchase sum rounded to four
    // places.
    const StockQuery::Result stock = StockQuery::run(ui->productCode->text(), ui->productSpec->currentText(),
                                                     StockQuery::PurchaseSum::Rounded4);
    // The trimmed text is kept for the no-negative-stock checks of add and edit.
    m_salesStockText = stock.text.trimmed();
    if (m_salesStockText.isEmpty()) {
        ui->stockLabel->setText(QStringLiteral("输入商品编码自动显示库存数"));
        ui->stockLabel->setStyleSheet(QString());
        return;
    }
    ui->stockLabel->setText(StockQuery::labelText(stock));
    // Black for a positive stock, red for zero or below.
    ui->stockLabel->setStyleSheet(stock.stock > 0 ? QStringLiteral("color: black;") : QStringLiteral("color: red;"));
}

// ---- customer

void SalesPage::customerBoxChanged()
{
    try {
        // With no matching customer the debt of a name typed earlier is cleared.
        if (m_customerSearch->run() == TypedSearch::Outcome::NoMatch) {
            // No such customer: no other customer's debt stays beside the name.
            ui->customerDebtLabel->clear();
            ui->customerBox->lineEdit()->setStyleSheet(QStringLiteral("color: black;"));
            return;
        }
        showCustomerDebt();
        // The price is re-read for this customer only when a product is entered.
        if (!ui->productCode->text().isEmpty())
            writeLastSalePrice(true);
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

void SalesPage::showCustomerDebt()
{
    // Label and colour are reset first, so an empty name or an empty debt text leaves no debt
    // shown.
    ui->customerDebtLabel->clear();
    ui->customerBox->lineEdit()->setStyleSheet(QStringLiteral("color: black;"));
    if (ui->customerBox->currentText().isEmpty())
        return;
    try {
        const QString text = SalesProduct::debtText(SalesProduct::customerDebt(ui->customerBox->currentText()));
        if (text.isEmpty())
            return;
        ui->customerDebtLabel->setText(text);
        // A customer with a debt text is shown in red.
        ui->customerBox->lineEdit()->setStyleSheet(QStringLiteral("color: red;"));
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

// ---- amounts

bool SalesPage::testAmountBox(bool price)
{
    QLineEdit *box = price ? ui->priceEdit : ui->quantityEdit;
    // An empty box or a parseable amount passes; otherwise the message names the mode (退货 or 出货)
    // and the box, and the focus returns to that box.
    if (box->text().isEmpty() || Amount::parse(box->text()))
        return true;
    Messages::get().box((returnMode() ? QStringLiteral("退货") : QStringLiteral("出货"))
                        + (price ? QStringLiteral("单价") : QStringLiteral("数量"))
                        + QStringLiteral("输入有误,应为合法的数字值"));
    box->setFocus();
    return false;
}


void SalesPage::amountChange(bool price)
{
    if (!testAmountBox(price))
        return;
    QString total;
    // Total and paid both get the product; setting them runs paidEditChanged, which recomputes
    // owed. When the texts give no product both boxes keep their text.
    if (MovementEntryRules::productOfTexts(ui->priceEdit->text(), ui->quantityEdit->text(), &total)) {
        ui->totalEdit->setText(total);
        ui->paidEdit->setText(total);
    }
}

void SalesPage::priceEditLeft()
{
    if (!testAmountBox(true))
        return;
    QString total;
    // The total box is not touched here; only the paid box is reset to the product.
    if (MovementEntryRules::productOfTexts(ui->priceEdit->text(), ui->quantityEdit->text(), &total))
        ui->paidEdit->setText(total);
}

void SalesPage::paidEditChanged()
{
    QString owed;
    // The owed label changes only when both texts give an owed amount; as the explanation says, a
    // total of 100 with paid 0 leaves owed 100.
    if (MovementEntryRules::owedOfTexts(ui->totalEdit->text(), ui->paidEdit->text(), &owed))
        ui->owedLabel->setText(owed);
}

void SalesPage::explainOwed()
{
    // Shown by a click on the owed or paid label.
    Messages::get().dialog(QStringLiteral("直接修改＂已付金额＂，欠款金额则自动产生；如:合计(总金额)为\"１００\"，将已付金额修改为\"０\"．欠款金额\"１００\"则自动产生；"));
}
