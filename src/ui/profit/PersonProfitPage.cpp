/*
 * One page class serves both customer profit and employee profit, chosen by the grouping at
 * construction; installPersonProfitPages makes one of each. A run builds a PersonProfitRun from
 * the query panel's request and fills the master grid from its master statement. A master row's
 * detail rows are read only when its "+" opens. m_run must outlive every grid that reads from it,
 * so releaseRun empties both grids before dropping it. The All and Month shortcuts raise
 * m_everyoneFlag around runClick, which makes runClick request with true.
 */
#include "PersonProfitPage.h"
#include "ui_PersonProfitPage.h"
#include "ui_PersonProfitPanel.h"

#include "QueryPanelOpening.h"
#include "CommissionLauncher.h"
#include "DataGrid.h"
#include "GridExport.h"
#include "GridFit.h"
#include "GridMemorySource.h"
#include "GridRowDetail.h"
#include "GridSqlSource.h"
#include "KeyDispatcher.h"
#include "MemoryTable.h"
#include "Messages.h"
#include "PanelScrollArea.h"
#include "PeriodSelector.h"
#include "PersonProfitColumns.h"
#include "PersonProfitPanel.h"
#include "PersonProfitRun.h"
#include "PrintCommands.h"
#include "ReportNames.h"
#include "SqlError.h"
#include "WaitNoticeWindow.h"
#include "ShellActions.h"

#include <QAction>
#include <QTableView>

using PersonProfitQuery::Grouping;

PersonProfitPage::PersonProfitPage(ShellActions &window, Grouping grouping, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::PersonProfitPage)
    , m_window(window)
    , m_grouping(grouping)
    , m_panel(new PersonProfitPanel(grouping, this))
    , m_keys(new FunctionKeyDispatcher(this))
    , m_findKeys(new FunctionKeyDispatcher(this))
{
    ui->setupUi(this);
    ui->panelHost->addWidget(m_panel);
    m_panel->hide();
    PanelScrollArea::wrap(m_panel, ui->masterGrid);
    // The sales of a master row, under its "+", read when it opens.
    m_rowDetail = new GridRowDetail(*ui->masterGrid, *ui->detailGrid, [this](int row) { loadDetail(row); });
    // Runs after setupUi so the grouping's object names replace the ones the form set.
    nameControls();

    Ui::PersonProfitPanel &p = m_panel->form();
    connect(ui->findButton, &QPushButton::clicked, this, &PersonProfitPage::findClick);
    connect(ui->allButton, &QPushButton::clicked, this, &PersonProfitPage::allClick);
    connect(ui->monthButton, &QPushButton::clicked, this, &PersonProfitPage::monthClick);
    connect(ui->printButton, &QPushButton::clicked, this, &PersonProfitPage::printReport);
    // The workbook title is the caption label's current text.
    connect(ui->excelButton, &QPushButton::clicked, this,
            [this] { exportGridToWorkbook(*ui->masterGrid, {caption()}); });
    // These buttons trigger the shell's actions, the same path as the menu commands. For the two
    // profit commands that is open(), with its rights test.
    connect(ui->productProfitButton, &QPushButton::clicked, m_window.commandAction(ShellCommand::ProductProfit),
            &QAction::trigger);
    connect(ui->customerProfitButton, &QPushButton::clicked, m_window.commandAction(ShellCommand::CustomerProfit),
            &QAction::trigger);
    connect(ui->employeeProfitButton, &QPushButton::clicked, m_window.commandAction(ShellCommand::EmployeeProfit),
            &QAction::trigger);
    connect(ui->commissionButton, &QPushButton::clicked, m_window.commandAction(ShellCommand::Commission),
            &QAction::trigger);
    connect(p.runButton, &QPushButton::clicked, this, &PersonProfitPage::runClick);
    connect(p.allButton, &QPushButton::clicked, this, &PersonProfitPage::allClick);
    connect(p.monthButton, &QPushButton::clicked, this, &PersonProfitPage::monthClick);
    connect(p.cancelButton, &QPushButton::clicked, this, &PersonProfitPage::cancelClick);
    bindKeys();
}

PersonProfitPage::~PersonProfitPage()
{
    releaseRun();
    delete ui;
}

DataGrid *PersonProfitPage::masterGrid() const
{
    return ui->masterGrid;
}

DataGrid *PersonProfitPage::detailGrid() const
{
    return ui->detailGrid;
}

QString PersonProfitPage::caption() const
{
    return ui->captionLabel->text();
}

