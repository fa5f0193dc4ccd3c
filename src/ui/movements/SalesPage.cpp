/*
 * Drives the sales page's form: the constructor builds it and hands its entry boxes and command
 * buttons to a MovementPageCommon, which carries the shared add, edit, delete, range, print and
 * repayment work for this Side::Sales page. It then connects each box's signals to the page's own
 * reactions for the product code, size, customer and amount boxes. The common object calls back
 * prepareSalesPage to reload the name lists and clear the entry, and a second callback to put the
 * focus on the product code. A grid row click copies that row back into the entry boxes. The mode
 * commands only forward to the common object.
 */
#include "SalesPage.h"
#include "ui_SalesPage.h"

#include "ChineseOrder.h"
#include "Clock.h"
#include "ColumnLayout.h"
#include "ControlFieldExit.h"
#include "EnterChain.h"
#include "FlowLayout.h"
#include "DataGrid.h"
#include "ItemInlineCompletion.h"
#include "KeyDispatcher.h"
#include "Messages.h"
#include "MovementPageKeys.h"
#include "MovementPrinting.h"
#include "MovementPageCommon.h"
#include "MovementQueryPanel.h"
#include "NumericFilter.h"
#include "PartnerNames.h"
#include "PartnerQuickAdd.h"
#include "ProductTargets.h"
#include "SalesProductLookup.h"
#include "RecordRangeMenu.h"
#include "SalesProduct.h"
#include "SqlError.h"
#include "ShellActions.h"
#include "TypedSearch.h"
#include "UserNames.h"
#include "UserRecords.h"
#include "UserRights.h"

#include <QMenu>
#include <QMouseEvent>

namespace {
// Shown in the stock label whenever no stock is known for the entered code and size.
const QString kStockHint = QStringLiteral("输入商品编码自动显示库存数");

// Fills the seller box: the user names including the super user, in Chinese order.
QStringList sortedOperatorNames()
{
    QStringList names = UserNames::withSuperUser();
    ChineseOrder::sort(names);
    return names;
}
}

