#include "SalesPage.h"
#include "ui_SalesPage.h"

#include "ChineseOrder.h"
#include "Clock.h"
#include "ColumnLayout.h"
#include "ControlFieldExit.h"
#include "EnterChain.h"
#include "Grid.h"
#include "KeyDispatcher.h"
#include "Messages.h"
#include "MovementPageKeys.h"
#include "MovementPrinting.h"
#include "MovementQueryPanel.h"
#include "NumberText.h"
#include "NumericFilter.h"
#include "PartnerNames.h"
#include "PartnerQuickAdd.h"
#include "PeriodSelector.h"
#include "ExcelImportLauncher.h"
#include "GridExport.h"
#include "ProductTargets.h"
#include "RepaymentDialog.h"
#include "DebtStatisticsWindow.h"
#include "SalesProductLookup.h"
#include "RecordRange.h"
#include "RecordRangeMenu.h"
#include "SalesProduct.h"
#include "SqlError.h"
#include "MainWindow.h"
#include "TypedSearch.h"
#include "UserNames.h"
#include "UserRecords.h"
#include "UserRights.h"

#include <QMenu>
#include <QMouseEvent>

namespace {
const QString kReturnCaption = QStringLiteral("客户退货");
const QString kSaleCaption = QStringLiteral("销售出货");
const QString kStockHint = QStringLiteral("输入商品编码自动显示库存数");

QStringList sortedOperatorNames()
{
    QStringList names = UserNames::withSuperUser();
    ChineseOrder::sort(names);
    return names;
}
}

