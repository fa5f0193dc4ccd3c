// The sales page's code, spec and customer boxes and its amount boxes.
#include "SalesPage.h"
#include "ui_SalesPage.h"

#include "Messages.h"
#include "MovementEntryRules.h"
#include "NumberText.h"
#include "SalesProduct.h"
#include "Sql.h"
#include "StockQuery.h"
#include "TypedSearch.h"

#include <QSignalBlocker>

// ---- product

void SalesPage::Edit_productNumberChange()
{
    // Every code change first empties class, name, price, totals and owed boxes and resets the
    // stock label, so a code that matches no product leaves no earlier product's data on screen.
    ui->Edit_productClass->clear();
    ui->Edit_product->clear();
    {
        // No item selected; the 规格 text and list stay until a product is found.
        const QSignalBlocker blocker(ui->Edit_productmodul);
        // Index -1 with signals blocked deselects the spec without running the spec box's reaction
        // against a stale spec.
        ui->Edit_productmodul->setCurrentIndex(-1);
    }
    ui->CEdit_productmoney->clear();
    ui->CEdit_sumHJ->clear();
    ui->CEdit_sum->clear();
    ui->edqkje->clear();
    ui->Labkc->setText(QStringLiteral("输入商品编码自动显示库存数"));
    ui->Labkc->setStyleSheet(QString());
    try {
        // byCode gives an empty optional for an unknown code; the method then stops with the boxes
        // already cleared.
        const auto product = SalesProduct::byCode(ui->Edit_productNumber->text());
        if (!product)
            return;
        ui->Edit_productClass->setText(product->productClass);
        ui->Edit_product->setText(product->productName);
        {
            // The spec list is rebuilt with signals blocked and left unselected, so the
            // setCurrentIndex(0) below is a real change from -1 and fires the spec reaction once.
            const QSignalBlocker blocker(ui->Edit_productmodul);
            ui->Edit_productmodul->clear();
            ui->Edit_productmodul->addItems(product->specs);
            ui->Edit_productmodul->setCurrentIndex(-1);
        }
        // Selecting the first 规格 runs that box's own reaction.
        ui->Edit_productmodul->setCurrentIndex(0);
        // Also written here, so a product whose spec list is empty still gets its last price; with
        // customerForm false a product never sold leaves the price box empty.
        writeLastSalePrice(false);
        // Stock is queried only when the code produced a product name.
        if (!ui->Edit_product->text().isEmpty())
            ShowSalesStock();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

void SalesPage::Edit_productmodulChange()
{
    // A deselected spec (index -1, as set while the code is being cleared) looks nothing up.
    if (ui->Edit_productmodul->currentIndex() < 0)
        return;
    try {
        writeLastSalePrice(false);
        if (!ui->Edit_product->text().isEmpty())
            ShowSalesStock();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

// Price falls back in order: this customer's last price for code and spec, then the last sale with
// no customer, then the last sale to anyone. With customerForm true, the fallbacks run only when
// the box is empty or "0", so a typed price of 12 survives a customer change unless that customer
// has a last price of their own.
void SalesPage::writeLastSalePrice(bool customerForm)
{
    const QString code = ui->Edit_productNumber->text();
    const QString spec = ui->Edit_productmodul->currentText();
    std::optional<double> price = SalesProduct::lastPriceForCustomer(code, spec, ui->Com_Kh->currentText());
    const QString shown = ui->CEdit_productmoney->text();
    if (!price && (!customerForm || shown.isEmpty() || shown == QLatin1String("0"))) {
        price = SalesProduct::lastPriceWithoutCustomer(code, spec);
        if (!price)
            price = SalesProduct::lastPriceFromAnyone(code, spec);
        // A product never sold leaves the box empty; a customer change keeps it.
        if (!price && !customerForm)
            ui->CEdit_productmoney->clear();
    }
    if (price)
        ui->CEdit_productmoney->setText(NumberText::general(*price));
}

void SalesPage::ShowSalesStock()
{
    const StockQuery::Result stock = StockQuery::run(ui->Edit_productNumber->text(), ui->Edit_productmodul->currentText(),
                                                     StockQuery::PurchaseSum::Rounded4);
    // The trimmed text is kept for salesStockText(); empty means no stock was found, and the label
    // returns to its hint.
    SalesStockText = stock.text.trimmed();
    if (SalesStockText.isEmpty()) {
        ui->Labkc->setText(QStringLiteral("输入商品编码自动显示库存数"));
        ui->Labkc->setStyleSheet(QString());
        return;
    }
    ui->Labkc->setText(StockQuery::labelText(stock));
    // Stock of zero or below shows red, above zero black.
    ui->Labkc->setStyleSheet(stock.stock > 0 ? QStringLiteral("color: black;") : QStringLiteral("color: red;"));
}

// ---- customer

void SalesPage::Com_KhChange()
{
    try {
        // NoMatch means the typed text names no customer.
        if (m_customerSearch->run() == TypedSearch::Outcome::NoMatch) {
            // No such customer: no other customer's debt stays beside the name.
            ui->Labkhqkje->clear();
            ui->Com_Kh->lineEdit()->setStyleSheet(QStringLiteral("color: black;"));
            return;
        }
        // For a known customer the debt is refreshed and, once a code is entered, the price is
        // looked up again for this customer with customerForm true.
        ShowCustomerDebt();
        if (!ui->Edit_productNumber->text().isEmpty())
            writeLastSalePrice(true);
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

void SalesPage::ShowCustomerDebt()
{
    // Label and colour are reset first, so an empty name or empty debt text leaves the name black;
    // only a nonempty debt text turns it red.
    ui->Labkhqkje->clear();
    ui->Com_Kh->lineEdit()->setStyleSheet(QStringLiteral("color: black;"));
    if (ui->Com_Kh->currentText().isEmpty())
        return;
    try {
        const QString text = SalesProduct::debtText(SalesProduct::customerDebt(ui->Com_Kh->currentText()));
        if (text.isEmpty())
            return;
        ui->Labkhqkje->setText(text);
        ui->Com_Kh->lineEdit()->setStyleSheet(QStringLiteral("color: red;"));
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

// ---- amounts

bool SalesPage::testAmountBox(bool price)
{
    QLineEdit *box = price ? ui->CEdit_productmoney : ui->CEdit_productcount;
    // An empty box passes; any other text must parse as an Amount.
    if (box->text().isEmpty() || Amount::parse(box->text()))
        return true;
    // The message names the mode and the box, e.g. return mode and the price box give 退货单价输入有误.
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
    // total is used only when productOfTexts returns true; otherwise 合计 and 已付 keep their text.
    // Both boxes get the same product.
    if (MovementEntryRules::productOfTexts(ui->CEdit_productmoney->text(), ui->CEdit_productcount->text(), &total)) {
        ui->CEdit_sumHJ->setText(total);
        ui->CEdit_sum->setText(total);
    }
}

// On leaving the price box only 已付 (CEdit_sum) is rewritten; 合计 keeps its value.
void SalesPage::CEdit_productmoneyExit()
{
    if (!testAmountBox(true))
        return;
    QString total;
    if (MovementEntryRules::productOfTexts(ui->CEdit_productmoney->text(), ui->CEdit_productcount->text(), &total))
        ui->CEdit_sum->setText(total);
}

void SalesPage::CEdit_sumChange()
{
    QString owed;
    // owedOfTexts derives the owed amount from 合计 and 已付; edqkje keeps its text when it returns
    // false.
    if (MovementEntryRules::owedOfTexts(ui->CEdit_sumHJ->text(), ui->CEdit_sum->text(), &owed))
        ui->edqkje->setText(owed);
}

void SalesPage::explainOwed()
{
    Messages::get().dialog(QStringLiteral("直接修改＂已付金额＂，欠款金额则自动产生；如:合计(总金额)为\"１００\"，将已付金额修改为\"０\"．欠款金额\"１００\"则自动产生；"));
}