// m_common is created before setupKeys and the shell connections, because their slots forward to
// it.
SalesPage::SalesPage(ShellActions &main, QWidget *parent)
    : MovementPage(main, parent)
    , ui(new Ui::SalesPage)
{
    ui->setupUi(this);
    // On a narrow screen the command buttons go on in a second line, and the
    // boxes keep their share of the row whatever their lists hold (names of
    // 30 characters would take the room of the amounts beside them).
    FlowLayout::wrap(ui->buttonsLayout);
    for (QComboBox *box : ui->salesGroup->findChildren<QComboBox *>())
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A long class or name goes on in a second line rather than widening the row.
    for (QLabel *shown : {ui->productClass, ui->productName})
        shown->setWordWrap(true);
    for (QLineEdit *e : {ui->priceEdit, ui->quantityEdit, ui->totalEdit, ui->paidEdit})
        NumericFilter::install(e);
    // The date box starts at the application clock's today; clearEntry resets it the same way.
    ui->dateDateEdit->setDate(Clock::get().today());
    // Customer and seller names are limited to 20 characters as typed.
    ui->customerBox->lineEdit()->setMaxLength(20);
    ui->sellerBox->lineEdit()->setMaxLength(20);
    // A typed seller name is not added to the seller list.
    ui->sellerBox->setInsertPolicy(QComboBox::NoInsert);
    ItemInlineCompletion::install(ui->sellerBox);
    // Lets several grid rows be selected at once.
    ui->salesGrid->setMultiSelect(true);

    // The boxes go in MovementEntryBoxes' field order; the final lambda is how the common code
    // writes a name into the seller box.
    MovementEntryBoxes boxes{ui->priceEdit,     ui->quantityEdit,  ui->totalEdit,    ui->paidEdit,
                             ui->owedLabel,     ui->paidLabel,     ui->owedCaptionLabel, ui->priceLabel,
                             ui->quantityLabel, ui->dateLabel,     ui->sellerLabel,  ui->dateDateEdit,
                             ui->customerBox,   ui->sellerBox,     ui->memoEdit,
                             [this](const QString &name) { ui->sellerBox->setEditText(name); }};
    // The first callback is the page preparation; the second moves the focus to the product code,
    // only while the page is visible and its entry panel is enabled.
    m_common = new MovementPageCommon(
        Side::Sales, m_main,
        {this, ui->pageLayout, ui->salesGroup, ui->totalPanel, ui->listGroup, ui->salesGrid, ui->searchButton, ui->allRecordsButton, ui->editButton,
         ui->deleteButton, ui->repaymentButton, ui->workbookButton, ui->printButton, ui->designReportButton},
        boxes, [this] { prepareSalesPage(); },
        [this] {
            if (isVisible() && ui->entryPanel->isEnabled())
                ui->productCode->setFocus();
        });
    // The columns button's menu either saves the current widths or restores the defaults; a plain
    // click on the button saves.
    auto *columnsMenu = new QMenu(this);
    QAction *save = columnsMenu->addAction(QStringLiteral("保存列宽"));
    save->setObjectName(QStringLiteral("MenuItem26"));
    QAction *reset = columnsMenu->addAction(QStringLiteral("恢复初始列宽"));
    reset->setObjectName(QStringLiteral("INITCOLUMN"));
    ui->saveColumnWidthsButton->setMenu(columnsMenu);
    connect(save, &QAction::triggered, this, &SalesPage::saveColumnWidths);
    connect(reset, &QAction::triggered, this, &SalesPage::resetColumns);
    connect(ui->saveColumnWidthsButton, &QToolButton::clicked, this, &SalesPage::saveColumnWidths);

    connect(ui->addCustomerButton, &QPushButton::clicked, this, &SalesPage::addCustomer);
    connect(ui->findProductButton, &QPushButton::clicked, this, &SalesPage::findProduct);
    // The filter also watches the three owed labels; see eventFilter.
    ui->productCode->installEventFilter(this); // a double-click opens the lookup
    connect(ui->partnersButton, &QPushButton::clicked, this, [this] { m_main.runCommand(ShellCommand::Customers); });
    connect(ui->addButton, &QPushButton::clicked, this, &SalesPage::addRecord);
    connect(ui->editButton, &QPushButton::clicked, this, &SalesPage::editRecord);
    connect(ui->deleteButton, &QPushButton::clicked, this, &SalesPage::deleteRecords);
    connect(ui->salesGrid, &DataGrid::rowClicked, this, [this](int row) { salesGridRowClicked(row); });

    // Price and quantity edits both recompute the total; the flag tells testAmountBox which box to
    // check.
    connect(ui->priceEdit, &QLineEdit::textChanged, this, [this] { amountChange(true); });
    connect(ui->quantityEdit, &QLineEdit::textChanged, this, [this] { amountChange(false); });
    // Leaving the price box resets only the paid box from price times quantity.
    connect(FieldExitWatcher::of(ui->priceEdit), &FieldExitWatcher::exited, this, &SalesPage::priceEditLeft);
    // Paid and total both feed the owed label, so a change to either recomputes it.
    connect(ui->paidEdit, &QLineEdit::textChanged, this, &SalesPage::paidEditChanged);
    connect(ui->totalEdit, &QLineEdit::textChanged, this, &SalesPage::paidEditChanged);
    // A click on any of these three labels shows the owed explanation.
    for (QWidget *w : {static_cast<QWidget *>(ui->owedLabel), static_cast<QWidget *>(ui->owedCaptionLabel), static_cast<QWidget *>(ui->paidLabel)})
        w->installEventFilter(this);

    connect(ui->productCode, &QLineEdit::textChanged, this, &SalesPage::productCodeChanged);
    connect(ui->productSpec, &QComboBox::currentTextChanged, this, &SalesPage::productSpecChanged);
    // The customer box searches as the user types: typed text gives the matching customer names,
    // and the second function gives the full list, both sorted in Chinese order.
    m_customerSearch = new TypedSearch(
        ui->customerBox,
        [](const QString &t) {
            QStringList names = PartnerNames::search(PartnerNames::Kind::Customer, t);
            ChineseOrder::sort(names);
            return names;
        },
        [] {
            QStringList names = PartnerNames::all(PartnerNames::Kind::Customer);
            ChineseOrder::sort(names);
            return names;
        });
    // Runs the search, then shows the debt and may re-read the price for that customer.
    connect(ui->customerBox, &QComboBox::editTextChanged, this, &SalesPage::customerBoxChanged);

    setupKeys();

    // Two commands, SalesReturn and CustomerReturn, both open return mode; Sales opens sale mode.
    connect(m_main.commandAction(ShellCommand::Sales), &QAction::triggered, this, &SalesPage::showSales);
    connect(m_main.commandAction(ShellCommand::SalesReturn), &QAction::triggered, this, &SalesPage::showCustomerReturn);
    connect(m_main.commandAction(ShellCommand::CustomerReturn), &QAction::triggered, this,
            &SalesPage::showCustomerReturn);
    // The page-shown work runs only when the activated page is this sales page.
    m_main.onPageActivated(this, [this](QWidget *page) {
        if (page == m_main.page(ShellPage::Sales))
            salesTabShown();
    });
}

