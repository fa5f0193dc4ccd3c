#include "DebtStatisticsWindow.h"

#include "Clock.h"
#include "Grid.h"
#include "GridExport.h"
#include "GridFit.h"
#include "GridMemorySource.h"
#include "GridRowDetail.h"
#include "KeyDispatcher.h"
#include "DeleteFlow.h"
#include "Messages.h"
#include "PeriodSelector.h"
#include "PrintCommands.h"
#include "ReportNames.h"
#include "SqlError.h"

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

const QString kCaption = QStringLiteral("提示");
const QString kTotal = QStringLiteral("合计");

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QComboBox *partnerBox(const QString &name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setMinimumWidth(160);
    return c;
}

void refill(QComboBox *combo, const QStringList &items)
{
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
    setObjectName(customers ? QStringLiteral("customerDebtsWindow") : QStringLiteral("supplierDebtsWindow"));
    setWindowTitle(customers ? QStringLiteral("客户欠款还款统计") : QStringLiteral("供货商欠款还款统计"));
    resize(1180, 680);
    buildControls();
    bindKeys();
}

DebtStatisticsWindow::~DebtStatisticsWindow() = default;

void DebtStatisticsWindow::buildControls()
{
    const QString partnerWord = DebtStatistics::columns(m_side).partner;
    auto *windowLayout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pgqkhk"));
    windowLayout->addWidget(m_tabs);

    // ---- debts
    auto *debts = new QWidget(m_tabs);
    auto *debtLayout = new QVBoxLayout(debts);
    auto *debtButtons = new QHBoxLayout;
    m_allDebtsButton = button(QStringLiteral("allDebtsButton"), QStringLiteral("全部欠款记录"), debts);
    m_openDebtSearchButton = button(QStringLiteral("openDebtSearchButton"), QStringLiteral("查询"), debts);
    m_exportDebtsButton = button(QStringLiteral("exportDebtsButton"), QStringLiteral("导出EXCEL"), debts);
    m_printDebtsButton = button(QStringLiteral("printDebtsButton"), QStringLiteral("打印"), debts);
    m_closeDebtsButton = button(QStringLiteral("closeDebtsButton"), QStringLiteral("关闭(ESC)"), debts);
    for (QPushButton *b : {m_allDebtsButton, m_openDebtSearchButton, m_exportDebtsButton, m_printDebtsButton, m_closeDebtsButton})
        debtButtons->addWidget(b);
    debtButtons->addStretch();
    debtLayout->addLayout(debtButtons);

    m_debtFilterPanel = new QWidget(debts);
    m_debtFilterPanel->setObjectName(QStringLiteral("plqkcx"));
    auto *debtPanel = new QHBoxLayout(m_debtFilterPanel);
    m_debtPartnerLabel = new QLabel(partnerWord, m_debtFilterPanel);
    m_debtPartnerBox = partnerBox(QStringLiteral("Com_Kh1"), m_debtFilterPanel);
    m_debtPeriodSelector = new PeriodSelector(PeriodSite::DebtMovements, m_debtFilterPanel);
    m_debtPeriodSelector->setObjectName(QStringLiteral("RB_SeltimeType1"));
    m_debtSearchButton = button(QStringLiteral("debtSearchButton"), QStringLiteral("查询"), m_debtFilterPanel);
    m_debtSearchAllButton = button(QStringLiteral("debtSearchAllButton"), QStringLiteral("全部欠款记录"), m_debtFilterPanel);
    m_debtSearchCancelButton = button(QStringLiteral("debtSearchCancelButton"), QStringLiteral("取消"), m_debtFilterPanel);
    debtPanel->addWidget(m_debtPartnerLabel);
    debtPanel->addWidget(m_debtPartnerBox);
    debtPanel->addWidget(m_debtPeriodSelector, 1);
    for (QPushButton *b : {m_debtSearchButton, m_debtSearchAllButton, m_debtSearchCancelButton})
        debtPanel->addWidget(b);
    m_debtFilterPanel->hide();
    debtLayout->addWidget(m_debtFilterPanel);

    debtLayout->addWidget(new QLabel(QStringLiteral("操作提示：点以下行开头的加号“+”可看到欠款明细记录"), debts));
    m_debtorsGrid = new DataGrid(debts);
    m_debtorsGrid->setObjectName(QStringLiteral("debtorsGrid"));
    m_debtRowsGrid = new DataGrid(debts);
    m_debtRowsGrid->setObjectName(QStringLiteral("debtRowsGrid"));
    debtLayout->addWidget(m_debtorsGrid, 1);
    // A partner's owed rows, under its "+", read when it opens.
    m_rowDetail = new GridRowDetail(*m_debtorsGrid, *m_debtRowsGrid, [this](int row) { loadDebtRows(row); });
    debtLayout->addWidget(new QLabel(QStringLiteral("按 CTRL 或 SHIFT 键实现隔行选取多条记录"), debts));
    m_tabs->addTab(debts, QStringLiteral("欠款统计"));

    // ---- repayments
    auto *repay = new QWidget(m_tabs);
    auto *repayLayout = new QVBoxLayout(repay);
    auto *repayButtons = new QHBoxLayout;
    m_allRepaymentsButton = button(QStringLiteral("allRepaymentsButton"), QStringLiteral("全部还款记录"), repay);
    m_openRepaymentSearchButton = button(QStringLiteral("openRepaymentSearchButton"), QStringLiteral("查询"), repay);
    m_exportRepaymentsButton = button(QStringLiteral("exportRepaymentsButton"), QStringLiteral("导出EXCEL"), repay);
    m_printRepaymentsButton = button(QStringLiteral("printRepaymentsButton"), QStringLiteral("打印"), repay);
    m_deleteRepaymentsButton = button(QStringLiteral("deleteRepaymentsButton"), QStringLiteral("删除历史还款记录"), repay);
    m_closeRepaymentsButton = button(QStringLiteral("closeRepaymentsButton"), QStringLiteral("关闭(ESC)"), repay);
    for (QPushButton *b : {m_allRepaymentsButton, m_openRepaymentSearchButton, m_exportRepaymentsButton, m_printRepaymentsButton, m_deleteRepaymentsButton, m_closeRepaymentsButton})
        repayButtons->addWidget(b);
    repayButtons->addStretch();
    repayLayout->addLayout(repayButtons);

    m_repaymentFilterPanel = new QWidget(repay);
    m_repaymentFilterPanel->setObjectName(QStringLiteral("plhkjl"));
    auto *repayPanel = new QVBoxLayout(m_repaymentFilterPanel);
    auto *repayTexts = new QHBoxLayout;
    m_repaymentPartnerLabel = new QLabel(QStringLiteral("    ") + partnerWord, m_repaymentFilterPanel);
    m_repaymentPartnerBox = partnerBox(QStringLiteral("Com_Kh"), m_repaymentFilterPanel);
    m_documentNumberEdit = new QLineEdit(m_repaymentFilterPanel);
    m_documentNumberEdit->setObjectName(QStringLiteral("EDDJH"));
    m_documentNumberEdit->setMaxLength(10);
    m_noteEdit = new QLineEdit(m_repaymentFilterPanel);
    m_noteEdit->setObjectName(QStringLiteral("edbz"));
    repayTexts->addWidget(m_repaymentPartnerLabel);
    repayTexts->addWidget(m_repaymentPartnerBox);
    repayTexts->addWidget(new QLabel(QStringLiteral("单据号"), m_repaymentFilterPanel));
    repayTexts->addWidget(m_documentNumberEdit);
    repayTexts->addWidget(new QLabel(QStringLiteral("备注"), m_repaymentFilterPanel));
    repayTexts->addWidget(m_noteEdit, 1);
    repayPanel->addLayout(repayTexts);
    auto *repayPeriod = new QHBoxLayout;
    m_repaymentPeriodSelector = new PeriodSelector(PeriodSite::DebtRepayments, m_repaymentFilterPanel);
    m_repaymentPeriodSelector->setObjectName(QStringLiteral("RB_SeltimeType"));
    m_repaymentSearchButton = button(QStringLiteral("btnczcx"), QStringLiteral("查询"), m_repaymentFilterPanel);
    m_repaymentSearchAllButton = button(QStringLiteral("BtnCZALLCX"), QStringLiteral("全部还款记录"), m_repaymentFilterPanel);
    m_repaymentSearchCancelButton = button(QStringLiteral("blhkcxqx"), QStringLiteral("取消"), m_repaymentFilterPanel);
    repayPeriod->addWidget(m_repaymentPeriodSelector, 1);
    for (QPushButton *b : {m_repaymentSearchButton, m_repaymentSearchAllButton, m_repaymentSearchCancelButton})
        repayPeriod->addWidget(b);
    repayPanel->addLayout(repayPeriod);
    m_repaymentFilterPanel->hide();
    repayLayout->addWidget(m_repaymentFilterPanel);

    m_repaymentsGrid = new DataGrid(repay);
    m_repaymentsGrid->setObjectName(QStringLiteral("repaymentsGrid"));
    repayLayout->addWidget(m_repaymentsGrid, 1);
    repayLayout->addWidget(new QLabel(QStringLiteral("按 CTRL 或 SHIFT 键实现隔行选取多条记录"), repay));
    m_tabs->addTab(repay, QStringLiteral("还款统计"));

    connect(m_allDebtsButton, &QPushButton::clicked, this, [this] { showAllDebts(); });
    connect(m_debtSearchAllButton, &QPushButton::clicked, this, [this] { showAllDebts(); });
    connect(m_openDebtSearchButton, &QPushButton::clicked, this, &DebtStatisticsWindow::openDebtSearch);
    connect(m_debtSearchButton, &QPushButton::clicked, this, [this] { runDebtSearch(); });
    connect(m_debtSearchCancelButton, &QPushButton::clicked, m_debtFilterPanel, &QWidget::hide);
    connect(m_exportDebtsButton, &QPushButton::clicked, this, &DebtStatisticsWindow::exportDebts);
    connect(m_printDebtsButton, &QPushButton::clicked, this, &DebtStatisticsWindow::printDebts);
    connect(m_closeDebtsButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_allRepaymentsButton, &QPushButton::clicked, this, [this] { showAllRepayments(); });
    connect(m_repaymentSearchAllButton, &QPushButton::clicked, this, [this] { showAllRepayments(); });
    connect(m_openRepaymentSearchButton, &QPushButton::clicked, this, &DebtStatisticsWindow::openRepaymentSearch);
    connect(m_repaymentSearchButton, &QPushButton::clicked, this, [this] { runRepaymentSearch(); });
    connect(m_repaymentSearchCancelButton, &QPushButton::clicked, m_repaymentFilterPanel, &QWidget::hide);
    connect(m_exportRepaymentsButton, &QPushButton::clicked, this, &DebtStatisticsWindow::exportRepayments);
    connect(m_printRepaymentsButton, &QPushButton::clicked, this, &DebtStatisticsWindow::printRepayments);
    connect(m_deleteRepaymentsButton, &QPushButton::clicked, this, [this] { deleteRepaymentRecords(); });
    connect(m_closeRepaymentsButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_repaymentsGrid, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { repaymentsGridRowClicked(row); });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            showAllRepayments();
    });
}

