/*
 * A page showing either the stock view or the product profit view in one grid, filled from a stock
 * valuation statement built from the query panel's request. Each view is opened by a shell command
 * after a rights check and starts with this month's totals for all products; the panel narrows the
 * list by filters and period. A successful run records the statement, captions and alarm quantity
 * for export and printing, then re-applies the stored alarm and sales-cost settings through their
 * controls' handlers. The alarm colours cells red through the grid's cell style, which reads
 * m_alarmQuantity, so changing it needs only a repaint.
 */
#include "StockProfitPage.h"
#include "ui_StockProfitPage.h"
#include "ui_StockQueryPanel.h"

#include "QueryPanelOpening.h"
#include "ControlEvents.h"
#include "ControlFieldExit.h"
#include "DataGrid.h"
#include "GridExport.h"
#include "GridSortAlias.h"
#include "GridSqlSource.h"
#include "KeyDispatcher.h"
#include "Messages.h"
#include "NumericFilter.h"
#include "PanelScrollArea.h"
#include "PeriodSelector.h"
#include "PrintCommands.h"
#include "SqlError.h"
#include "StockAlarm.h"
#include "StockProfitColumns.h"
#include "StockQueryPanel.h"
#include "StockValuationQuery.h"
#include "SettingsFile.h"
#include "ShellActions.h"
#include "WaitNoticeWindow.h"

#include <QAction>
#include <QScopeGuard>
#include <QTableView>
#include <optional>

// Two key dispatchers: m_keys for the page's own controls, m_findKeys for the query panel's.
StockProfitPage::StockProfitPage(ShellActions &window, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::StockProfitPage)
    , m_window(window)
    , m_panel(new StockQueryPanel(this))
    , m_keys(new FunctionKeyDispatcher(this))
    , m_findKeys(new FunctionKeyDispatcher(this))
{
    ui->setupUi(this);
    // The panel stays hidden until runSearch opens it; runs and cancelling hide it again.
    ui->panelHost->addWidget(m_panel);
    m_panel->hide();
    PanelScrollArea::wrap(m_panel, ui->stockGrid);
    NumericFilter::install(ui->alarmBeforeEdit);
    // Multiple selection lets printing take only the chosen rows.
    ui->stockGrid->setMultiSelect(true);

    Ui::StockQueryPanel &p = m_panel->form();
    connect(ui->searchButton, &QPushButton::clicked, this, &StockProfitPage::runSearch);
    connect(ui->yearTotalsButton, &QPushButton::clicked, this, &StockProfitPage::openYearTotals);
    connect(ui->monthTotalsButton, &QPushButton::clicked, this, &StockProfitPage::openMonthTotals);
    connect(ui->printButton, &QPushButton::clicked, this, &StockProfitPage::printListReport);
    connect(ui->exportButton, &QPushButton::clicked, this, [this] {
        exportGridToWorkbook(*grid(), {ui->stockGroup->title(), periodCaption()});
    });
    connect(ui->productProfitButton, &QPushButton::clicked, this, &StockProfitPage::showProductProfit);
    // These launch the other profit pages through the shell's actions, the same path as their menu
    // commands.
    connect(ui->customerProfitButton, &QPushButton::clicked, m_window.commandAction(ShellCommand::CustomerProfit),
            &QAction::trigger);
    connect(ui->employeeProfitButton, &QPushButton::clicked, m_window.commandAction(ShellCommand::EmployeeProfit),
            &QAction::trigger);
    connect(ui->commissionButton, &QPushButton::clicked, m_window.commandAction(ShellCommand::Commission),
            &QAction::trigger);
    connect(ui->alarmCheck, &QCheckBox::clicked, this, &StockProfitPage::alarmCheckClicked);
    connect(ui->salesCostCheck, &QCheckBox::clicked, this, &StockProfitPage::salesCostCheckClicked);
    connect(ui->alarmBeforeEdit, &QLineEdit::textChanged, this, &StockProfitPage::alarmBeforeEditChanged);
    // Leaving the field empty puts the 1 back (alarmBeforeEditLeft).
    connect(FieldExitWatcher::of(ui->alarmBeforeEdit), &FieldExitWatcher::exited, this, &StockProfitPage::alarmBeforeEditLeft);
    connect(p.searchButton, &QPushButton::clicked, this, &StockProfitPage::runPanelSearch);
    connect(p.yearTotalsButton, &QPushButton::clicked, this, &StockProfitPage::openYearTotals);
    connect(p.monthTotalsButton, &QPushButton::clicked, this, &StockProfitPage::openMonthTotals);
    connect(p.cancelButton, &QPushButton::clicked, this, &StockProfitPage::cancelSearch);

    // Evaluated for each painted cell: red only when the alarm is on, the field is one of the
    // alarm fields and StockAlarm::isRed judges the row's current stock against m_alarmQuantity.
    ui->stockGrid->setCellStyle([this](int row, const QString &field) {
        GridCellStyle style;
        if (ui->alarmCheck->isChecked() && StockAlarm::alarmFields().contains(field)
            && StockAlarm::isRed(m_alarmQuantity, ui->stockGrid->value(row, QStringLiteral("当前库存数"))))
            style.foreground = Qt::red;
        return style;
    });
    bindKeys();
}