void PersonProfitPage::nameControls()
{
    const bool customers = m_grouping == Grouping::Customer;
    // The form carries the customer texts; only the employee page renames them.
    if (!customers) {
        ui->commandGroup->setTitle(QStringLiteral("员工销售业绩"));
        ui->allButton->setText(QStringLiteral("全部员工销售业绩(F6)"));
        ui->monthButton->setText(QStringLiteral("本月员工销售业绩(F7)"));
        ui->hintLabel->setText(QStringLiteral("操作提示：点以下行开头的加号“+”可看到该员工的详细销售记录"));
    }
    // Each control gets an object name by grouping, so the two page instances' controls carry
    // different names.
    const struct
    {
        QObject *object;
        const char *customerName;
        const char *employeeName;
    } names[] = {
        {ui->findButton, "BTFindKHLR", "BTFindYGLR"},
        {ui->allButton, "BTQBKHLR", "BTQBYGLR"},
        {ui->monthButton, "BTBykhlr", "BTByYGlr"},
        {ui->excelButton, "EXCkhlr", "exportButton"},
        {ui->printButton, "BTPrintKHLR", "printButton"},
        {ui->productProfitButton, "btSPLR", "btygsplr"},
        {ui->customerProfitButton, "BTKHKHLR", "btygkhlr"},
        {ui->employeeProfitButton, "customerEmployeeProfitButton", "BTYGLR"},
        {ui->commissionButton, "btKHygTC", "BTYGYGTC"},
        {ui->captionLabel, "LabKHLR", "LabYGLR"},
        {ui->masterGrid, "DGkhlr", "DGYGLR"},
        {ui->detailGrid, "DGkhlrmx", "DGYGlrmx"},
    };
    for (const auto &n : names)
        n.object->setObjectName(QString::fromLatin1(customers ? n.customerName : n.employeeName));
}

void PersonProfitPage::bindKeys()
{
    // F2–F4 go to the shell's actions and F5–F10 to this page's buttons, from the grids and the
    // command buttons.
    m_keys->bind(Qt::Key_F2, m_window.commandAction(ShellCommand::ProductProfit));
    m_keys->bind(Qt::Key_F3, m_window.commandAction(ShellCommand::CustomerProfit));
    m_keys->bind(Qt::Key_F4, m_window.commandAction(ShellCommand::EmployeeProfit));
    m_keys->bind(Qt::Key_F5, ui->findButton);
    m_keys->bind(Qt::Key_F6, ui->allButton);
    m_keys->bind(Qt::Key_F7, ui->monthButton);
    m_keys->bind(Qt::Key_F8, ui->excelButton);
    m_keys->bind(Qt::Key_F9, ui->printButton);
    m_keys->bind(Qt::Key_F10, ui->commissionButton);
    m_keys->attach({ui->masterGrid->view(), ui->detailGrid->view(), ui->findButton, ui->allButton, ui->monthButton,
                    ui->excelButton, ui->printButton, ui->productProfitButton, ui->customerProfitButton,
                    ui->employeeProfitButton, ui->commissionButton});

    Ui::PersonProfitPanel &p = m_panel->form();
    // A separate dispatcher covers the query panel: F5 runs, F6 all, F7 month and Esc cancels.
    // Inside the panel these keys act on the panel's buttons.
    m_findKeys->bind(Qt::Key_F5, p.runButton);
    m_findKeys->bind(Qt::Key_F6, p.allButton);
    m_findKeys->bind(Qt::Key_F7, p.monthButton);
    m_findKeys->bind(Qt::Key_Escape, p.cancelButton);
    m_findKeys->attach({p.productClass, p.productName, p.productSpec, p.productCode, p.customer, p.seller,
                        p.runButton, p.cancelButton, p.allButton, p.monthButton});
    for (QWidget *control : m_panel->period()->inputControls())
        m_findKeys->attach(control);
}

void PersonProfitPage::open()
{
    // The modes are reset before the rights test, so they end at None even when the test refuses.
    m_window.setPurchaseMode(PrintMode::None);
    m_window.setSalesMode(PrintMode::None);
    if (!permitCommand(m_window.userRights().profitRight))
        return;
    m_window.activatePage(m_grouping == Grouping::Customer ? m_window.page(ShellPage::CustomerProfit)
                                                           : m_window.page(ShellPage::EmployeeProfit));
    // Every opening clears the people filters and shows this month for everyone.
    m_panel->clearPeople();
    monthClick();
}

void PersonProfitPage::findClick()
{
    openQueryPanel(*m_panel, [this] { m_panel->fillLists(); }, m_panel->form().runButton);
}

void PersonProfitPage::cancelClick()
{
    m_panel->hide();
    ui->findButton->setFocus();
}

void PersonProfitPage::everyoneRun(PeriodKind kind)
{
    // The flag is 1 only while runClick runs, which is synchronous and catches its own Sql::Error.
    // The panel's Run button therefore always sees 0.
    m_everyoneFlag = 1;
    m_panel->period()->setKind(kind);
    runClick();
    m_everyoneFlag = 0;
}

void PersonProfitPage::allClick()
{
    everyoneRun(PeriodKind::All);
}

void PersonProfitPage::monthClick()
{
    everyoneRun(PeriodKind::Month);
}

void PersonProfitPage::releaseRun()
{
    // The grids read through the run's cost table: let them go first.
    m_rowDetail->collapse();
    ui->detailGrid->setRows({}, {});
    ui->masterGrid->setRows({}, {});
    m_run.reset();
}

