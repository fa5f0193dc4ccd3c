/*
 * Purchase-side product lookup, shown as a modeless window. Each change to the typed code looks it
 * up, then fills the class and name and lists every spec of that code. Taking a grid row writes
 * its code, which runs that lookup, and then selects the row's spec. Confirming checks the code
 * against the purchase records again and passes the fields to a PurchaseProductTarget. One
 * instance is shared through theLookup, and showPurchaseLookup shows and raises it with a new
 * target on each call.
 */
#include "TJH_findcode.h"
#include "ui_TJH_findcode.h"

#include "Grid.h"
#include "Messages.h"
#include "ProductLookupGrid.h"
#include "Sql.h"

#include <QKeyEvent>
#include <QPointer>
#include <QShowEvent>
#include <QTableView>

using ProductLookup::Product;

namespace {
QPointer<TJH_findcode> &theLookup()
{
    static QPointer<TJH_findcode> lookup;
    return lookup;
}
}

TJH_findcode::TJH_findcode(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TJH_findcode)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Modeless, so the purchase page stays usable. Its buttons and keys close the window rather
    // than return a result.
    setModal(false);

    connect(ui->Com_number, &QLineEdit::textChanged, this, &TJH_findcode::Com_numberChange);
    connect(ui->Edbh, &QLineEdit::textChanged, this, &TJH_findcode::EdbhChange);
    connect(ui->But_sure, &QPushButton::clicked, this, &TJH_findcode::But_sureClick);
    connect(ui->spSkinButton1, &QPushButton::clicked, this, &TJH_findcode::But_sureClick);
    connect(ui->sbcancel, &QPushButton::clicked, this, &TJH_findcode::sbcancelClick);

    DataGrid *grid = ui->DBGridEhCX;
    connect(grid, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { takeRow(row); });
    // Ignored while a query loads; loadGrid takes row 0 afterwards.
    connect(grid, &DataGrid::currentRowChanged, this, [this](int row) {
        if (!m_loading)
            takeRow(row);
    });
    connect(grid->view(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        takeRow(index.row());
        But_sureClick();
    });

    // The key filter goes on every focusable child present after setupUi.
    for (QWidget *child : findChildren<QWidget *>())
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(this);
}

TJH_findcode::~TJH_findcode()
{
    delete ui;
}

void TJH_findcode::setTarget(std::unique_ptr<PurchaseProductTarget> target)
{
    m_target = std::move(target);
}

void TJH_findcode::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TJH_findcode::FormShow()
{
    // Loading takes row 0 into the fields. Clearing the code afterwards also empties the class,
    // name and specs through Com_numberChange, so an opening starts blank.
    loadGrid(ProductLookup::allProducts());
    ui->Com_number->clear();
    ui->Com_number->setFocus();
}

void TJH_findcode::loadGrid(const ProductLookup::GridQuery &query)
{
    m_loading = true;
    const bool loaded = loadLookupGrid(ui->DBGridEhCX, query);
    m_loading = false;
    if (loaded && ui->DBGridEhCX->rowCount() > 0) {
        ui->DBGridEhCX->setCurrentRow(0);
        takeRow(0);
    }
}

void TJH_findcode::Com_numberChange()
{
    ui->Com_productClass->clear();
    ui->com_product->clear();
    // The specs of a code that matches nothing are no choice either.
    ui->Com_model->clear();
    const QString code = ui->Com_number->text();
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
    // The class and name come from the first product, and every product with the code adds its
    // spec in lookup order.
    ui->Com_productClass->setText(products.first().productClass);
    ui->com_product->setText(products.first().name);
    for (const Product &p : products)
        ui->Com_model->addItem(p.spec);
    ui->Com_model->setCurrentIndex(0);
}

void TJH_findcode::takeRow(int row)
{
    const Product p = lookupGridRow(ui->DBGridEhCX, row);
    if (p.code.isEmpty())
        return;
    // Setting the code runs Com_numberChange synchronously, which rebuilds Com_model from the
    // code's specs before the spec is searched below.
    ui->Com_number->setText(p.code);
    ui->Com_productClass->setText(p.productClass);
    ui->com_product->setText(p.name);
    // An empty spec picks index 0, and a spec not found (-1) keeps the first spec Com_numberChange
    // selected. For example, with specs [A, B] a row with spec B selects index 1.
    const int spec = p.spec.isEmpty() ? 0 : ui->Com_model->findText(p.spec);
    if (spec >= 0 && spec < ui->Com_model->count())
        ui->Com_model->setCurrentIndex(spec);
}

void TJH_findcode::EdbhChange()
{
    loadGrid(ProductLookup::fuzzySearch(ui->Edbh->text()));
    // No hits clears the code, which empties the other fields as well.
    if (ui->DBGridEhCX->rowCount() == 0)
        ui->Com_number->clear();
}

void TJH_findcode::But_sureClick()
{
    const QString code = ui->Com_number->text();
    // An empty code closes without touching the page.
    if (code.isEmpty()) {
        close();
        return;
    }
    bool known = false;
    try {
        // The code is looked up again at confirm time, and a database error keeps the window open.
        known = !ProductLookup::productsOfCode(code).isEmpty();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
        return;
    }
    if (!known) {
        Messages::get().box(QStringLiteral("在已录入的商品采购纪录中未找到该商品编码！"), QStringLiteral("提示"));
        return;
    }
    // The spec is the combo's current text, which the user may have changed after taking a row.
    const Product chosen{ui->Com_productClass->text(), ui->com_product->text(), ui->Com_model->currentText(), code};
    if (m_target)
        m_target->setProductFields(chosen);
    close();
}

void TJH_findcode::sbcancelClick()
{
    close();
}

void TJH_findcode::focusGrid()
{
    QTableView *view = ui->DBGridEhCX->view();
    view->setFocus();
    takeRow(ui->DBGridEhCX->currentRow());
}

bool TJH_findcode::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            But_sureClick();
            return true;
        case Qt::Key_F2:
            ui->Com_number->setFocus();
            return true;
        case Qt::Key_F5:
            ui->Edbh->setFocus();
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
    QPointer<TJH_findcode> &lookup = theLookup();
    if (!lookup)
        lookup = new TJH_findcode(page ? page->window() : nullptr);
    lookup->setTarget(std::move(target));
    // show() on a window that is already visible sends no show event, so its fields stay. raise
    // and activateWindow bring it to the front.
    lookup->show();
    lookup->raise();
    lookup->activateWindow();
}

TJH_findcode *purchaseLookup()
{
    // Null before the first showing and after the window is deleted.
    return theLookup();
}