StockProfitPage::~StockProfitPage()
{
    delete ui;
}

DataGrid *StockProfitPage::grid() const
{
    return ui->stockGrid;
}

void StockProfitPage::bindKeys()
{
    // F2 to F4 lead to the other profit pages, from the profit view only.
    m_keys->bind(Qt::Key_F2, [this] {
        if (!m_stockView)
            showProductProfit();
    });
    m_keys->bind(Qt::Key_F3, [this] {
        if (!m_stockView)
            m_window.runCommand(ShellCommand::CustomerProfit);
    });
    m_keys->bind(Qt::Key_F4, [this] {
        if (!m_stockView)
            m_window.runCommand(ShellCommand::EmployeeProfit);
    });
    m_keys->bind(Qt::Key_F5, ui->searchButton);
    m_keys->bind(Qt::Key_F6, ui->yearTotalsButton);
    m_keys->bind(Qt::Key_F7, ui->monthTotalsButton);
    m_keys->bind(Qt::Key_F8, ui->exportButton);
    m_keys->bind(Qt::Key_F9, ui->printButton);
    m_keys->bind(Qt::Key_F10, ui->commissionButton);
    m_keys->attach({ui->searchButton, ui->yearTotalsButton, ui->monthTotalsButton, ui->exportButton, ui->printButton, ui->alarmCheck,
                    ui->alarmBeforeEdit, ui->customerProfitButton, ui->productProfitButton, ui->employeeProfitButton, ui->commissionButton});

    Ui::StockQueryPanel &p = m_panel->form();
    m_findKeys->bind(Qt::Key_F5, p.searchButton);
    m_findKeys->bind(Qt::Key_F6, p.yearTotalsButton);
    m_findKeys->bind(Qt::Key_F7, p.monthTotalsButton);
    m_findKeys->bind(Qt::Key_Escape, p.cancelButton);
    m_findKeys->attach({p.productClass, p.productName, p.productSpec, p.productCode, p.customerBox,
                        p.sellerBox, p.searchButton, p.monthTotalsButton, p.yearTotalsButton});
    // The period's input controls also get the panel keys, so F5 or Escape work while typing a
    // date.
    for (QWidget *control : m_panel->period()->inputControls())
        m_findKeys->attach(control);
}

void StockProfitPage::showStockPage()
{
    // Opens the view only when the user's stock right permits it.
    if (permitCommand(m_window.userRights().stockRight))
        openView(true);
}

void StockProfitPage::showProductProfit()
{
    if (permitCommand(m_window.userRights().profitRight))
        openView(false);
}