void DebtStatisticsWindow::bindKeys()
{
    m_keys->bind(Qt::Key_Escape, [this] { reject(); });
    m_keys->attach({m_debtorsGrid->view(), m_debtRowsGrid->view(), m_repaymentsGrid->view(), m_debtPartnerBox, m_repaymentPartnerBox, m_documentNumberEdit, m_noteEdit});
    for (QPushButton *b : findChildren<QPushButton *>())
        m_keys->attach(b);
    for (PeriodSelector *period : {m_debtPeriodSelector, m_repaymentPeriodSelector})
        for (QWidget *control : period->inputControls())
            m_keys->attach(control);
}

void DebtStatisticsWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (m_tabs->currentIndex() != 0)
        m_tabs->setCurrentIndex(0);
    showAllDebts();
    m_debtorsGrid->view()->setFocus();
}

QString DebtStatisticsWindow::reportTitle() const
{
    return m_side == Side::Sales ? QStringLiteral("销售出货应收（欠款）报表") : QStringLiteral("采购进货应付（欠款）报表");
}

bool DebtStatisticsWindow::loadDebts(const PeriodValues &period, const QString &partner)
{
    const DebtStatistics::Columns c = DebtStatistics::columns(m_side);
    const SqlCondition master = DebtStatistics::debtMaster(m_side, period, partner);
    try {
        m_debtorsGrid->setSource(GridMemorySource::read(master));
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        return false;
    }
    m_debtPeriod = period;
    m_debtPartner = partner;
    if (m_debtorsGrid->rowCount() > 0) {
        m_debtorsGrid->setFooterText(m_debtorsGrid->columnOf(c.partner), kTotal);
        for (const QString &field : {kTotal, QStringLiteral("已付金额"), QStringLiteral("欠款金额")})
            m_debtorsGrid->setFooterSum(m_debtorsGrid->columnOf(field));
        m_debtorsGrid->setSortMarker(m_debtorsGrid->columnOf(kTotal), GridSortMarker::Descending);
        m_debtorsGrid->setCurrentRow(0);
    }
    fitColumnsToTexts(*m_debtorsGrid);
    return true;
}

