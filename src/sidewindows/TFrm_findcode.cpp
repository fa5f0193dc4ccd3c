/*
 * Sales-side product lookup dialog. A search box filters a product grid, and four combo boxes
 * (class, name, spec, code) hold the product about to be confirmed. The boxes are filled either
 * from a grid row or by a click cascade from class down to code. ProductChosen records whether the
 * boxes form a picked product: confirming then hands the code and spec to a SalesProductTarget,
 * and otherwise runs a combined search from the boxes and asks for a pick from the grid. One
 * dialog is shared through theLookup and reused modally by openSalesLookup, which gives it a new
 * target on each call.
 */
#include "TFrm_findcode.h"
#include "ui_TFrm_findcode.h"

#include "ComboClick.h"
#include "Grid.h"
#include "Messages.h"
#include "ProductLists.h"
#include "ProductLookupGrid.h"
#include "Sql.h"

#include <QKeyEvent>
#include <QPointer>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableView>

using ProductLookup::Product;

namespace {

// One dialog for the whole program. The QPointer turns null when the dialog is deleted, so the
// next openSalesLookup builds a new one.
QPointer<TFrm_findcode> &theLookup()
{
    static QPointer<TFrm_findcode> lookup;
    return lookup;
}

// New items for a list whose text stays as typed, without change events.
void refill(QComboBox *box, const QStringList &items)
{
    // Blocking signals keeps clear and addItems from firing the edit-text handlers, which for
    // Com_number would start a code lookup.
    const QSignalBlocker blocker(box);
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    // clear() empties the edit text as well, so the text is put back after the new items are
    // added.
    box->setEditText(text);
}

void tell(const QString &text)
{
    Messages::get().box(text, QStringLiteral("提示"));
}

// Runs a list or lookup statement; a failure is shown and yields nothing.
template <typename F>
auto guarded(F &&read) -> decltype(read())
{
    try {
        return read();
    } catch (const Sql::Error &e) {
        tell(e.message());
        return {};
    }
}

}

TFrm_findcode::TFrm_findcode(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::TFrm_findcode)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Clicks drive the cascade: the class fills the names, the name fills the specs, and the spec
    // fills the codes.
    connect(ComboClick::of(ui->Com_productClass), &ComboClick::clicked, this, &TFrm_findcode::Com_productClassClick);
    connect(ComboClick::of(ui->Com_product), &ComboClick::clicked, this, &TFrm_findcode::Com_productClick);
    connect(ComboClick::of(ui->Com_model), &ComboClick::clicked, this, &TFrm_findcode::Com_modelClick);
    // The code box is watched as edit text. Every keystroke or setEditText on it runs
    // Com_numberChange, which clears ProductChosen.
    connect(ui->Com_number, &QComboBox::editTextChanged, this, &TFrm_findcode::Com_numberChange);
    connect(ui->Edbh, &QLineEdit::textChanged, this, &TFrm_findcode::EdbhChange);
    connect(ui->But_sure, &QPushButton::clicked, this, &TFrm_findcode::But_sureClick);
    connect(ui->spSkinButton1, &QPushButton::clicked, this, &TFrm_findcode::But_sureClick);
    connect(ui->sbcancel, &QPushButton::clicked, this, &TFrm_findcode::sbcancelClick);

    DataGrid *grid = ui->DBGridEhCX;
    connect(grid, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { takeRow(row); });
    // Row changes caused by a loading query are ignored; loadGrid takes row 0 itself afterwards.
    connect(grid, &DataGrid::currentRowChanged, this, [this](int row) {
        if (!m_loading)
            takeRow(row);
    });
    // A double-click takes the row and confirms it at once.
    connect(grid->view(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        takeRow(index.row());
        But_sureClick();
    });

    // Every focusable child present after setupUi gets the key filter, so the function keys work
    // wherever focus is.
    for (QWidget *child : findChildren<QWidget *>())
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(this);
}

