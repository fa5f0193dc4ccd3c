#include "SalesProductLookup.h"
#include "ui_SalesProductLookup.h"

#include "ComboClick.h"
#include "DataGrid.h"
#include "Messages.h"
#include "ProductLists.h"
#include "ProductLookupGrid.h"
#include "SqlError.h"

#include <QPointer>
#include <QSignalBlocker>

using ProductLookup::Product;

namespace {

QPointer<SalesProductLookup> &theLookup()
{
    static QPointer<SalesProductLookup> lookup;
    return lookup;
}

// New items for a list whose text stays as typed, without change events.
void refill(QComboBox *box, const QStringList &items)
{
    const QSignalBlocker blocker(box);
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

// Runs a list or lookup statement; a failure is shown and yields nothing.
template <typename F>
auto guarded(F &&read) -> decltype(read())
{
    try {
        return read();
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        return {};
    }
}

}

SalesProductLookup::SalesProductLookup(QWidget *parent)
    : ProductLookupWindow(parent)
    , ui(new Ui::SalesProductLookup)
{
    ui->setupUi(this);
    connect(ComboClick::of(ui->productClass), &ComboClick::clicked, this, &SalesProductLookup::productClassClicked);
    connect(ComboClick::of(ui->productName), &ComboClick::clicked, this, &SalesProductLookup::productNameClicked);
    connect(ComboClick::of(ui->productSpec), &ComboClick::clicked, this, &SalesProductLookup::productSpecClicked);
    connect(ui->productCode, &QComboBox::editTextChanged, this, &SalesProductLookup::productCodeChanged);
    wireControls({ui->searchGrid, ui->searchEdit, ui->productClass, ui->okButton, ui->searchButton, ui->closeButton});
}

SalesProductLookup::~SalesProductLookup()
{
    delete ui;
}

void SalesProductLookup::setTarget(std::unique_ptr<SalesProductTarget> target)
{
    m_target = std::move(target);
}

Product SalesProductLookup::boxes() const
{
    return {ui->productClass->currentText(), ui->productName->currentText(), ui->productSpec->currentText(),
            ui->productCode->currentText()};
}

void SalesProductLookup::prepareOnShow()
{
    // The search text goes first and quietly: emptying it later would reload
    // the grid and take its first row, so that an opening would start with a
    // product chosen or not depending on what was left in the search box.
    {
        const QSignalBlocker blocker(ui->searchEdit);
        ui->searchEdit->clear();
    }
    loadGrid(ProductLookup::allProducts());
    refill(ui->productClass, guarded([] { return ProductLists::classes(); }));
    clearBoxes();
    productChosen = false;
    ui->searchEdit->setFocus();
}

void SalesProductLookup::clearBoxes()
{
    ui->productClass->setEditText(QString());
    ui->productName->setEditText(QString());
    ui->productSpec->setEditText(QString());
    ui->productCode->setEditText(QString());
}

void SalesProductLookup::productClassClicked()
{
    const QString productClass = ui->productClass->currentText();
    refill(ui->productName, guarded([&] { return ProductLists::names(productClass); }));
    selectComboIndex(ui->productName, 0);
}

void SalesProductLookup::productNameClicked()
{
    const Product p = boxes();
    refill(ui->productSpec, guarded([&] { return ProductLists::specs(p.productClass, p.name); }));
    selectComboIndex(ui->productSpec, 0);
}

void SalesProductLookup::productSpecClicked()
{
    const Product p = boxes();
    refill(ui->productCode, guarded([&] { return ProductLists::codes(p.productClass, p.name, p.spec); }));
    selectComboIndex(ui->productCode, 0);
    productChosen = true;
}

void SalesProductLookup::productCodeChanged()
{
    productChosen = false;
    const QString code = ui->productCode->currentText();
    // A size already in its box means the code came with a chosen product (or
    // is being typed on after one); only a code typed on its own is looked up.
    if (code.isEmpty() || !ui->productSpec->currentText().isEmpty())
        return;
    const QList<Product> products = guarded([&] { return ProductLookup::productsOfCode(code); });
    if (products.isEmpty())
        return;
    const Product &first = products.first();
    const Product shown = boxes();
    if (first.productClass == shown.productClass && first.name == shown.name && first.spec == shown.spec)
        return;
    ui->productClass->setEditText(first.productClass);
    ui->productName->setEditText(first.name);
    productChosen = !first.productClass.isEmpty();
    const int spec = ui->productSpec->findText(first.spec);
    if (spec >= 0) {
        // The cascade from the 规格 on: codes of the product, the first taken.
        selectComboIndex(ui->productSpec, spec);
        return;
    }
    ui->productSpec->setEditText(first.spec);
    refill(ui->productName, guarded([&] { return ProductLists::names(first.productClass); }));
    refill(ui->productSpec, guarded([&] { return ProductLists::specs(first.productClass, first.name); }));
}

void SalesProductLookup::takeRow(int row)
{
    const Product p = lookupGridRow(ui->searchGrid, row);
    if (p.code.isEmpty())
        return;
    ui->productClass->setEditText(p.productClass);
    ui->productName->setEditText(p.name);
    ui->productSpec->setEditText(p.spec);
    ui->productCode->setEditText(p.code);
    productChosen = true;
}

void SalesProductLookup::searchFoundNothing()
{
    clearBoxes();
}

void SalesProductLookup::confirm()
{
    if (productChosen) {
        const Product chosen = boxes();
        if (m_target) {
            m_target->setProductCode(chosen.code);
            // The page lists the sizes of the code; pick the one chosen here
            // when the page shows the same product.
            if (m_target->shownName() == chosen.name && m_target->shownClass() == chosen.productClass) {
                const int spec = m_target->specItems().indexOf(chosen.spec);
                if (spec >= 0)
                    m_target->selectSpec(spec);
            }
        }
        accept();
        return;
    }
    if (!loadGrid(ProductLookup::combinedSearch(boxes())))
        return;
    clearBoxes();
    productChosen = false;
    if (ui->searchGrid->rowCount() > 0)
        Messages::hint(QStringLiteral("请从下表中双击选中要销售的商品！"));
    else
        Messages::hint(QStringLiteral("未找到商品，请重新输入！"));
}

void SalesProductLookup::closeWindow()
{
    reject();
}

void openSalesLookup(QWidget *page, std::unique_ptr<SalesProductTarget> target,
                     const std::function<void()> &openPurchaseEntry)
{
    if (!guarded([] { return ProductLists::anyPurchase(); })) {
        if (Messages::get().question(QStringLiteral("您尚未登记商品，是否先打开“采购进货”界面增加商品信息！"),
                                     QStringLiteral("提示"))
            && openPurchaseEntry)
            openPurchaseEntry();
        return;
    }
    QPointer<SalesProductLookup> &lookup = theLookup();
    if (!lookup)
        lookup = new SalesProductLookup(page ? page->window() : nullptr);
    lookup->setTarget(std::move(target));
    lookup->exec();
}

SalesProductLookup *salesLookup()
{
    return theLookup();
}
