/*
 * Purchase entry page: builds the form, hands list, mode, range and amount handling to
 * MovementPageCommon, and wires the product boxes so typed text searches class, then name within
 * the class, then spec within class and name. preparePurchasePage is the page initialisation that
 * the common part runs. It reloads the supplier, operator and class lists, clears the entry and
 * shows the stored record range. A grid row click copies the row into the entry boxes through the
 * same click handlers a user's picks run. Shell actions open the purchase or return mode, and
 * activating the purchase tab runs the common page-shown handling.
 */
#include "PurchasePage.h"
#include "ui_PurchasePage.h"

#include "ComboClick.h"
#include "ComboItems.h"
#include "ControlFieldExit.h"
#include "Clock.h"
#include "EnterChain.h"
#include "FlowLayout.h"
#include "KeyDispatcher.h"
#include "Messages.h"
#include "NumericFilter.h"
#include "PartnerNames.h"
#include "PartnerQuickAdd.h"
#include "ProductTargets.h"
#include "PurchaseProductLookup.h"
#include "ProductLists.h"
#include "MovementEntryRules.h"
#include "MovementPageKeys.h"
#include "MovementPrinting.h"
#include "MovementPageCommon.h"
#include "MovementQueryPanel.h"
#include "MovementRecords.h"
#include "RecordRangeMenu.h"
#include "ReturnOffset.h"
#include "SqlError.h"
#include "ShellActions.h"
#include "TypedSearch.h"
#include "UserNames.h"
#include "UserRecords.h"
#include "UserRights.h"

#include <QMenu>
#include <QMouseEvent>

namespace {
const QString kCodeHint = QStringLiteral("直接输入已登记的商品编码");
}

