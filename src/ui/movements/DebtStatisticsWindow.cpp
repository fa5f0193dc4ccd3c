/*
 * Builds, in code, a two-tab window of one side's debts and repayments. The first tab lists
 * partners with their owed totals and reads a partner's owed rows into a second grid when its "+"
 * is opened; the second tab lists repayments and lets them be deleted. Each tab has a hidden
 * filter panel opened by 查询. A successful debt load remembers its period and partner so detail
 * rows and printing use the same filter, and a repayment load remembers its filter so a delete can
 * reload it. The helpers at the end keep one window per side under a parent, found by object name,
 * and set the user's flags before each showing.
 */
#include "DebtStatisticsWindow.h"

#include "Clock.h"
#include "DataGrid.h"
#include "GridExport.h"
#include "GridFit.h"
#include "GridMemorySource.h"
#include "GridRowDetail.h"
#include "KeyDispatcher.h"
#include "DeleteFlow.h"
#include "Messages.h"
#include "PanelScrollArea.h"
#include "PeriodSelector.h"
#include "PrintCommands.h"
#include "ReportNames.h"
#include "SqlError.h"
#include "WindowPlacement.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>


namespace {

// Caption of the delete confirmation.
const QString kCaption = QStringLiteral("提示");
// Both a column name of the debt queries and the footer label under the partner column.
const QString kTotal = QStringLiteral("合计");

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Without this, a focused button in the dialog acts as the default button, and Enter in an
    // edit would press it.
    b->setAutoDefault(false);
    return b;
}

QComboBox *partnerBox(const QString &name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    // Editable so a partner name can be typed as well as chosen.
    c->setEditable(true);
    c->setMinimumWidth(160);
    return c;
}

void refill(QComboBox *combo, const QStringList &items)
{
    // Clearing the combo loses its edit text, so the text is saved first and put back after the
    // new items, keeping what the user typed across a refresh.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    combo->setEditText(text);
}

}

DebtStatisticsWindow::DebtStatisticsWindow(Side side, QWidget *parent)
    : QDialog(parent)
    , m_side(side)
    , m_keys(new FunctionKeyDispatcher(this))
{
    const bool customers = side == Side::Sales;
    // These names are what debtStatisticsWindow searches for, so the two must match; otherwise
    // each opening creates another window.
    setObjectName(customers ? QStringLiteral("customerDebtsWindow") : QStringLiteral("supplierDebtsWindow"));
    setWindowTitle(customers ? QStringLiteral("客户欠款还款统计") : QStringLiteral("供货商欠款还款统计"));
    resize(1180, 680);
    buildControls();
    // bindKeys attaches every push button found among the children, so it must run after
    // buildControls has made them.
    bindKeys();
}

DebtStatisticsWindow::~DebtStatisticsWindow() = default;