SalesPage::SalesPage(MainWindow &main, QWidget *parent)
    : QWidget(parent)
    , m_main(main)
    , ui(new Ui::SalesPage)
{
    ui->setupUi(this);
    for (QLineEdit *e : {ui->priceEdit, ui->quantityEdit, ui->totalEdit, ui->paidEdit})
        NumericFilter::install(e);
    ui->dateDateEdit->setDate(Clock::get().today());
    ui->customerBox->lineEdit()->setMaxLength(20);
    ui->sellerBox->lineEdit()->setMaxLength(20);
    ui->sellerBox->setInsertPolicy(QComboBox::NoInsert);
    ui->salesGrid->setMultiSelect(true);

    m_rangeMenu = new RecordRangeMenu(Side::Sales, this);
    connect(m_rangeMenu, &RecordRangeMenu::rangeChosen, this, &SalesPage::showRange);
    ui->allRecordsButton->setMenu(m_rangeMenu);

    m_queryPanel = new MovementQueryPanel(Side::Sales, this);
    ui->pageLayout->insertWidget(ui->pageLayout->indexOf(ui->listGroup), m_queryPanel);
    connect(ui->searchButton, &QPushButton::clicked, this, &SalesPage::runSearch);
    connect(m_queryPanel, &MovementQueryPanel::searchRequested, this, &SalesPage::runPanelSearch);
    connect(m_queryPanel, &MovementQueryPanel::allRequested, this, [this] { showRange(0); });
    connect(m_queryPanel, &MovementQueryPanel::cancelled, this, [this] { ui->salesGrid->setFocus(); });
    connect(m_queryPanel, &MovementQueryPanel::withReturnsChanged, this, [this](bool on) { m_withReturns = on; });
    auto *columnsMenu = new QMenu(this);
    QAction *save = columnsMenu->addAction(QStringLiteral("保存列宽"));
    save->setObjectName(QStringLiteral("MenuItem26"));
    QAction *reset = columnsMenu->addAction(QStringLiteral("恢复初始列宽"));
    reset->setObjectName(QStringLiteral("INITCOLUMN"));
    ui->saveColumnWidthsButton->setMenu(columnsMenu);
    connect(save, &QAction::triggered, this, &SalesPage::showSalesReturns);
    connect(reset, &QAction::triggered, this, &SalesPage::resetColumns);
    connect(ui->saveColumnWidthsButton, &QToolButton::clicked, this, &SalesPage::showSalesReturns);

    connect(ui->allRecordsButton, &QToolButton::clicked, this, [this] { showRange(0); });
    auto *repayMenu = new QMenu(this); // POPKHHK
    QAction *repay = repayMenu->addAction(QStringLiteral("客户还款"));
    repay->setObjectName(QStringLiteral("MenuItem8"));
    connect(repay, &QAction::triggered, this, &SalesPage::openRepayment);
    QAction *debts = repayMenu->addAction(QStringLiteral("客户欠款还款统计"));
    debts->setObjectName(QStringLiteral("MKHQK"));
    connect(debts, &QAction::triggered, this, &SalesPage::openCustomerDebts);
    ui->repaymentButton->setMenu(repayMenu);
    connect(ui->repaymentButton, &QToolButton::clicked, this, &SalesPage::openRepayment);
    connect(ui->addCustomerButton, &QPushButton::clicked, this, &SalesPage::addCustomer);
    connect(ui->findProductButton, &QPushButton::clicked, this, &SalesPage::findProduct);
    m_printing = new MovementPrinting(m_main, *ui->salesGrid, m_shown, [this] { xssheetinit(); }, this);
    ui->printButton->setMenu(m_printing->menu());
    connect(ui->printButton, &QToolButton::clicked, m_printing, &MovementPrinting::printListReport);
    connect(ui->designReportButton, &QPushButton::clicked, m_printing, &MovementPrinting::openReportDesigner);
    auto *excelMenu = new QMenu(this);
    QAction *import = excelMenu->addAction(QStringLiteral("导入EXCEL"));
    import->setObjectName(QStringLiteral("MenuDREXECEL"));
    auto importWorkbook = [this] {
        if (openWorkbookImport(m_main, ImportKind::Sales, returnMode(), kSaleCaption))
            showRange(0);
    };
    connect(import, &QAction::triggered, this, importWorkbook);
    connect(excelMenu->addAction(QStringLiteral("导出EXCEL")), &QAction::triggered, this,
            [this] { exportGridToWorkbook(*ui->salesGrid, {m_shown.caption}); });
    ui->workbookButton->setMenu(excelMenu);
    // The button runs the import; its arrow opens the menu.
    connect(ui->workbookButton, &QToolButton::clicked, this, importWorkbook);
    ui->productCode->installEventFilter(this); // a double-click opens the lookup
    connect(ui->partnersButton, &QPushButton::clicked, this, [this] { m_main.runCommand(ShellCommand::Customers); });
    connect(ui->addButton, &QPushButton::clicked, this, &SalesPage::addRecord);
    connect(ui->editButton, &QPushButton::clicked, this, &SalesPage::editRecord);
    connect(ui->deleteButton, &QPushButton::clicked, this, &SalesPage::deleteRecords);
    connect(ui->salesGrid, &DataGrid::rowClicked, this, [this](int row) { salesGridRowClicked(row); });

    connect(ui->priceEdit, &QLineEdit::textChanged, this, [this] { amountChange(true); });
    connect(ui->quantityEdit, &QLineEdit::textChanged, this, [this] { amountChange(false); });
    connect(FieldExitWatcher::of(ui->priceEdit), &FieldExitWatcher::exited, this, &SalesPage::priceEditLeft);
    connect(ui->paidEdit, &QLineEdit::textChanged, this, &SalesPage::paidEditChanged);
    connect(ui->totalEdit, &QLineEdit::textChanged, this, &SalesPage::paidEditChanged);
    for (QWidget *w : {static_cast<QWidget *>(ui->owedLabel), static_cast<QWidget *>(ui->owedCaptionLabel), static_cast<QWidget *>(ui->paidLabel)})
        w->installEventFilter(this);

    connect(ui->productCode, &QLineEdit::textChanged, this, &SalesPage::productCodeChanged);
    connect(ui->productSpec, &QComboBox::currentTextChanged, this, &SalesPage::productSpecChanged);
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
    connect(ui->customerBox, &QComboBox::editTextChanged, this, &SalesPage::customerBoxChanged);

    setupKeys();

    ShellActions &shell = m_main;
    connect(shell.commandAction(ShellCommand::Sales), &QAction::triggered, this, &SalesPage::showSales);
    connect(shell.commandAction(ShellCommand::SalesReturn), &QAction::triggered, this, &SalesPage::showCustomerReturn);
    connect(shell.commandAction(ShellCommand::CustomerReturn), &QAction::triggered, this, &SalesPage::showCustomerReturn);
    connect(&m_main, &MainWindow::pageActivated, this, [this, &shell](QWidget *page) {
        if (page == shell.page(ShellPage::Sales))
            salesTabShown();
    });
}