PurchasePage::PurchasePage(ShellActions &main, QWidget *parent)
    : MovementPage(main, parent)
    , ui(new Ui::PurchasePage)
{
    ui->setupUi(this);
    // On a narrow screen the command buttons go on in a second line, and the
    // boxes keep their share of the row whatever their lists hold (names of
    // 30 characters would take the room of the amounts beside them).
    FlowLayout::wrap(ui->buttonsLayout);
    // With this policy each combo box is sized from its minimum contents length rather than from
    // its longest item.
    for (QComboBox *box : ui->purchasesGroup->findChildren<QComboBox *>())
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The four amount edits get the numeric filter; the total is further limited to 20 characters.
    for (QLineEdit *e : {ui->priceEdit, ui->quantityEdit, ui->totalEdit, ui->paidEdit})
        NumericFilter::install(e);
    ui->totalEdit->setMaxLength(20);
    ui->dateDateEdit->setDate(Clock::get().today());
    for (QComboBox *box : {ui->productClass, ui->productName, ui->productSpec, ui->productCode})
        box->lineEdit()->setMaxLength(30);
    ui->supplierBox->lineEdit()->setMaxLength(20);
    ui->memoEdit->setMaxLength(50);
    ui->purchaseGrid->setMultiSelect(true);

    // The last member selects a name in the operator box. The common part uses it to show an
    // operator from outside this page.
    MovementEntryBoxes boxes{ui->priceEdit,        ui->quantityEdit,  ui->totalEdit,    ui->paidEdit,
                             ui->owedLabel,        ui->paidLabel,     ui->owedCaptionLabel, ui->priceLabel,
                             ui->quantityLabel,    ui->dateLabel,     ui->operatorCaptionLabel, ui->dateDateEdit,
                             ui->supplierBox,      ui->operatorBox,   ui->memoEdit,
                             [this](const QString &name) { showInList(ui->operatorBox, name); }};
    // The common part receives the page's layouts, grid and buttons, the entry boxes, this page's
    // initialisation and a callback. That callback puts the focus on the class box only while the
    // page is enabled and visible.
    m_common = new MovementPageCommon(
        Side::Purchases, m_main,
        {this, ui->pageLayout, ui->purchasesGroup, ui->totalPanel, ui->listGroup, ui->purchaseGrid, ui->searchButton, ui->allRecordsButton, ui->editButton,
         ui->deleteButton, ui->repaymentButton, ui->workbookButton, ui->printButton, ui->designReportButton},
        boxes, [this] { preparePurchasePage(); },
        [this] {
            // Put there by the program, as after a save: typing searches at
            // once, also when the window becomes active only afterwards (the
            // first load after sign-in, a question box closing).
            if (isEnabled() && isVisible())
                FieldExitWatcher::focusAsEntered(ui->productClass);
        });

    connect(ui->addButton, &QPushButton::clicked, this, &PurchasePage::addRecord);
    connect(ui->editButton, &QPushButton::clicked, this, &PurchasePage::editRecord);
    connect(ui->deleteButton, &QPushButton::clicked, this, &PurchasePage::deleteRecords);
    connect(ui->saveColumnWidthsButton, &QPushButton::clicked, this, &PurchasePage::saveColumnWidths);
    // Each lookup gets its own PurchaseBoxes target over the four product boxes, handed over as a
    // unique_ptr.
    connect(ui->findProductButton, &QPushButton::clicked, this, [this] {
        showPurchaseLookup(this, std::make_unique<PurchaseBoxes>(ui->productClass, ui->productName, ui->productSpec,
                                                                 ui->productCode));
    });
    connect(ui->addSupplierButton, &QPushButton::clicked, this, &PurchasePage::addSupplier);
    connect(ui->manageSuppliersButton, &QPushButton::clicked, this, [this] { m_main.runCommand(ShellCommand::Suppliers); });
    connect(ui->purchaseGrid, &DataGrid::rowClicked, this, [this](int row) { purchaseGridRowClicked(row); });

    connect(ui->priceEdit, &QLineEdit::textChanged, this, &PurchasePage::priceEditChanged);
    connect(ui->quantityEdit, &QLineEdit::textChanged, this, &PurchasePage::quantityEditChanged);
    // Leaving price and entering the total both call amountExit with true; leaving the quantity
    // calls it with false.
    connect(FieldExitWatcher::of(ui->priceEdit), &FieldExitWatcher::exited, this, [this] { amountExit(true); });
    connect(FieldExitWatcher::of(ui->quantityEdit), &FieldExitWatcher::exited, this, [this] { amountExit(false); });
    connect(FieldExitWatcher::of(ui->totalEdit), &FieldExitWatcher::entered, this, [this] { amountExit(true); });
    connect(ui->totalEdit, &QLineEdit::textChanged, this, &PurchasePage::totalEditChanged);
    // The paid edit shares the total's handler, so a change to either one reruns it.
    connect(ui->paidEdit, &QLineEdit::textChanged, this, &PurchasePage::totalEditChanged);
    // Mouse releases on the owed label reach eventFilter, which turns them into owedLabelClicked.
    ui->owedLabel->installEventFilter(this);

    // Each TypedSearch gets a search for typed text and a loader for the full list of its box.
    m_classSearch = new TypedSearch(ui->productClass, &ProductLists::searchClasses, &ProductLists::classes);
    // The class box text is read at each call, so names are always narrowed to the class typed at
    // that moment; specs use both class and name.
    m_nameSearch = new TypedSearch(
        ui->productName, [this](const QString &t) { return ProductLists::searchNames(ui->productClass->currentText(), t); },
        [this] { return ProductLists::names(ui->productClass->currentText()); });
    m_specSearch = new TypedSearch(
        ui->productSpec,
        [this](const QString &t) {
            return ProductLists::searchSpecs(ui->productClass->currentText(), ui->productName->currentText(), t);
        },
        [this] { return ProductLists::specs(ui->productClass->currentText(), ui->productName->currentText()); });
    m_supplierSearch = new TypedSearch(
        ui->supplierBox, [](const QString &t) { return PartnerNames::search(PartnerNames::Kind::Supplier, t); },
        [] { return PartnerNames::all(PartnerNames::Kind::Supplier); });
    m_supplierSearch->connectChange([this](const QString &text) { supplierBoxChanged(text); });

    connect(ui->productClass, &QComboBox::editTextChanged, this, &PurchasePage::productClassChanged);
    connect(ui->productName, &QComboBox::editTextChanged, this, &PurchasePage::productNameChanged);
    connect(ui->productSpec, &QComboBox::editTextChanged, this, &PurchasePage::productSpecChanged);
    connect(ui->productCode, &QComboBox::editTextChanged, this, &PurchasePage::productCodeChanged);
    connect(ComboClick::of(ui->productClass), &ComboClick::clicked, this, &PurchasePage::productClassClicked);
    connect(ComboClick::of(ui->productName), &ComboClick::clicked, this, &PurchasePage::productNameClicked);
    connect(ComboClick::of(ui->productSpec), &ComboClick::clicked, this, &PurchasePage::productSpecClicked);
    // Leaving the code box runs productCodeLeft; the other product boxes react to text edits and
    // clicks.
    connect(FieldExitWatcher::of(ui->productCode), &FieldExitWatcher::exited, this, &PurchasePage::productCodeLeft);

    setupKeys();

    connect(m_main.commandAction(ShellCommand::Purchase), &QAction::triggered, this, &PurchasePage::showPurchase);
    connect(m_main.commandAction(ShellCommand::PurchaseReturn), &QAction::triggered, this,
            &PurchasePage::showPurchaseReturn);
    // The callback runs for every page activation, and only the purchase page runs
    // purchaseTabShown.
    m_main.onPageActivated(this, [this](QWidget *page) {
        if (page == m_main.page(ShellPage::Purchase))
            purchaseTabShown();
    });
}