void DebtStatisticsWindow::buildControls()
{
    // The side's partner column name labels both filter panels and places the 合计 footer.
    const QString partnerWord = DebtStatistics::columns(m_side).partner;
    auto *windowLayout = new QVBoxLayout(this);
    m_form.tabs = new QTabWidget(this);
    m_form.tabs->setObjectName(QStringLiteral("pgqkhk"));
    windowLayout->addWidget(m_form.tabs);

    // ---- debts
    auto *debts = new QWidget(m_form.tabs);
    auto *debtLayout = new QVBoxLayout(debts);
    auto *debtButtons = new QHBoxLayout;
    m_form.allDebtsButton = button(QStringLiteral("allDebtsButton"), QStringLiteral("全部欠款记录"), debts);
    m_form.openDebtSearchButton = button(QStringLiteral("openDebtSearchButton"), QStringLiteral("查询"), debts);
    m_form.exportDebtsButton = button(QStringLiteral("exportDebtsButton"), QStringLiteral("导出EXCEL"), debts);
    m_form.printDebtsButton = button(QStringLiteral("printDebtsButton"), QStringLiteral("打印"), debts);
    m_form.closeDebtsButton = button(QStringLiteral("closeDebtsButton"), QStringLiteral("关闭(ESC)"), debts);
    for (QPushButton *b : {m_form.allDebtsButton, m_form.openDebtSearchButton, m_form.exportDebtsButton, m_form.printDebtsButton, m_form.closeDebtsButton})
        debtButtons->addWidget(b);
    debtButtons->addStretch();
    debtLayout->addLayout(debtButtons);

    m_form.debtFilterPanel = new QWidget(debts);
    m_form.debtFilterPanel->setObjectName(QStringLiteral("plqkcx"));
    auto *debtPanel = new QHBoxLayout(m_form.debtFilterPanel);
    m_form.debtPartnerLabel = new QLabel(partnerWord, m_form.debtFilterPanel);
    m_form.debtPartnerBox = partnerBox(QStringLiteral("Com_Kh1"), m_form.debtFilterPanel);
    m_form.debtPeriodSelector = new PeriodSelector(PeriodSite::DebtMovements, m_form.debtFilterPanel);
    m_form.debtPeriodSelector->setObjectName(QStringLiteral("RB_SeltimeType1"));
    m_form.debtSearchButton = button(QStringLiteral("debtSearchButton"), QStringLiteral("查询"), m_form.debtFilterPanel);
    m_form.debtSearchAllButton = button(QStringLiteral("debtSearchAllButton"), QStringLiteral("全部欠款记录"), m_form.debtFilterPanel);
    m_form.debtSearchCancelButton = button(QStringLiteral("debtSearchCancelButton"), QStringLiteral("取消"), m_form.debtFilterPanel);
    debtPanel->addWidget(m_form.debtPartnerLabel);
    debtPanel->addWidget(m_form.debtPartnerBox);
    debtPanel->addWidget(m_form.debtPeriodSelector, 1);
    for (QPushButton *b : {m_form.debtSearchButton, m_form.debtSearchAllButton, m_form.debtSearchCancelButton})
        debtPanel->addWidget(b);
    m_form.debtFilterPanel->hide();
    debtLayout->addWidget(m_form.debtFilterPanel);

    debtLayout->addWidget(new QLabel(QStringLiteral("操作提示：点以下行开头的加号“+”可看到欠款明细记录"), debts));
    m_form.debtorsGrid = new DataGrid(debts);
    m_form.debtorsGrid->setObjectName(QStringLiteral("debtorsGrid"));
    m_form.debtRowsGrid = new DataGrid(debts);
    m_form.debtRowsGrid->setObjectName(QStringLiteral("debtRowsGrid"));
    debtLayout->addWidget(m_form.debtorsGrid, 1);
    PanelScrollArea::wrap(m_form.debtFilterPanel, m_form.debtorsGrid);
    // A partner's owed rows, under its "+", read when it opens.
    m_form.rowDetail = new GridRowDetail(*m_form.debtorsGrid, *m_form.debtRowsGrid, [this](int row) { loadDebtRows(row); });
    debtLayout->addWidget(new QLabel(QStringLiteral("按 CTRL 或 SHIFT 键实现隔行选取多条记录"), debts));
    m_form.tabs->addTab(debts, QStringLiteral("欠款统计"));

    // ---- repayments
    auto *repay = new QWidget(m_form.tabs);
    auto *repayLayout = new QVBoxLayout(repay);
    auto *repayButtons = new QHBoxLayout;
    m_form.allRepaymentsButton = button(QStringLiteral("allRepaymentsButton"), QStringLiteral("全部还款记录"), repay);
    m_form.openRepaymentSearchButton = button(QStringLiteral("openRepaymentSearchButton"), QStringLiteral("查询"), repay);
    m_form.exportRepaymentsButton = button(QStringLiteral("exportRepaymentsButton"), QStringLiteral("导出EXCEL"), repay);
    m_form.printRepaymentsButton = button(QStringLiteral("printRepaymentsButton"), QStringLiteral("打印"), repay);
    m_form.deleteRepaymentsButton = button(QStringLiteral("deleteRepaymentsButton"), QStringLiteral("删除历史还款记录"), repay);
    m_form.closeRepaymentsButton = button(QStringLiteral("closeRepaymentsButton"), QStringLiteral("关闭(ESC)"), repay);
    for (QPushButton *b : {m_form.allRepaymentsButton, m_form.openRepaymentSearchButton, m_form.exportRepaymentsButton, m_form.printRepaymentsButton, m_form.deleteRepaymentsButton, m_form.closeRepaymentsButton})
        repayButtons->addWidget(b);
    repayButtons->addStretch();
    repayLayout->addLayout(repayButtons);

    m_form.repaymentFilterPanel = new QWidget(repay);
    m_form.repaymentFilterPanel->setObjectName(QStringLiteral("plhkjl"));
    auto *repayPanel = new QVBoxLayout(m_form.repaymentFilterPanel);
    auto *repayTexts = new QHBoxLayout;
    m_form.repaymentPartnerLabel = new QLabel(QStringLiteral("    ") + partnerWord, m_form.repaymentFilterPanel);
    m_form.repaymentPartnerBox = partnerBox(QStringLiteral("Com_Kh"), m_form.repaymentFilterPanel);
    m_form.documentNumberEdit = new QLineEdit(m_form.repaymentFilterPanel);
    m_form.documentNumberEdit->setObjectName(QStringLiteral("EDDJH"));
    m_form.documentNumberEdit->setMaxLength(10);
    m_form.noteEdit = new QLineEdit(m_form.repaymentFilterPanel);
    m_form.noteEdit->setObjectName(QStringLiteral("edbz"));
    repayTexts->addWidget(m_form.repaymentPartnerLabel);
    repayTexts->addWidget(m_form.repaymentPartnerBox);
    repayTexts->addWidget(new QLabel(QStringLiteral("单据号"), m_form.repaymentFilterPanel));
    repayTexts->addWidget(m_form.documentNumberEdit);
    repayTexts->addWidget(new QLabel(QStringLiteral("备注"), m_form.repaymentFilterPanel));
    repayTexts->addWidget(m_form.noteEdit, 1);
    repayPanel->addLayout(repayTexts);
    auto *repayPeriod = new QHBoxLayout;
    m_form.repaymentPeriodSelector = new PeriodSelector(PeriodSite::DebtRepayments, m_form.repaymentFilterPanel);
    m_form.repaymentPeriodSelector->setObjectName(QStringLiteral("RB_SeltimeType"));
    m_form.repaymentSearchButton = button(QStringLiteral("btnczcx"), QStringLiteral("查询"), m_form.repaymentFilterPanel);
    m_form.repaymentSearchAllButton = button(QStringLiteral("BtnCZALLCX"), QStringLiteral("全部还款记录"), m_form.repaymentFilterPanel);
    m_form.repaymentSearchCancelButton = button(QStringLiteral("blhkcxqx"), QStringLiteral("取消"), m_form.repaymentFilterPanel);
    repayPeriod->addWidget(m_form.repaymentPeriodSelector, 1);
    for (QPushButton *b : {m_form.repaymentSearchButton, m_form.repaymentSearchAllButton, m_form.repaymentSearchCancelButton})
        repayPeriod->addWidget(b);
    repayPanel->addLayout(repayPeriod);
    m_form.repaymentFilterPanel->hide();
    repayLayout->addWidget(m_form.repaymentFilterPanel);

    m_form.repaymentsGrid = new DataGrid(repay);
    m_form.repaymentsGrid->setObjectName(QStringLiteral("repaymentsGrid"));
    repayLayout->addWidget(m_form.repaymentsGrid, 1);
    PanelScrollArea::wrap(m_form.repaymentFilterPanel, m_form.repaymentsGrid);
    repayLayout->addWidget(new QLabel(QStringLiteral("按 CTRL 或 SHIFT 键实现隔行选取多条记录"), repay));
    m_form.tabs->addTab(repay, QStringLiteral("还款统计"));

    connect(m_form.allDebtsButton, &QPushButton::clicked, this, [this] { showAllDebts(); });
    connect(m_form.debtSearchAllButton, &QPushButton::clicked, this, [this] { showAllDebts(); });
    connect(m_form.openDebtSearchButton, &QPushButton::clicked, this, &DebtStatisticsWindow::openDebtSearch);
    connect(m_form.debtSearchButton, &QPushButton::clicked, this, [this] { runDebtSearch(); });
    // 取消 only hides the panel; the grid keeps its last load.
    connect(m_form.debtSearchCancelButton, &QPushButton::clicked, m_form.debtFilterPanel, &QWidget::hide);
    connect(m_form.exportDebtsButton, &QPushButton::clicked, this, &DebtStatisticsWindow::exportDebts);
    connect(m_form.printDebtsButton, &QPushButton::clicked, this, &DebtStatisticsWindow::printDebts);
    connect(m_form.closeDebtsButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_form.allRepaymentsButton, &QPushButton::clicked, this, [this] { showAllRepayments(); });
    connect(m_form.repaymentSearchAllButton, &QPushButton::clicked, this, [this] { showAllRepayments(); });
    connect(m_form.openRepaymentSearchButton, &QPushButton::clicked, this, &DebtStatisticsWindow::openRepaymentSearch);
    connect(m_form.repaymentSearchButton, &QPushButton::clicked, this, [this] { runRepaymentSearch(); });
    connect(m_form.repaymentSearchCancelButton, &QPushButton::clicked, m_form.repaymentFilterPanel, &QWidget::hide);
    connect(m_form.exportRepaymentsButton, &QPushButton::clicked, this, &DebtStatisticsWindow::exportRepayments);
    connect(m_form.printRepaymentsButton, &QPushButton::clicked, this, &DebtStatisticsWindow::printRepayments);
    connect(m_form.deleteRepaymentsButton, &QPushButton::clicked, this, [this] { deleteRepaymentRecords(); });
    connect(m_form.closeRepaymentsButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_form.repaymentsGrid, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { repaymentsGridRowClicked(row); });
    // Choosing the repayments tab reloads every repayment, dropping any earlier search on that
    // tab.
    connect(m_form.tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            showAllRepayments();
    });
}