SalesPage::~SalesPage()
{
    delete ui;
}

void SalesPage::setupKeys()
{
    m_keys = new FunctionKeyDispatcher(this);
    bindMovementPageKeys(*m_keys,
                         {ui->addButton, ui->deleteButton, ui->editButton, ui->searchButton, ui->repaymentButton,
                          ui->workbookButton, ui->printButton, ui->designReportButton, ui->findProductButton,
                          ui->addCustomerButton},
                         [this] { showRange(0); });
    m_keys->attach({ui->productCode, ui->productSpec, ui->quantityEdit, ui->priceEdit,
                    ui->totalEdit, ui->paidEdit, ui->dateDateEdit, ui->customerBox, ui->sellerBox, ui->memoEdit,
                    ui->salesGrid, ui->addButton, ui->deleteButton, ui->editButton, ui->searchButton, ui->repaymentButton, ui->partnersButton,
                    ui->workbookButton, ui->addCustomerButton, ui->printButton, ui->designReportButton});

    auto *chain = new EnterChain(this);
    chain->add({ui->productCode, ui->priceEdit});
    // A hidden paid box (return mode) is skipped: the total moves to the customer.
    chain->add({ui->productSpec, ui->quantityEdit, ui->priceEdit, ui->totalEdit, ui->paidEdit,
                ui->customerBox, ui->dateDateEdit, ui->sellerBox, ui->memoEdit});
}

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
    return m_main.salesMode() == 2;
}

bool SalesPage::showingReturnCaptions() const
{
    return ui->quantityLabel->text() == QStringLiteral("退货数量");
}

void SalesPage::setReturnCaptions(bool r)
{
    ui->priceLabel->setText(r ? QStringLiteral("退货单价") : QStringLiteral("销售单价"));
    ui->quantityLabel->setText(r ? QStringLiteral("退货数量") : QStringLiteral("出货数量"));
    ui->dateLabel->setText(r ? QStringLiteral("退货日期") : QStringLiteral("出货日期"));
    ui->sellerLabel->setText(r ? QStringLiteral("退货人") : QStringLiteral("出货人"));
}

// ---- modes

void SalesPage::showSales()
{
    showSalesMode();
}

void SalesPage::showSalesMode()
{
    ui->totalPanel->show();
    ShellActions &shell = m_main;
    const bool wasReturn = m_main.activePage() == shell.page(ShellPage::Sales) && ui->salesGroup->title() == kReturnCaption;
    m_main.setSalesMode(1);
    if (wasReturn)
        xssheetinit();
    ui->salesGroup->setTitle(kSaleCaption);
    setReturnCaptions(false);
    m_queryPanel->setReturnMode(false);
    if (!permitCommand(m_main.userRights().salesRight))
        return;
    if (m_main.activePage() != shell.page(ShellPage::Sales))
        m_main.activatePage(shell.page(ShellPage::Sales));
}

