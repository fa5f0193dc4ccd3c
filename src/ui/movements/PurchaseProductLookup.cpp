#include "PurchaseProductLookup.h"
#include "ui_PurchaseProductLookup.h"

#include "Grid.h"
#include "Messages.h"
#include "ProductLookupGrid.h"
#include "SqlError.h"

#include <QKeyEvent>
#include <QPointer>
#include <QShowEvent>
#include <QTableView>

using ProductLookup::Product;

namespace {
QPointer<PurchaseProductLookup> &theLookup()
{
    static QPointer<PurchaseProductLookup> lookup;
    return lookup;
}
}

PurchaseProductLookup::PurchaseProductLookup(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PurchaseProductLookup)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);

    connect(ui->productCode, &QLineEdit::textChanged, this, &PurchaseProductLookup::productCodeChanged);
    connect(ui->searchEdit, &QLineEdit::textChanged, this, &PurchaseProductLookup::searchEditChanged);
    connect(ui->okButton, &QPushButton::clicked, this, &PurchaseProductLookup::confirm);
    connect(ui->searchButton, &QPushButton::clicked, this, &PurchaseProductLookup::confirm);
    connect(ui->closeButton, &QPushButton::clicked, this, &PurchaseProductLookup::closeWindow);

    DataGrid *grid = ui->searchGrid;
    connect(grid, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { takeRow(row); });
    connect(grid, &DataGrid::currentRowChanged, this, [this](int row) {
        if (!m_loading)
            takeRow(row);
    });
    connect(grid->view(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        takeRow(index.row());
        confirm();
    });

    for (QWidget *child : findChildren<QWidget *>())
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(this);
}

PurchaseProductLookup::~PurchaseProductLookup()
{
    delete ui;
}

void PurchaseProductLookup::setTarget(std::unique_ptr<PurchaseProductTarget> target)
{
    m_target = std::move(target);
}

void PurchaseProductLookup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        prepareOnShow();
}

void PurchaseProductLookup::prepareOnShow()
{
    loadGrid(ProductLookup::allProducts());
    ui->productCode->clear();
    ui->productCode->setFocus();
}

void PurchaseProductLookup::loadGrid(const ProductLookup::GridQuery &query)
{
    m_loading = true;
    const bool loaded = loadLookupGrid(ui->searchGrid, query);
    m_loading = false;
    if (loaded && ui->searchGrid->rowCount() > 0) {
        ui->searchGrid->setCurrentRow(0);
        takeRow(0);
    }
}

void PurchaseProductLookup::productCodeChanged()
{
    ui->productClass->clear();
    ui->productName->clear();
    // The specs of a code that matches nothing are no choice either.
    ui->productSpec->clear();
    const QString code = ui->productCode->text();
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
    const int spec = p.spec.isEmpty() ? 0 : ui->productSpec->findText(p.spec);
    if (spec >= 0 && spec < ui->productSpec->count())
        ui->productSpec->setCurrentIndex(spec);
}

void PurchaseProductLookup::searchEditChanged()
{
    loadGrid(ProductLookup::fuzzySearch(ui->searchEdit->text()));
    if (ui->searchGrid->rowCount() == 0)
        ui->productCode->clear();
}

void PurchaseProductLookup::confirm()
{
    const QString code = ui->productCode->text();
    if (code.isEmpty()) {
        close();
        return;
    }
    bool known = false;
    try {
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

void PurchaseProductLookup::focusGrid()
{
    QTableView *view = ui->searchGrid->view();
    view->setFocus();
    takeRow(ui->searchGrid->currentRow());
}

bool PurchaseProductLookup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            confirm();
            return true;
        case Qt::Key_F2:
            ui->productCode->setFocus();
            return true;
        case Qt::Key_F5:
            ui->searchEdit->setFocus();
            return true;
        case Qt::Key_F6:
            focusGrid();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void showPurchaseLookup(QWidget *page, std::unique_ptr<PurchaseProductTarget> target)
{
    QPointer<PurchaseProductLookup> &lookup = theLookup();
    if (!lookup)
        lookup = new PurchaseProductLookup(page ? page->window() : nullptr);
    lookup->setTarget(std::move(target));
    lookup->show();
    lookup->raise();
    lookup->activateWindow();
}

PurchaseProductLookup *purchaseLookup()
{
    return theLookup();
}