void DebtStatisticsWindow::bindKeys()
{
    m_keys->bind(Qt::Key_Escape, [this] { reject(); });
    // Escape closes the window from any of these controls, as it does from the buttons and period
    // inputs attached below.
    m_keys->attach({m_form.debtorsGrid->view(), m_form.debtRowsGrid->view(), m_form.repaymentsGrid->view(), m_form.debtPartnerBox, m_form.repaymentPartnerBox, m_form.documentNumberEdit, m_form.noteEdit});
    for (QPushButton *b : findChildren<QPushButton *>())
        m_keys->attach(b);
    for (PeriodSelector *period : {m_form.debtPeriodSelector, m_form.repaymentPeriodSelector})
        for (QWidget *control : period->inputControls())
            m_keys->attach(control);
}

void DebtStatisticsWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as a restore from minimized, keeps the tab and rows as they are.
    // Only a show requested by the program resets to the debts tab and reloads all debts.
    if (event->spontaneous())
        return;
    if (m_form.tabs->currentIndex() != 0)
        m_form.tabs->setCurrentIndex(0);
    showAllDebts();
    m_form.debtorsGrid->view()->setFocus();
}

QString DebtStatisticsWindow::reportTitle() const
{
    return m_side == Side::Sales ? QStringLiteral("销售出货应收（欠款）报表") : QStringLiteral("采购进货应付（欠款）报表");
}

