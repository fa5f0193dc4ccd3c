/*
 * A modeless window for picking an already purchased product by its code. Typing a code fills
 * class and name and lists that code's sizes, and taking a grid row fills all four boxes at once.
 * Confirming looks the code up again, then hands class, name, size and code to the target that
 * showPurchaseLookup set. A single window is kept in a guarded static pointer, so later calls
 * reuse it and only swap the target.
 */
#include "PurchaseProductLookup.h"
#include "ui_PurchaseProductLookup.h"

#include "DataGrid.h"
#include "Messages.h"
#include "ProductLookupGrid.h"
#include "SqlError.h"

#include <QPointer>

using ProductLookup::Product;

namespace {
// The QPointer turns null once the window is deleted, so showPurchaseLookup builds a fresh window
// instead of using a dangling one.
QPointer<PurchaseProductLookup> &theLookup()
{
    static QPointer<PurchaseProductLookup> lookup;
    return lookup;
}
}

PurchaseProductLookup::PurchaseProductLookup(QWidget *parent)
    : ProductLookupWindow(parent)
    , ui(new Ui::PurchaseProductLookup)
{
    ui->setupUi(this);
    connect(ui->productCode, &QLineEdit::textChanged, this, &PurchaseProductLookup::productCodeChanged);
    wireControls({ui->searchGrid, ui->searchEdit, ui->productCode, ui->okButton, ui->searchButton, ui->closeButton});
    setModal(false);
}

PurchaseProductLookup::~PurchaseProductLookup()
{
    delete ui;
}

void PurchaseProductLookup::setTarget(std::unique_ptr<PurchaseProductTarget> target)
{
    m_target = std::move(target);
}

void PurchaseProductLookup::prepareOnShow()
{
    loadGrid(ProductLookup::allProducts());
    ui->productCode->clear();
    ui->productCode->setFocus();
}

void PurchaseProductLookup::productCodeChanged()
{
    ui->productClass->clear();
    ui->productName->clear();
    // The sizes of a code that matches nothing are no choice either.
    ui->productSpec->clear();
    const QString code = ui->productCode->text();
    // An empty code leaves class, name and size blank and skips the database query.
    if (code.isEmpty())
        return;
    QList<Product> products;
    try {
        products = ProductLookup::productsOfCode(code);
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
        return;
    }
    if (products.isEmpty())
        return;
    // Class and name come from the first product of the code, while the size list gets every
    // product of that code with the first one selected.
    ui->productClass->setText(products.first().productClass);
    ui->productName->setText(products.first().name);
    for (const Product &p : products)
        ui->productSpec->addItem(p.spec);
    ui->productSpec->setCurrentIndex(0);
}

void PurchaseProductLookup::takeRow(int row)
{
    const Product p = lookupGridRow(ui->searchGrid, row);
    if (p.code.isEmpty())
        return;
    ui->productCode->setText(p.code);
    ui->productClass->setText(p.productClass);
    ui->productName->setText(p.name);
    // An empty size maps to index 0. A size missing from the list gives -1, which leaves the
    // current selection as it was.
    const int spec = p.spec.isEmpty() ? 0 : ui->productSpec->findText(p.spec);
    if (spec >= 0 && spec < ui->productSpec->count())
        ui->productSpec->setCurrentIndex(spec);
}

void PurchaseProductLookup::searchFoundNothing()
{
    ui->productCode->clear();
}

void PurchaseProductLookup::confirm()
{
    const QString code = ui->productCode->text();
    // With no code there is nothing to write, so the window just closes and the target is left
    // untouched.
    if (code.isEmpty()) {
        close();
        return;
    }
    bool known = false;
    try {
        // The code box can be typed into freely, so the code is looked up again here instead of
        // trusting what the boxes show.
        known = !ProductLookup::productsOfCode(code).isEmpty();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
        return;
    }
    if (!known) {
        Messages::get().box(QStringLiteral("在已录入的商品采购纪录中未找到该商品编码！"), QStringLiteral("提示"));
        return;
    }
    const Product chosen{ui->productClass->text(), ui->productName->text(), ui->productSpec->currentText(), code};
    if (m_target)
        m_target->setProductFields(chosen);
    close();
}

void PurchaseProductLookup::closeWindow()
{
    close();
}

void showPurchaseLookup(QWidget *page, std::unique_ptr<PurchaseProductTarget> target)
{
    QPointer<PurchaseProductLookup> &lookup = theLookup();
    // The window is parented to the page's top-level window, or has no parent when no page is
    // given.
    if (!lookup)
        lookup = new PurchaseProductLookup(page ? page->window() : nullptr);
    lookup->setTarget(std::move(target));
    lookup->show();
    lookup->raise();
    lookup->activateWindow();
}