void StockProfitPage::openView(bool stock)
{
    // Set before openMonthTotals, since runPanelSearch passes it to applyView and the print rows.
    m_stockView = stock;
    for (QWidget *launcher : {ui->customerProfitButton, ui->productProfitButton, ui->employeeProfitButton, ui->commissionButton})
        launcher->setVisible(!stock);
    m_window.setPurchaseMode(PrintMode::None);
    m_window.setSalesMode(PrintMode::None);
    ui->stockGroup->setTitle(stock ? QStringLiteral("库存查看") : QStringLiteral("商品利润"));
    ui->salesCostCheck->setVisible(!stock);
    m_window.activatePage(m_window.page(ShellPage::Stock));
    // Filters are cleared so the view opens on a fresh panel.
    m_panel->clearFilters();
    openMonthTotals();
}

void StockProfitPage::runSearch()
{
    // The panel's lists are filled as it opens, with its own search button handed over alongside.
    openQueryPanel(*m_panel, [this] { m_panel->fillLists(); }, m_panel->form().searchButton);
}

void StockProfitPage::allProductsRun(int kind)
{
    // True only for the duration of this call: runPanelSearch reads it to request every product
    // and to drop the person caption.
    m_allProductsRun = true;
    m_panel->period()->setKind(PeriodKind(kind));
    runPanelSearch();
    m_allProductsRun = false;
}

void StockProfitPage::openYearTotals()
{
    allProductsRun(int(PeriodKind::Year));
}

void StockProfitPage::openMonthTotals()
{
    allProductsRun(int(PeriodKind::Month));
}

void StockProfitPage::runPanelSearch()
{
    PeriodSelector *period = m_panel->period();
    // A failed period check leaves the grid, captions and stored statement as they were.
    if (!period->check())
        return;
    const bool all = m_allProductsRun;
    const SqlCondition statement = StockValuationQuery::build(m_panel->request(all));
    DataGrid *g = ui->stockGrid;
    // A month or a day reads few rows; longer periods read up to every sale.
    std::optional<WaitNotice> notice;
    // The notice lives until the end of this function, covering the column and settings work too.
    if (period->kind() != PeriodKind::Month && period->kind() != PeriodKind::Day)
        notice.emplace(this);
    try {
        // The grid source is wrapped with a map from the 利润率 field to
        // StockValuationQuery::kRateNumberField.
        g->setSource(std::make_unique<GridSortAlias>(
            std::make_unique<GridSqlSource>(statement.sql, statement.binds),
            QHash<QString, QString>{{QStringLiteral("利润率"), StockValuationQuery::kRateNumberField}}));
    } catch (const Sql::Error &e) {
        // The notice closes before the message box; returning keeps the previous list's statement
        // and captions.
        notice.reset();
        Messages::get().box(e.message(), QStringLiteral("提示"));
        return;
    }
    // Recorded only after the source is set, so printing and export describe the list on screen.
    m_shownStatement = statement;
    // An all-products run has no person caption, so titles read as in 销售统计|本月出货数.
    m_personCaption = all ? QString() : m_panel->personCaption();
    m_periodCaption = period->caption();
    m_alarmQuantity = StockAlarm::quantity(m_window.settingsFile());

    StockProfitColumns::apply(*g, m_periodCaption, m_personCaption);
    // Footers are added only when the run returned rows.
    if (g->rowCount() > 0)
        StockProfitColumns::applyFooters(*g);
    // Must follow apply, which resets every column to its initial visibility.
    StockProfitColumns::applyView(*g, m_stockView, ui->salesCostCheck->isChecked());

    m_panel->hide();
    ui->searchButton->setFocus();

    // The stored settings into their controls, each with its click handler,
    // so every run re-applies the alarm panel and the sales-cost columns. An
    // unreadable stored quantity is shown as the 1 it counts as.
    SettingsFile &settings = m_window.settingsFile();
    // Clicking runs alarmCheckClicked, which stores the same value back, enables the alarm panel
    // to match and repaints.
    setCheckedAndClick(ui->alarmCheck, StockAlarm::alarmOn(settings));
    // setText fires textChanged, so alarmBeforeEditChanged stores the text and refreshes
    // m_alarmQuantity.
    ui->alarmBeforeEdit->setText(StockAlarm::shownQuantityText(settings));
    setCheckedAndClick(ui->salesCostCheck, StockAlarm::salesCostShown(settings));
}