bool DebtStatisticsWindow::loadDebts(const PeriodValues &period, const QString &partner)
{
    const DebtStatistics::Columns c = DebtStatistics::columns(m_side);
    const SqlCondition master = DebtStatistics::debtMaster(m_side, period, partner);
    // On failure the stored period and partner stay those of the grid's last good load, so opening
    // a "+" still reads rows that match what is shown.
    try {
        m_form.debtorsGrid->setSource(GridMemorySource::read(master));
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        return false;
    }
    m_debtPeriod = period;
    m_debtPartner = partner;
    // Footers and the sort marker are set only when there are rows; an empty grid gets none.
    if (m_form.debtorsGrid->rowCount() > 0) {
        m_form.debtorsGrid->setFooterText(m_form.debtorsGrid->columnOf(c.partner), kTotal);
        for (const QString &field : {kTotal, QStringLiteral("已付金额"), QStringLiteral("欠款金额")})
            m_form.debtorsGrid->setFooterSum(m_form.debtorsGrid->columnOf(field));
        // Marks the 合计 column as sorted descending, and the first partner becomes current.
        m_form.debtorsGrid->setSortMarker(m_form.debtorsGrid->columnOf(kTotal), GridSortMarker::Descending);
        m_form.debtorsGrid->setCurrentRow(0);
    }
    fitColumnsToTexts(*m_form.debtorsGrid);
    return true;
}

void DebtStatisticsWindow::loadDebtRows(int row)
{
    const DebtStatistics::Columns c = DebtStatistics::columns(m_side);
    // The owed rows are those of the clicked partner within the period and partner of the last
    // debt load, so they agree with the totals in the master grid.
    const SqlCondition detail
        = DebtStatistics::debtDetailOf(m_side, m_debtPeriod, m_debtPartner, m_form.debtorsGrid->value(row, c.partner));
    try {
        m_form.debtRowsGrid->setQuery(detail.sql, detail.binds, QStringLiteral("id"));
    } catch (const Sql::Error &e) {
        // Emptied on failure so the grid does not keep another partner's rows.
        m_form.debtRowsGrid->setRows({}, {});
        Messages::hint(e.message());
        return;
    }
    m_form.debtRowsGrid->hideColumns({QStringLiteral("id")});
    if (m_form.debtRowsGrid->rowCount() > 0) {
        m_form.debtRowsGrid->setFooterText(m_form.debtRowsGrid->columnOf(c.partner), kTotal);
        // Unlike the master grid, the detail also sums the side's quantity column.
        for (const QString &field : {c.quantity, kTotal, QStringLiteral("已付金额"), QStringLiteral("欠款金额")})
            m_form.debtRowsGrid->setFooterSum(m_form.debtRowsGrid->columnOf(field));
        m_form.debtRowsGrid->setSortMarker(m_form.debtRowsGrid->columnOf(c.date), GridSortMarker::Descending);
    }
    fitColumnsToTexts(*m_form.debtRowsGrid);
}