SalesPage::~SalesPage()
{
    delete ui;
}

// Binds the function keys to the command buttons (plus one that shows all records) and lets them
// work from every listed box, button and the grid.
void SalesPage::setupKeys()
{
    m_keys = new FunctionKeyDispatcher(this);
    bindMovementPageKeys(*m_keys,
                         {ui->addButton, ui->deleteButton, ui->editButton, ui->searchButton, ui->repaymentButton,
                          ui->workbookButton, ui->printButton, ui->designReportButton, ui->findProductButton,
                          ui->addCustomerButton},
                         [this] { showRange(RecordRange::Range::All); });
    m_keys->attach({ui->productCode, ui->productSpec, ui->quantityEdit, ui->priceEdit,
                    ui->totalEdit, ui->paidEdit, ui->dateDateEdit, ui->customerBox, ui->sellerBox, ui->memoEdit,
                    ui->salesGrid, ui->addButton, ui->deleteButton, ui->editButton, ui->searchButton, ui->repaymentButton, ui->partnersButton,
                    ui->workbookButton, ui->addCustomerButton, ui->printButton, ui->designReportButton});

    // Enter moves along each chain: from the product code straight to the price, and from the size
    // box through the amounts, customer, date, seller and memo.
    auto *chain = new EnterChain(this);
    chain->add({ui->productCode, ui->priceEdit});
    // A hidden paid box (return mode) is skipped: the total moves to the customer.
    chain->add({ui->productSpec, ui->quantityEdit, ui->priceEdit, ui->totalEdit, ui->paidEdit,
                ui->customerBox, ui->dateDateEdit, ui->sellerBox, ui->memoEdit});
}