void StockProfitPage::cancelSearch()
{
    m_panel->hide();
    ui->stockGrid->view()->setFocus();
}

void StockProfitPage::alarmCheckClicked()
{
    ui->alarmPanel->setEnabled(ui->alarmCheck->isChecked());
    StockAlarm::storeAlarmOn(m_window.settingsFile(), ui->alarmCheck->isChecked());
    repaintGrid();
}

void StockProfitPage::alarmBeforeEditChanged()
{
    // Empty does nothing, so clearing the box while typing shows no message; the stored quantity
    // stays until a valid text replaces it.
    switch (StockAlarm::storeQuantity(m_window.settingsFile(), ui->alarmBeforeEdit->text())) {
    case StockAlarm::Entry::Empty:
        return;
    case StockAlarm::Entry::Invalid:
        Messages::get().box(StockAlarm::kInvalidMessage, QStringLiteral("提示"));
        return;
    case StockAlarm::Entry::Stored:
        m_alarmQuantity = StockAlarm::quantity(m_window.settingsFile());
        // Without the alarm no cell is red, so there is nothing to repaint.
        if (ui->alarmCheck->isChecked())
            repaintGrid();
        return;
    }
}

void StockProfitPage::alarmBeforeEditLeft()
{
    // The 1 goes through textChanged and is stored like typed text.
    if (ui->alarmBeforeEdit->text().isEmpty())
        ui->alarmBeforeEdit->setText(QStringLiteral("1"));
}

void StockProfitPage::salesCostCheckClicked()
{
    StockAlarm::storeSalesCostShown(m_window.settingsFile(), ui->salesCostCheck->isChecked());
    // In the stock view the setting is only stored; the sales-cost columns stay hidden.
    if (!m_stockView)
        StockProfitColumns::applyView(*ui->stockGrid, false, ui->salesCostCheck->isChecked());
}

void StockProfitPage::printListReport()
{
    // Whatever happens, the page shows this month's list of all products again.
    const auto refresh = qScopeGuard([this] { openMonthTotals(); });
    const DataGrid &g = *ui->stockGrid;
    QList<int> printed = g.selectedRows();
    // With no row selected every row is printed.
    if (printed.isEmpty())
        for (int row = 0; row < g.rowCount(); ++row)
            printed << row;
    PrintCommands::StockRows rows;
    // The report gets the shown statement plus the code and spec of each printed row to pick its
    // products.
    rows.list = m_shownStatement;
    for (int row : std::as_const(printed))
        rows.products.append({g.value(row, QStringLiteral("商品编码")).toString(),
                              g.value(row, QStringLiteral("商品规格")).toString()});
    rows.stockView = m_stockView;
    rows.withSalesCost = ui->salesCostCheck->isChecked();
    rows.periodCaption = m_periodCaption;
    rows.personCaption = m_personCaption;
    PrintCommands::printStockReport(rows, m_window.currentUserName());
}

void StockProfitPage::repaintGrid()
{
    // Repainting the viewport re-evaluates the cell style with the new alarm state or quantity.
    ui->stockGrid->view()->viewport()->update();
}

void installStockProfitPage(ShellActions &w)
{
    auto *page = new StockProfitPage(w);
    w.setPageContent(w.page(ShellPage::Stock), page);
    // The Stock and ProductProfit commands open the page in its stock or profit view.
    QObject::connect(w.commandAction(ShellCommand::Stock), &QAction::triggered, page, &StockProfitPage::showStockPage);
    QObject::connect(w.commandAction(ShellCommand::ProductProfit), &QAction::triggered, page,
                     &StockProfitPage::showProductProfit);
}