PurchasePage::~PurchasePage()
{
    delete ui;
}

void PurchasePage::setupKeys()
{
    m_keys = new FunctionKeyDispatcher(this);
    // The buttons are bound in the order given; the callback shows all records.
    bindMovementPageKeys(*m_keys,
                         {ui->addButton, ui->deleteButton, ui->editButton, ui->searchButton, ui->repaymentButton,
                          ui->workbookButton, ui->printButton, ui->designReportButton, ui->findProductButton,
                          ui->addSupplierButton},
                         [this] { showRange(RecordRange::Range::All); });
    // Every entry control, the grid and the buttons take the function keys, so they work wherever
    // the focus stands on the page.
    m_keys->attach({ui->productClass, ui->productName, ui->productSpec, ui->productCode, ui->quantityEdit,
                    ui->priceEdit, ui->totalEdit, ui->paidEdit, ui->dateDateEdit, ui->supplierBox, ui->operatorBox,
                    ui->memoEdit, ui->purchaseGrid, ui->addButton, ui->deleteButton, ui->editButton, ui->searchButton, ui->repaymentButton,
                    ui->workbookButton, ui->addSupplierButton, ui->manageSuppliersButton, ui->printButton, ui->designReportButton});

    // The chain moves Enter through the entry fields in this order, ending at the memo.
    auto *chain = new EnterChain(this);
    // A hidden paid box (return mode) is skipped: the total moves to the supplier.
    chain->add({ui->productClass, ui->productName, ui->productSpec, ui->productCode, ui->quantityEdit,
                ui->priceEdit, ui->totalEdit, ui->paidEdit, ui->supplierBox, ui->dateDateEdit, ui->operatorBox,
                ui->memoEdit});
}