TFrm_findcode::~TFrm_findcode()
{
    delete ui;
}

void TFrm_findcode::setTarget(std::unique_ptr<SalesProductTarget> target)
{
    m_target = std::move(target);
}

Product TFrm_findcode::boxes() const
{
    // Field order is class, name, spec, code.
    return {ui->Com_productClass->currentText(), ui->Com_product->currentText(), ui->Com_model->currentText(),
            ui->Com_number->currentText()};
}

void TFrm_findcode::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrm_findcode::FormShow()
{
    // The search text goes first and quietly: emptying it later would reload
    // the grid and take its first row, so that an opening would start with a
    // product chosen or not depending on what was left in the search box.
    {
        const QSignalBlocker blocker(ui->Edbh);
        ui->Edbh->clear();
    }
    // Loading all products takes row 0 into the boxes. clearBoxes below empties them again, so an
    // opening starts with nothing chosen.
    loadGrid(ProductLookup::allProducts());
    // The class list is read fresh at each opening; a database error leaves it empty.
    refill(ui->Com_productClass, guarded([] { return ProductLists::classes(); }));
    clearBoxes();
    ProductChosen = false;
    ui->Edbh->setFocus();
}

void TFrm_findcode::clearBoxes()
{
    ui->Com_productClass->setEditText(QString());
    ui->Com_product->setEditText(QString());
    ui->Com_model->setEditText(QString());
    ui->Com_number->setEditText(QString());
}

bool TFrm_findcode::loadGrid(const ProductLookup::GridQuery &query)
{
    // m_loading covers only the query itself. setCurrentRow and takeRow below run with the flag
    // cleared.
    m_loading = true;
    const bool loaded = loadLookupGrid(ui->DBGridEhCX, query);
    m_loading = false;
    // Returns whether the query ran. A failed load leaves the boxes untouched, which But_sureClick
    // relies on.
    if (loaded && ui->DBGridEhCX->rowCount() > 0) {
        ui->DBGridEhCX->setCurrentRow(0);
        takeRow(0);
    }
    return loaded;
}

void TFrm_findcode::Com_productClassClick()
{
    const QString productClass = ui->Com_productClass->currentText();
    refill(ui->Com_product, guarded([&] { return ProductLists::names(productClass); }));
    selectComboIndex(ui->Com_product, 0);
}

void TFrm_findcode::Com_productClick()
{
    const Product p = boxes();
    refill(ui->Com_model, guarded([&] { return ProductLists::specs(p.productClass, p.name); }));
    selectComboIndex(ui->Com_model, 0);
}

void TFrm_findcode::Com_modelClick()
{
    const Product p = boxes();
    refill(ui->Com_number, guarded([&] { return ProductLists::codes(p.productClass, p.name, p.spec); }));
    selectComboIndex(ui->Com_number, 0);
    // Set last, after whatever change handler the code selection triggered has cleared the flag.
    // Only reaching the code step marks a product as chosen.
    ProductChosen = true;
}

void TFrm_findcode::Com_numberChange()
{
    // Any code change first drops the choice. The lookup below sets it again only when it returns
    // a class.
    ProductChosen = false;
    const QString code = ui->Com_number->currentText();
    // A spec already in its box means the code came with a chosen product (or
    // is being typed on after one); only a code typed on its own is looked up.
    if (code.isEmpty() || !ui->Com_model->currentText().isEmpty())
        return;
    const QList<Product> products = guarded([&] { return ProductLookup::productsOfCode(code); });
    if (products.isEmpty())
        return;
    const Product &first = products.first();
    const Product shown = boxes();
    // Nothing is rewritten when the boxes already show the code's first product.
    if (first.productClass == shown.productClass && first.name == shown.name && first.spec == shown.spec)
        return;
    ui->Com_productClass->setEditText(first.productClass);
    ui->Com_product->setEditText(first.name);
    ProductChosen = !first.productClass.isEmpty();
    const int spec = ui->Com_model->findText(first.spec);
    if (spec >= 0) {
        // The cascade from the 规格 on: codes of the product, the first taken.
        selectComboIndex(ui->Com_model, spec);
        return;
    }
    // When the spec isn't in the current list, the boxes take the product's texts, and the name
    // and spec lists are reloaded for it with those texts kept by refill.
    ui->Com_model->setEditText(first.spec);
    refill(ui->Com_product, guarded([&] { return ProductLists::names(first.productClass); }));
    refill(ui->Com_model, guarded([&] { return ProductLists::specs(first.productClass, first.name); }));
}