void DebtStatisticsWindow::loadDebtRows(int row)
{
    const DebtStatistics::Columns c = DebtStatistics::columns(m_side);
    const SqlCondition detail
        = DebtStatistics::debtDetailOf(m_side, m_debtPeriod, m_debtPartner, m_debtorsGrid->value(row, c.partner));
    try {
        m_debtRowsGrid->setQuery(detail.sql, detail.binds, QStringLiteral("id"));
    } catch (const Sql::Error &e) {
        m_debtRowsGrid->setRows({}, {});
        Messages::hint(e.message());
        return;
    }
    m_debtRowsGrid->hideColumns({QStringLiteral("id")});
    if (m_debtRowsGrid->rowCount() > 0) {
        m_debtRowsGrid->setFooterText(m_debtRowsGrid->columnOf(c.partner), kTotal);
        for (const QString &field : {c.quantity, kTotal, QStringLiteral("已付金额"), QStringLiteral("欠款金额")})
            m_debtRowsGrid->setFooterSum(m_debtRowsGrid->columnOf(field));
        m_debtRowsGrid->setSortMarker(m_debtRowsGrid->columnOf(c.date), GridSortMarker::Descending);
    }
    fitColumnsToTexts(*m_debtRowsGrid);
}

bool DebtStatisticsWindow::showAllDebts()
{
    m_debtFilterPanel->hide();
    return loadDebts(PeriodValues{}, QString());
}