bool PurchasePage::eventFilter(QObject *watched, QEvent *event)
{
    // A release on the owed label is consumed, so the label itself sees no click.
    if (watched == ui->owedLabel && event->type() == QEvent::MouseButtonRelease) {
        owedLabelClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool PurchasePage::returnMode() const
{
    return m_common->returnMode();
}

// ---- modes

void PurchasePage::showPurchase()
{
    showPurchaseMode();
}

void PurchasePage::showPurchaseMode()
{
    // When the common part declines to show the purchase mode, no hint is given.
    if (!m_common->showOwnMode())
        return;
    try {
        // The guidance box appears only while no purchase exists; a database error shows its
        // message instead.
        if (!ProductLists::anyPurchase())
            Messages::get().box(QStringLiteral("操作提示:请依次录入“商品大类”，“商品名称”，“规格”，“商品编码”，“进货数量”等项目后按\"增加\"按钮来增加商品信息！"));
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

void PurchasePage::showPurchaseReturn()
{
    m_common->showReturnMode();
}

void PurchasePage::purchaseTabShown()
{
    m_common->pageShown();
}

void PurchasePage::preparePurchasePage()
{
    try {
        // The negative-stock setting is read again at each preparation, so a changed setting
        // applies from the next preparation on.
        m_noNegativeStock = UserRecords::noNegativeStock();
        // The code hint is added only when missing, so repeated preparations do not add it twice.
        if (ui->productCode->findText(kCodeHint) < 0)
            ui->productCode->addItem(kCodeHint);
        setItemsKeepingText(ui->supplierBox, PartnerNames::all(PartnerNames::Kind::Supplier));
        // The operator list is rebuilt from scratch, unlike the other lists, and the signed-in
        // user is selected in it. The box is locked when the user's rights fix the operator.
        ui->operatorBox->clear();
        ui->operatorBox->addItems(UserNames::withSuperUser());
        showInList(ui->operatorBox, m_main.currentUserName());
        ui->operatorBox->setEnabled(!m_main.userRights().operatorFixed);
        setItemsKeepingText(ui->productClass, ProductLists::classes());
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
    // A failed load skips the rest of the try block, but the entry is still cleared and the range
    // still shown.
    clearEntryFields();
    ui->paidLabel->setText(QStringLiteral("已付金额"));
    ui->owedCaptionLabel->setText(QStringLiteral("欠款金额"));
    // The stored range is marked in the menu before the list is loaded with it.
    m_common->rangeMenu()->markStoredRange();
    showRange(m_common->rangeMenu()->storedRange());
    ui->stockLabel->clear();
}

// Empties the entry: today's date, no product, supplier or amounts, quantity 1.
void PurchasePage::clearEntryFields()
{
    // The query panel's product texts are cleared too, the class included.
    ui->dateDateEdit->setDate(Clock::get().today());
    for (QComboBox *box : {ui->productClass, ui->productName, ui->productSpec, ui->productCode, ui->supplierBox})
        box->setEditText(QString());
    m_common->queryPanel()->clearProductTexts(true);
    clearAmounts();
}

// Empties the amounts and the memo; the quantity goes back to 1.
void PurchasePage::clearAmounts()
{
    ui->priceEdit->clear();
    ui->totalEdit->clear();
    ui->paidEdit->clear();
    ui->owedLabel->clear();
    ui->memoEdit->clear();
    // The quantity starts at 1, so a price alone gives a total.
    ui->quantityEdit->setText(QStringLiteral("1"));
}

// ---- list

void PurchasePage::openRepayment()
{
    m_common->openRepayment();
}

void PurchasePage::addSupplier()
{
    // The new supplier goes into the supplier box, under the signed-in user's name.
    quickAddPartnerInto(ui->supplierBox, PartnerNames::Kind::Supplier, m_main.currentUserName());
}

// ---- row click

void PurchasePage::purchaseGridRowClicked(int row)
{
    const DataGrid &grid = *ui->purchaseGrid;
    // Fields by name without regard to case ("id" may come back as "ID").
    auto text = [&grid, row](const char *field) { return grid.value(row, QString::fromUtf8(field)).toString(); };
    // A row with an empty product code copies nothing and leaves the edit and delete buttons as
    // they were.
    if (text("商品编码").isEmpty())
        return;
    // Each box is filled and then its click handler runs before the next box is filled, so class,
    // name and spec are taken in the same order as a user's picks.
    ui->productClass->setEditText(text("商品大类"));
    productClassClicked();
    ui->productName->setEditText(text("商品名称"));
    productNameClicked();
    ui->productSpec->setEditText(text("商品规格"));
    productSpecClicked();
    ui->productCode->setEditText(text("商品编码"));
    ui->supplierBox->setEditText(text("供货商"));
    // The common part fills the amount fields from the same row.
    m_common->showRowAmounts(row);
    ui->memoEdit->setText(text("备注"));
    // The record id is passed as text; a row without an id column gives an empty string.
    m_main.setSelectedRecordId(text("id"));
    ui->deleteButton->setEnabled(true);
    ui->editButton->setEnabled(true);
}