void PersonProfitPage::runClick()
{
    PeriodSelector *period = m_panel->period();
    // A failed period check returns before releasing anything, so the previous result stays shown.
    if (!period->check())
        return;
    const PersonProfitQuery::Request request = m_panel->request(m_everyoneFlag == 1);
    // A run over many sales takes a moment: the notice says so meanwhile.
    WaitNotice notice(this);
    // The old run is released before the new one is built. A failure then leaves empty grids, and
    // the catch releases again to drop a run whose master could not be read.
    releaseRun();
    try {
        m_run = std::make_unique<PersonProfitRun>(request);
        ui->masterGrid->setSource(GridMemorySource::read(m_run->master()));
    } catch (const Sql::Error &e) {
        releaseRun();
        Messages::get().box(e.message(), QStringLiteral("提示"));
        return;
    }
    const QString periodCaption = period->caption();
    PersonProfitColumns::applyMaster(*ui->masterGrid, m_grouping, periodCaption);
    fitColumnsToTexts(*ui->masterGrid);
    // With rows, the first becomes current so the keys and "+" act on a row at once.
    if (ui->masterGrid->rowCount() > 0)
        ui->masterGrid->setCurrentRow(0);

    // The shortcuts ignore the boxes, so their texts do not name the result.
    const bool everyone = request.everyone;
    ui->captionLabel->setText(PersonProfitColumns::caption(m_grouping, periodCaption,
                                                           everyone ? QString() : request.customer,
                                                           everyone ? QString() : request.seller));
    m_panel->hide();
    ui->masterGrid->view()->setFocus();
}

void PersonProfitPage::loadDetail(int row)
{
    // Without a run there is nothing to read the detail from, and the grid stays as it is.
    if (!m_run)
        return;
    // The master row's key value for this grouping selects that person's sales.
    const QVariant person = ui->masterGrid->value(row, PersonProfitQuery::linkField(m_grouping));
    const QHash<QString, Amount> sums = m_run->detailSums(person);
    try {
        // Without sums from the run, the detail is a plain query keyed by id.
        if (sums.isEmpty()) {
            const SqlCondition statement = m_run->detailOf(person);
            ui->detailGrid->setQuery(statement.sql, statement.binds, QStringLiteral("id"));
        } else {
            // The run has added the footers up: the list reads only its keys
            // from the person's index, and its rows as they are shown.
            const SqlCondition rows = m_run->detailRowsOf(person);
            const SqlCondition keys = m_run->detailKeysOf(person);
            ui->detailGrid->setSource(std::make_unique<GridSqlSource>(rows.sql, rows.binds, QStringLiteral("id"),
                                                                      keys.sql, keys.binds, sums));
        }
    } catch (const Sql::Error &e) {
        // On error the detail grid is emptied, so it never shows another person's rows.
        ui->detailGrid->setRows({}, {});
        Messages::get().box(e.message(), QStringLiteral("提示"));
        return;
    }
    // id is kept as the key column but hidden from view.
    ui->detailGrid->hideColumns({QStringLiteral("id")});
    PersonProfitColumns::applyDetail(*ui->detailGrid);
    fitColumnsToTexts(*ui->detailGrid);
}

void PersonProfitPage::printReport()
{
    const bool customers = m_grouping == Grouping::Customer;
    const QString templateFile = customers ? ReportNames::customerProfit() : ReportNames::employeeProfit();
    // With a run, printing reuses its master and detail statements under the current caption.
    if (m_run) {
        PrintCommands::printMasterDetail(templateFile, caption(), m_run->master(), m_run->detail(),
                                         m_window.currentUserName());
        return;
    }
    // Nothing run yet: the boxes' conditions, costed for this print only.
    try {
        // The temporary run uses the same argument as the All and Month shortcuts. It lives only
        // for this print and leaves m_run and the grids alone.
        const PersonProfitRun run(m_panel->request(true));
        PrintCommands::printMasterDetail(templateFile, caption(), run.master(), run.detail(),
                                         m_window.currentUserName());
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
    }
}

void installPersonProfitPages(ShellActions &w)
{
    auto *customers = new PersonProfitPage(w, Grouping::Customer);
    auto *employees = new PersonProfitPage(w, Grouping::Employee);
    w.setPageContent(w.page(ShellPage::CustomerProfit), customers);
    w.setPageContent(w.page(ShellPage::EmployeeProfit), employees);
    // Each profit command opens its own page instance.
    QObject::connect(w.commandAction(ShellCommand::CustomerProfit), &QAction::triggered, customers,
                     &PersonProfitPage::open);
    QObject::connect(w.commandAction(ShellCommand::EmployeeProfit), &QAction::triggered, employees,
                     &PersonProfitPage::open);
    // The lambda holds w by reference, with the main window's widget as context, so the connection
    // ends with that widget.
    QObject::connect(w.commandAction(ShellCommand::Commission), &QAction::triggered, w.windowWidget(),
                     [&w] { openCommissionWindow(w); });
}