void DebtStatisticsWindow::openDebtSearch()
{
    m_debtFilterPanel->show();
    m_debtPartnerLabel->setText(DebtStatistics::columns(m_side).partner);
    try {
        refill(m_debtPartnerBox, DebtStatistics::debtPartners(m_side));
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
    }
}

bool DebtStatisticsWindow::runDebtSearch()
{
    if (!m_debtPeriodSelector->check())
        return false;
    if (!loadDebts(m_debtPeriodSelector->values(), m_debtPartnerBox->currentText()))
        return false;
    m_debtFilterPanel->hide();
    return true;
}

bool DebtStatisticsWindow::loadRepayments(const DebtStatistics::RepaymentFilter &filter)
{
    const SqlCondition s = DebtStatistics::repayments(m_side, filter);
    try {
        m_repaymentsGrid->setQuery(s.sql, s.binds);
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        return false;
    }
    m_lastRepayments = filter;
    // Every load clears the clicked record, so a delete never acts on a row
    // that is no longer shown.
    m_clickedId = 0;
    m_repaymentsGrid->setColumnVisible(m_repaymentsGrid->columnOf(QStringLiteral("id")), false);
    if (m_repaymentsGrid->rowCount() > 0) {
        m_repaymentsGrid->setFooterText(m_repaymentsGrid->columnOf(DebtStatistics::columns(m_side).partner), kTotal);
        m_repaymentsGrid->setFooterSum(m_repaymentsGrid->columnOf(QStringLiteral("还款金额")));
        m_repaymentsGrid->setSortMarker(m_repaymentsGrid->columnOf(QStringLiteral("还款日期")), GridSortMarker::Descending);
    }
    fitColumnsToTexts(*m_repaymentsGrid);
    m_repaymentFilterPanel->hide();
    return true;
}

bool DebtStatisticsWindow::showAllRepayments()
{
    return loadRepayments(DebtStatistics::RepaymentFilter{});
}

void DebtStatisticsWindow::openRepaymentSearch()
{
    m_repaymentFilterPanel->show();
    m_repaymentPartnerLabel->setText(QStringLiteral("    ") + DebtStatistics::columns(m_side).partner);
    try {
        refill(m_repaymentPartnerBox, DebtStatistics::repaymentPartners(m_side));
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
    }
}