void TFrm_findcode::takeRow(int row)
{
    const Product p = lookupGridRow(ui->DBGridEhCX, row);
    // A row without a code changes nothing.
    if (p.code.isEmpty())
        return;
    ui->Com_productClass->setEditText(p.productClass);
    ui->Com_product->setEditText(p.name);
    ui->Com_model->setEditText(p.spec);
    // The code goes in after the spec, so the Com_numberChange it triggers finds a spec and skips
    // its lookup. The flag is set after that handler has cleared it.
    ui->Com_number->setEditText(p.code);
    ProductChosen = true;
}

void TFrm_findcode::EdbhChange()
{
    // Each keystroke reruns the fuzzy search, and a hit fills the boxes from the first row.
    loadGrid(ProductLookup::fuzzySearch(ui->Edbh->text()));
    // With no hits the boxes are emptied, which also clears ProductChosen through the code box.
    if (ui->DBGridEhCX->rowCount() == 0)
        clearBoxes();
}

void TFrm_findcode::But_sureClick()
{
    if (ProductChosen) {
        const Product chosen = boxes();
        // Without a target the dialog still accepts, but nothing reaches a page.
        if (m_target) {
            m_target->setProductCode(chosen.code);
            // The page lists the specs of the code; pick the one chosen here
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
    // A failed query shows its error and keeps the boxes as typed.
    if (!loadGrid(ProductLookup::combinedSearch(boxes())))
        return;
    // The load took row 0 into the boxes. They are emptied so the user has to pick a row from the
    // results.
    clearBoxes();
    ProductChosen = false;
    if (ui->DBGridEhCX->rowCount() > 0)
        tell(QStringLiteral("请从下表中双击选中要销售的商品！"));
    else
        tell(QStringLiteral("未找到商品，请重新输入！"));
}

void TFrm_findcode::sbcancelClick()
{
    reject();
}

void TFrm_findcode::focusGrid()
{
    ui->DBGridEhCX->view()->setFocus();
    // F6 also takes the grid's current row into the boxes.
    takeRow(ui->DBGridEhCX->currentRow());
}

bool TFrm_findcode::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Escape:
            reject();
            // Handled keys are consumed, so they never reach the focused widget.
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            But_sureClick();
            return true;
        case Qt::Key_F2:
            ui->Com_productClass->setFocus();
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

void openSalesLookup(QWidget *page, std::unique_ptr<SalesProductTarget> target,
                     const std::function<void()> &openPurchaseEntry)
{
    // A database error counts as no purchases, because guarded yields false.
    if (!guarded([] { return ProductLists::anyPurchase(); })) {
        if (Messages::get().question(QStringLiteral("您尚未登记商品，是否先打开“采购进货”界面增加商品信息！"),
                                     QStringLiteral("提示"))
            && openPurchaseEntry)
            openPurchaseEntry();
        return;
    }
    QPointer<TFrm_findcode> &lookup = theLookup();
    if (!lookup)
        lookup = new TFrm_findcode(page ? page->window() : nullptr);
    // Each call replaces the previous target, which is destroyed.
    lookup->setTarget(std::move(target));
    // exec blocks until the dialog accepts or rejects.
    lookup->exec();
}

TFrm_findcode *salesLookup()
{
    // Null before the first opening and after the dialog is deleted.
    return theLookup();
}