// A double-click on the product code opens the lookup and is consumed; a mouse release on an owed
// or paid label shows the explanation; every other event goes to the base filter.
bool SalesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->productCode && event->type() == QEvent::MouseButtonDblClick) {
        findProduct();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease
        && (watched == ui->owedLabel || watched == ui->owedCaptionLabel || watched == ui->paidLabel)) {
        explainOwed();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool SalesPage::returnMode() const
{
    return m_common->returnMode();
}

// ---- modes

void SalesPage::showSales()
{
    showSalesMode();
}

void SalesPage::showSalesMode()
{
    m_common->showOwnMode();
}

void SalesPage::showCustomerReturn()
{
    m_common->showReturnMode();
}

void SalesPage::salesTabShown()
{
    m_common->pageShown();
}

// Re-reads the no-negative-stock setting and reloads both name lists; an SQL error shows its
// message, and the clearing and range steps below still run.
void SalesPage::prepareSalesPage()
{
    try {
        m_noNegativeStock = UserRecords::noNegativeStock();
        ui->customerDebtLabel->clear();
        ui->customerBox->lineEdit()->setStyleSheet(QStringLiteral("color: black;"));
        QStringList customers = PartnerNames::all(PartnerNames::Kind::Customer);
        ChineseOrder::sort(customers);
        {
            // Signals are blocked so reloading the list runs no customer search or debt lookup;
            // the typed text is put back afterwards.
            const QSignalBlocker blocker(ui->customerBox);
            const QString text = ui->customerBox->currentText();
            ui->customerBox->clear();
            ui->customerBox->addItems(customers);
            ui->customerBox->setEditText(text);
        }
        {
            const QSignalBlocker blocker(ui->sellerBox);
            ui->sellerBox->clear();
            ui->sellerBox->addItems(sortedOperatorNames());
        }
        ui->sellerBox->setEditText(m_main.currentUserName());
        // With operatorFixed the seller stays the current user.
        ui->sellerBox->setEnabled(!m_main.userRights().operatorFixed);
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
    // The customer text kept through the reload is cleared here with signals on, so
    // customerBoxChanged runs for the empty name.
    clearEntry(true);
    ui->customerBox->setEditText(QString());
    ui->paidLabel->setText(QStringLiteral("已付金额"));
    ui->owedCaptionLabel->setText(QStringLiteral("欠款金额"));
    // The range menu is marked with its stored range and the grid shows that range.
    m_common->rangeMenu()->markStoredRange();
    showRange(m_common->rangeMenu()->storedRange());
    // Delete stays off until a grid row is clicked.
    ui->deleteButton->setEnabled(false);
    ui->stockLabel->setText(kStockHint);
    ui->stockLabel->setStyleSheet(QString());
}

// ---- list

void SalesPage::findProduct()
{
    // The lookup fills the four product boxes; its callback runs the purchase command.
    openSalesLookup(this,
                    std::make_unique<SalesBoxes>(ui->productCode, ui->productClass, ui->productName,
                                                 ui->productSpec),
                    [this] { m_main.runCommand(ShellCommand::Purchase); });
}

void SalesPage::openRepayment()
{
    m_common->openRepayment();
}

void SalesPage::addCustomer()
{
    quickAddPartnerInto(ui->customerBox, PartnerNames::Kind::Customer, m_main.currentUserName());
}

// Restores the default widths and saves them at once, so the defaults are what the next opening
// loads.
void SalesPage::resetColumns()
{
    ColumnLayout::setDefaultWidths(*ui->salesGrid, ColumnLayout::kMovementWidths);
    saveColumnWidths();
}

// ---- row click

void SalesPage::salesGridRowClicked(int row)
{
    // Rows without a product code are ignored. The code is written first: its reaction clears and
    // refills class, name, size list and price, and the lines after it then overwrite those with
    // the row's own values.
    const DataGrid &grid = *ui->salesGrid;
    auto text = [&grid, row](const char *field) { return grid.value(row, QString::fromUtf8(field)).toString(); };
    if (text("商品编码").isEmpty())
        return;
    ui->productCode->setText(text("商品编码"));
    ui->productClass->setText(text("商品大类"));
    ui->productName->setText(text("商品名称"));
    const QString spec = text("商品规格");
    // An empty size picks the first item; a size not in the list gives -1 and is skipped, leaving
    // the size chosen by the code reaction.
    const int specIndex = spec.isEmpty() ? 0 : ui->productSpec->findText(spec);
    if (specIndex >= 0 && specIndex < ui->productSpec->count())
        ui->productSpec->setCurrentIndex(specIndex);
    ui->memoEdit->setText(text("备注"));
    // Setting the customer runs customerBoxChanged, so its debt and price reactions happen before
    // the row's amounts are written.
    ui->customerBox->setEditText(text("客户"));
    // The row's amounts replace any price re-read by the customer or code reactions.
    m_common->showRowAmounts(row);
    showCustomerDebt();
    ui->deleteButton->setEnabled(true);
    ui->editButton->setEnabled(true);
    m_main.setSelectedRecordId(text("id"));
}

// The flag is not used. Clearing the code runs productCodeChanged; the size list is cleared with
// signals blocked so its reaction does not run.
void SalesPage::clearEntry(bool)
{
    ui->productClass->clear();
    ui->productName->clear();
    ui->productCode->clear();
    {
        const QSignalBlocker blocker(ui->productSpec);
        ui->productSpec->clear();
    }
    ui->priceEdit->clear();
    // Quantity starts at 1 so a typed price alone gives a total.
    ui->quantityEdit->setText(QStringLiteral("1"));
    ui->dateDateEdit->setDate(Clock::get().today());
    ui->memoEdit->clear();
    ui->totalEdit->clear();
    ui->paidEdit->clear();
    ui->owedLabel->setText(QStringLiteral("0"));
}

// Used after a successful add: unlike a bare clearEntry it also turns edit and delete off and
// hides the query panel.
void SalesPage::clearSalesEntry()
{
    clearEntry(false);
    ui->editButton->setEnabled(false);
    ui->deleteButton->setEnabled(false);
    m_common->queryPanel()->hide();
    if (isVisible() && ui->entryPanel->isEnabled())
        ui->productCode->setFocus();
}