bool DebtStatisticsWindow::runRepaymentSearch()
{
    if (!m_repaymentPeriodSelector->check())
        return false;
    return loadRepayments({m_repaymentPeriodSelector->values(), m_repaymentPartnerBox->currentText(), m_documentNumberEdit->text(), m_noteEdit->text()});
}

void DebtStatisticsWindow::exportDebts()
{
    exportGridToWorkbook(*m_debtorsGrid, {reportTitle()});
}

void DebtStatisticsWindow::exportRepayments()
{
    exportGridToWorkbook(*m_repaymentsGrid, {QStringLiteral("还款记录")});
}

GridPrintOptions DebtStatisticsWindow::repaymentPrintOptions() const
{
    GridPrintOptions o;
    o.title = m_side == Side::Sales ? QStringLiteral("客户还款记录") : QStringLiteral("还供货商款记录");
    o.textAfter = QStringLiteral("打印日期:") + Clock::get().today().toString(QStringLiteral("yyyy-MM-dd"));
    return o;
}

void DebtStatisticsWindow::printDebts()
{
    // Every partner's owed rows, read again: the detail grid shows one partner's at a time.
    const bool customers = m_side == Side::Sales;
    PrintCommands::printMasterDetail(customers ? ReportNames::customerDebts() : ReportNames::supplierDebts(),
                                     reportTitle(), DebtStatistics::debtMaster(m_side, m_debtPeriod, m_debtPartner),
                                     DebtStatistics::debtDetail(m_side, m_debtPeriod, m_debtPartner), currentUserName);
}

void DebtStatisticsWindow::printRepayments()
{
    m_repaymentsGrid->printPreview(repaymentPrintOptions());
}

void DebtStatisticsWindow::repaymentsGridRowClicked(int row)
{
    m_clickedId = m_repaymentsGrid->value(row, QStringLiteral("id")).toLongLong();
}

int DebtStatisticsWindow::deleteRepaymentRecords()
{
    QList<qint64> selected;
    for (int row : m_repaymentsGrid->selectedRows())
        selected << m_repaymentsGrid->value(row, QStringLiteral("id")).toLongLong();
    const DebtStatistics::DeleteDecision d = DebtStatistics::decideDelete(noEdit, m_clickedId, selected);
    if (!d.refusal.isEmpty()) {
        if (d.disableButton)
            m_deleteRepaymentsButton->setEnabled(false);
        Messages::hint(d.refusal);
        return 0;
    }
    DeleteFlow::Options options;
    options.caption = kCaption;
    options.success.clear(); // the list shows it
    const DeleteFlow::Result r = DeleteFlow::confirmAndRemove<qint64>(
        d.ids, options, [this](const QList<qint64> &ids) { return DebtStatistics::deleteRepayments(m_side, ids); });
    if (!r.confirmed())
        return 0;
    m_clickedId = 0;
    loadRepayments(m_lastRepayments);
    return r.deleted;
}

DebtStatisticsWindow *debtStatisticsWindow(QWidget *parent, Side side)
{
    const QString name = side == Side::Purchases ? QStringLiteral("supplierDebtsWindow") : QStringLiteral("customerDebtsWindow");
    auto *window = parent ? parent->findChild<DebtStatisticsWindow *>(name, Qt::FindDirectChildrenOnly) : nullptr;
    if (!window)
        window = new DebtStatisticsWindow(side, parent);
    return window;
}

void showDebtStatistics(QWidget *parent, Side side, const QString &currentUserName, bool lockOperator,
                        bool noEdit, bool deleteShown)
{
    DebtStatisticsWindow *window = debtStatisticsWindow(parent, side);
    window->noEdit = noEdit;
    window->lockOperator = lockOperator;
    window->currentUserName = currentUserName;
    window->m_deleteRepaymentsButton->setVisible(deleteShown);
    // Modal for the whole program without a nested event loop: the opener
    // needs no result, and a command run from a key or a page button stays short.
    window->setWindowModality(Qt::ApplicationModal);
    if (window->isVisible()) {
        window->m_tabs->setCurrentIndex(0);
        window->showAllDebts();
    }
    window->show();
    window->raise();
    window->activateWindow();
}