bool DebtStatisticsWindow::showAllDebts()
{
    // Hidden even when the load fails, unlike runDebtSearch, which keeps the panel open after a
    // failure.
    m_form.debtFilterPanel->hide();
    return loadDebts(PeriodValues{}, QString());
}

void DebtStatisticsWindow::openDebtSearch()
{
    m_form.debtFilterPanel->show();
    m_form.debtPartnerLabel->setText(DebtStatistics::columns(m_side).partner);
    try {
        // The partner list is read anew each time the panel opens. The list is read before refill
        // runs, so on a failure the box keeps its old items and text.
        refill(m_form.debtPartnerBox, DebtStatistics::debtPartners(m_side));
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
    }
}

bool DebtStatisticsWindow::runDebtSearch()
{
    // An invalid period stops the search and leaves the panel open for correction.
    if (!m_form.debtPeriodSelector->check())
        return false;
    if (!loadDebts(m_form.debtPeriodSelector->values(), m_form.debtPartnerBox->currentText()))
        return false;
    m_form.debtFilterPanel->hide();
    return true;
}

bool DebtStatisticsWindow::loadRepayments(const DebtStatistics::RepaymentFilter &filter)
{
    const SqlCondition s = DebtStatistics::repayments(m_side, filter);
    try {
        m_form.repaymentsGrid->setQuery(s.sql, s.binds);
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        return false;
    }
    // Remembered so that a delete reloads the same search.
    m_lastRepayments = filter;
    // Every load clears the clicked record, so a delete never acts on a row
    // that is no longer shown.
    m_clickedId = 0;
    // The id column is hidden but kept, because clicks and deletes read it.
    m_form.repaymentsGrid->setColumnVisible(m_form.repaymentsGrid->columnOf(QStringLiteral("id")), false);
    if (m_form.repaymentsGrid->rowCount() > 0) {
        m_form.repaymentsGrid->setFooterText(m_form.repaymentsGrid->columnOf(DebtStatistics::columns(m_side).partner), kTotal);
        m_form.repaymentsGrid->setFooterSum(m_form.repaymentsGrid->columnOf(QStringLiteral("还款金额")));
        m_form.repaymentsGrid->setSortMarker(m_form.repaymentsGrid->columnOf(QStringLiteral("还款日期")), GridSortMarker::Descending);
    }
    fitColumnsToTexts(*m_form.repaymentsGrid);
    // Every successful load closes the filter panel, including a load from the 全部 buttons and from
    // the tab change.
    m_form.repaymentFilterPanel->hide();
    return true;
}

bool DebtStatisticsWindow::showAllRepayments()
{
    return loadRepayments(DebtStatistics::RepaymentFilter{});
}

void DebtStatisticsWindow::openRepaymentSearch()
{
    m_form.repaymentFilterPanel->show();
    m_form.repaymentPartnerLabel->setText(QStringLiteral("    ") + DebtStatistics::columns(m_side).partner);
    try {
        refill(m_form.repaymentPartnerBox, DebtStatistics::repaymentPartners(m_side));
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
    }
}

bool DebtStatisticsWindow::runRepaymentSearch()
{
    if (!m_form.repaymentPeriodSelector->check())
        return false;
    // The braces fill RepaymentFilter in member order: period, partner, document number, note.
    return loadRepayments({m_form.repaymentPeriodSelector->values(), m_form.repaymentPartnerBox->currentText(), m_form.documentNumberEdit->text(), m_form.noteEdit->text()});
}

void DebtStatisticsWindow::exportDebts()
{
    exportGridToWorkbook(*m_form.debtorsGrid, {reportTitle()});
}

void DebtStatisticsWindow::exportRepayments()
{
    exportGridToWorkbook(*m_form.repaymentsGrid, {QStringLiteral("还款记录")});
}