void SalesPage::showCustomerReturn()
{
    if (!permitCommand(m_main.userRights().salesRight))
        return;
    ui->totalPanel->hide();
    ShellActions &shell = m_main;
    if (m_main.activePage() != shell.page(ShellPage::Sales))
        m_main.activatePage(shell.page(ShellPage::Sales));
    ui->totalPanel->hide();
    m_main.setSalesMode(2);
    xssheetinit();
    ui->salesGroup->setTitle(kReturnCaption);
    setReturnCaptions(true);
    m_queryPanel->setReturnMode(true);
}

void SalesPage::salesTabShown()
{
    m_main.setPurchaseMode(0);
    m_main.setSalesMode(1);
    ui->totalPanel->show();
    ui->salesGroup->setTitle(kSaleCaption);
    setReturnCaptions(false);
    m_queryPanel->setReturnMode(false);
    xssheetinit();
}

void SalesPage::xssheetinit()
{
    try {
        m_noNegativeStock = UserRecords::noNegativeStock();
        ui->customerDebtLabel->clear();
        ui->customerBox->lineEdit()->setStyleSheet(QStringLiteral("color: black;"));
        QStringList customers = PartnerNames::all(PartnerNames::Kind::Customer);
        ChineseOrder::sort(customers);
        {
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
        ui->sellerBox->setEnabled(!m_main.userRights().operatorFixed);
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
    clearEntry(true);
    ui->customerBox->setEditText(QString());
    ui->paidLabel->setText(QStringLiteral("已付金额"));
    ui->owedCaptionLabel->setText(QStringLiteral("欠款金额"));
    m_rangeMenu->markStoredRange();
    showRange(m_rangeMenu->storedRange());
    ui->deleteButton->setEnabled(false);
    ui->stockLabel->setText(kStockHint);
    ui->stockLabel->setStyleSheet(QString());
}

// ---- list

void SalesPage::showRange(int range)
{
    const RecordRange::Arguments a = RecordRange::arguments(range, Clock::get().today());
    MovementListQuery::Request request;
    request.year = a.year;
    request.month = a.month;
    showList(request);
}

// Every list load: the page's mode, kind and own-rows restriction, then the
// list; a loaded list closes the query panel.
void SalesPage::showList(MovementListQuery::Request request)
{
    m_main.setSelectedRecordId(QString());
    request.side = Side::Sales;
    request.returnMode = returnMode();
    request.withReturns = m_withReturns;
    if (m_main.userRights().ownRecordsOnly)
        request.ownRowsOf = m_main.currentUserName();
    ui->listGroup->setTitle(MovementListLoader::load(*ui->salesGrid, request, &m_shown));
    if (m_shown.valid)
        m_queryPanel->hide();
    ui->editButton->setEnabled(false);
    ui->deleteButton->setEnabled(false);
    if (isVisible() && ui->entryPanel->isEnabled())
        ui->productCode->setFocus();
}

void SalesPage::runSearch()
{
    m_queryPanel->open(m_main.currentUserName(), m_main.userRights().ownRecordsOnly);
}

void SalesPage::runPanelSearch()
{
    // A month or year that is not a number is reported; the panel stays open.
    if (!m_queryPanel->period()->check())
        return;
    MovementListQuery::Request request;
    request.search = m_queryPanel->search();
    showList(request);
}

void SalesPage::chooseDefaultRange()
{
    m_rangeMenu->chooseDefaultRange();
}

void SalesPage::findProduct()
{
    openSalesLookup(this,
                    std::make_unique<SalesBoxes>(ui->productCode, ui->productClass, ui->productName,
                                                 ui->productSpec),
                    [this] { m_main.runCommand(ShellCommand::Purchase); });
}

void SalesPage::openRepayment()
{
    if (!permitChange(!m_main.userRights().noRepayment))
        return;
    if (runRepaymentDialog(this, Side::Sales, m_main.currentUserName(), m_main.userRights().operatorFixed))
        xssheetinit();
}

void SalesPage::openCustomerDebts()
{
    if (!permitChange(!m_main.userRights().noRepayment))
        return;
    showDebtStatistics(&m_main, Side::Sales, m_main.currentUserName(), m_main.userRights().operatorFixed,
                       m_main.userRights().noEdit, true);
}

void SalesPage::addCustomer()
{
    quickAddPartnerInto(ui->customerBox, PartnerNames::Kind::Customer, m_main.currentUserName());
}

void SalesPage::showSalesReturns()
{
    saveColumnLayout(*ui->salesGrid, MovementListLoader::layoutFile(Side::Sales, returnMode()));
}

void SalesPage::resetColumns()
{
    ColumnLayout::setDefaultWidths(*ui->salesGrid, ColumnLayout::kMovementWidths);
    showSalesReturns();
}

// ---- row click

void SalesPage::salesGridRowClicked(int row)
{
    const DataGrid &grid = *ui->salesGrid;
    auto text = [&grid, row](const char *field) { return grid.value(row, QString::fromUtf8(field)).toString(); };
    auto number = [&grid, row](const char *field) { return grid.value(row, QString::fromUtf8(field)).toDouble(); };
    if (text("商品编码").isEmpty())
        return;
    ui->productCode->setText(text("商品编码"));
    ui->productClass->setText(text("商品大类"));
    ui->productName->setText(text("商品名称"));
    const QString spec = text("商品规格");
    const int specIndex = spec.isEmpty() ? 0 : ui->productSpec->findText(spec);
    if (specIndex >= 0 && specIndex < ui->productSpec->count())
        ui->productSpec->setCurrentIndex(specIndex);
    ui->memoEdit->setText(text("备注"));
    ui->customerBox->setEditText(text("客户"));
    auto setDate = [this](const QString &iso) {
        const QDate d = QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd"));
        ui->dateDateEdit->setDate(d.isValid() ? d : Clock::get().today());
    };
    if (returnMode()) {
        ui->priceEdit->setText(NumberText::general(number("退货单价")));
        ui->quantityEdit->setText(NumberText::general(number("退货数量")));
        ui->totalEdit->setText(NumberText::general(number("退货合计")));
        setDate(text("退货日期"));
        ui->sellerBox->setEditText(text("退货人"));
    } else {
        const bool isReturnRow = number("出货数量") < 0;
        setReturnCaptions(isReturnRow);
        ui->paidLabel->setText(isReturnRow ? QStringLiteral("实际退还金额") : QStringLiteral("已付金额"));
        ui->owedCaptionLabel->setText(isReturnRow ? QStringLiteral("退货抵消欠款") : QStringLiteral("欠款金额"));
        auto shown = [isReturnRow](double x) { return NumberText::general(isReturnRow ? std::fabs(x) : x); };
        ui->priceEdit->setText(shown(number("出货单价")));
        ui->quantityEdit->setText(shown(number("出货数量")));
        ui->totalEdit->setText(shown(number("合计")));
        ui->paidEdit->setText(shown(number("已付金额")));
        ui->owedLabel->setText(shown(number("欠款金额")));
        setDate(text("出货日期"));
        ui->sellerBox->setEditText(text("出货人"));
    }
    showCustomerDebt();
    ui->deleteButton->setEnabled(true);
    ui->editButton->setEnabled(true);
    m_main.setSelectedRecordId(text("id"));
}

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
    ui->quantityEdit->setText(QStringLiteral("1"));
    ui->dateDateEdit->setDate(Clock::get().today());
    ui->memoEdit->clear();
    ui->totalEdit->clear();
    ui->paidEdit->clear();
    ui->owedLabel->setText(QStringLiteral("0"));
}

void SalesPage::clearSalesEntry()
{
    clearEntry(false);
    ui->editButton->setEnabled(false);
    ui->deleteButton->setEnabled(false);
    m_queryPanel->hide();
    if (isVisible() && ui->entryPanel->isEnabled())
        ui->productCode->setFocus();
}