GridPrintOptions DebtStatisticsWindow::repaymentPrintOptions() const
{
    GridPrintOptions o;
    o.title = m_side == Side::Sales ? QStringLiteral("客户还款记录") : QStringLiteral("还供货商款记录");
    // Today's date from Clock, written as yyyy-MM-dd.
    o.textAfter = QStringLiteral("打印日期:") + Clock::get().today().toString(QStringLiteral("yyyy-MM-dd"));
    return o;
}

void DebtStatisticsWindow::printDebts()
{
    // Every partner's owed rows, read again: the detail grid shows one partner's at a time.
    const bool customers = m_side == Side::Sales;
    // Uses the period and partner of the last successful debt load, not the filter panel's current
    // values.
    PrintCommands::printMasterDetail(customers ? ReportNames::customerDebts() : ReportNames::supplierDebts(),
                                     reportTitle(), DebtStatistics::debtMaster(m_side, m_debtPeriod, m_debtPartner),
                                     DebtStatistics::debtDetail(m_side, m_debtPeriod, m_debtPartner), currentUserName);
}

void DebtStatisticsWindow::printRepayments()
{
    m_form.repaymentsGrid->printPreview(repaymentPrintOptions());
}

void DebtStatisticsWindow::repaymentsGridRowClicked(int row)
{
    // Recorded for deleteRepaymentRecords, which passes it to decideDelete along with the selected
    // ids; every load resets it to 0.
    m_clickedId = m_form.repaymentsGrid->value(row, QStringLiteral("id")).toLongLong();
}

int DebtStatisticsWindow::deleteRepaymentRecords()
{
    QList<qint64> selected;
    for (int row : m_form.repaymentsGrid->selectedRows())
        selected << m_form.repaymentsGrid->value(row, QStringLiteral("id")).toLongLong();
    // decideDelete takes the edit right, the clicked id and the selection. A non-empty refusal
    // stops here with a hint, and the button is disabled when the decision asks for it.
    const DebtStatistics::DeleteDecision d = DebtStatistics::decideDelete(noEdit, m_clickedId, selected);
    if (!d.refusal.isEmpty()) {
        if (d.disableButton)
            m_form.deleteRepaymentsButton->setEnabled(false);
        Messages::hint(d.refusal);
        return 0;
    }
    DeleteFlow::Options options;
    options.caption = kCaption;
    options.success.clear(); // the list shows it
    // Only d.ids, as decided above, are removed; the lambda deletes them for this window's side.
    const DeleteFlow::Result r = DeleteFlow::confirmAndRemove<qint64>(
        d.ids, options, [this](const QList<qint64> &ids) { return DebtStatistics::deleteRepayments(m_side, ids); });
    // On a cancel nothing changes, and 0 is returned.
    if (!r.confirmed())
        return 0;
    m_clickedId = 0;
    // Reloads with the last filter, so the removed rows disappear while the search stays as it
    // was; the count of deleted records is returned.
    loadRepayments(m_lastRepayments);
    return r.deleted;
}

DebtStatisticsWindow *debtStatisticsWindow(QWidget *parent, Side side)
{
    const QString name = side == Side::Purchases ? QStringLiteral("supplierDebtsWindow") : QStringLiteral("customerDebtsWindow");
    // Only direct children named for the side count; with no parent, each call makes a new window.
    auto *window = parent ? parent->findChild<DebtStatisticsWindow *>(name, Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) {
        window = new DebtStatisticsWindow(side, parent);
        // Laid out for a wide screen; a 1024x768 one gets it whole.
        WindowPlacement::fitOnScreen(window, parent);
    }
    return window;
}

void showDebtStatistics(QWidget *parent, Side side, const QString &currentUserName, bool lockOperator,
                        bool noEdit, bool deleteShown)
{
    DebtStatisticsWindow *window = debtStatisticsWindow(parent, side);
    // Set at every opening because the same window serves every later one, so the current user's
    // rights and name replace the earlier ones.
    window->noEdit = noEdit;
    window->lockOperator = lockOperator;
    window->currentUserName = currentUserName;
    window->form().deleteRepaymentsButton->setVisible(deleteShown);
    // Modal for the whole program without a nested event loop: the opener
    // needs no result, and a command run from a key or a page button stays short.
    window->setWindowModality(Qt::ApplicationModal);
    // show() on a window already visible sends no show event, so the reset that showEvent does is
    // done here instead.
    if (window->isVisible()) {
        window->form().tabs->setCurrentIndex(0);
        window->showAllDebts();
    }
    window->show();
    window->raise();
    window->activateWindow();
}
