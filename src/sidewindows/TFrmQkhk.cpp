/*
 * Shows debt and repayment statistics for either customers or suppliers, as chosen by Mode, on two
 * tabs built in code. The debt tab has a master grid of partners with a detail grid of owed rows.
 * The repayment tab has one grid of repayments. Each tab has a button row and a filter panel that
 * stays hidden until its query button opens it. The SQL comes from DebtStatistics. Each successful
 * load remembers its filter, so that printing and the reload after a delete repeat what is shown.
 * debtStatisticsWindow reuses a window by object name, and showDebtStatistics passes in the user
 * and the permission flags and shows the window application-modal.
 */
#include "TFrmQkhk.h"

#include "Clock.h"
#include "Grid.h"
#include "GridExport.h"
#include "GridFit.h"
#include "KeyDispatcher.h"
#include "Messages.h"
#include "PeriodSelector.h"
#include "PrintCommands.h"
#include "ReportNames.h"
#include "Sql.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using DebtStatistics::Mode;

namespace {

const QString kCaption = QStringLiteral("提示");
// The same text is both the footer label and the name of the total column that the debt loads sum
// and sort by.
const QString kTotal = QStringLiteral("合计");

void tell(const QString &text)
{
    Messages::get().box(text, kCaption);
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    // autoDefault is switched off so that Enter in a field does not fire the dialog's default
    // button.
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QComboBox *partnerBox(const QString &name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    // Editable, so a partner can be typed in as well as picked from the list.
    c->setEditable(true);
    c->setMinimumWidth(160);
    return c;
}

void refill(QComboBox *combo, const QStringList &items)
{
    // The typed text is saved and put back because clear() would drop it. Example: "abc" typed,
    // then the list is refilled, and the field still reads "abc" even when no item matches.
    const QString text = combo->currentText();
    combo->clear();
    combo->addItems(items);
    combo->setEditText(text);
}

}

TFrmQkhk::TFrmQkhk(Mode mode, QWidget *parent)
    : QDialog(parent)
    , m_mode(mode)
    , m_keys(new FunctionKeyDispatcher(this))
{
    const bool customers = mode == Mode::Customer;
    // debtStatisticsWindow finds an open window by this name, so the two names must stay as they
    // are and must match there.
    setObjectName(customers ? QStringLiteral("TFrmKHqkhk") : QStringLiteral("TFrmGHSqkhk"));
    setWindowTitle(customers ? QStringLiteral("客户欠款还款统计") : QStringLiteral("供货商欠款还款统计"));
    resize(1180, 680);
    // Controls are built before keys are bound, because bindKeys attaches the widgets created
    // here, including every push button it finds.
    buildControls();
    bindKeys();
}

TFrmQkhk::~TFrmQkhk() = default;

void TFrmQkhk::buildControls()
{
    // The partner column title of this mode also serves as the label of the filter panels and as
    // the column that carries the footer label.
    const QString partnerWord = DebtStatistics::columns(m_mode).partner;
    auto *windowLayout = new QVBoxLayout(this);
    pgqkhk = new QTabWidget(this);
    pgqkhk->setObjectName(QStringLiteral("pgqkhk"));
    windowLayout->addWidget(pgqkhk);

    // ---- debts
    auto *debts = new QWidget(pgqkhk);
    auto *debtLayout = new QVBoxLayout(debts);
    auto *debtButtons = new QHBoxLayout;
    // Both this button and the one in the filter panel run the same unfiltered debt load.
    btqbhyqk = button(QStringLiteral("btqbhyqk"), QStringLiteral("全部欠款记录"), debts);
    spSkinButton10 = button(QStringLiteral("spSkinButton10"), QStringLiteral("查询"), debts);
    spSkinButton6 = button(QStringLiteral("spSkinButton6"), QStringLiteral("导出EXCEL"), debts);
    spSkinButton8 = button(QStringLiteral("spSkinButton8"), QStringLiteral("打印"), debts);
    spSkinButton9 = button(QStringLiteral("spSkinButton9"), QStringLiteral("关闭(ESC)"), debts);
    for (QPushButton *b : {btqbhyqk, spSkinButton10, spSkinButton6, spSkinButton8, spSkinButton9})
        debtButtons->addWidget(b);
    debtButtons->addStretch();
    debtLayout->addLayout(debtButtons);

    plqkcx = new QWidget(debts);
    plqkcx->setObjectName(QStringLiteral("plqkcx"));
    auto *debtPanel = new QHBoxLayout(plqkcx);
    // The label text set here is set again each time the panel opens.
    labqkdx = new QLabel(partnerWord, plqkcx);
    Com_Kh1 = partnerBox(QStringLiteral("Com_Kh1"), plqkcx);
    RB_SeltimeType1 = new PeriodSelector(PeriodSite::DebtMovements, plqkcx);
    RB_SeltimeType1->setObjectName(QStringLiteral("RB_SeltimeType1"));
    But_find1 = button(QStringLiteral("But_find1"), QStringLiteral("查询"), plqkcx);
    spSkinButton4 = button(QStringLiteral("spSkinButton4"), QStringLiteral("全部欠款记录"), plqkcx);
    spSkinButton1 = button(QStringLiteral("spSkinButton1"), QStringLiteral("取消"), plqkcx);
    debtPanel->addWidget(labqkdx);
    debtPanel->addWidget(Com_Kh1);
    debtPanel->addWidget(RB_SeltimeType1, 1);
    for (QPushButton *b : {But_find1, spSkinButton4, spSkinButton1})
        debtPanel->addWidget(b);
    // The panel opens only through the query button and closes on cancel or after a successful
    // filtered load.
    plqkcx->hide();
    debtLayout->addWidget(plqkcx);

    debtLayout->addWidget(new QLabel(QStringLiteral("操作提示：点以下行开头的加号“+”可看到欠款明细记录"), debts));
    DBGridEh1 = new DataGrid(debts);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The detail grid is not added to the layout itself. It is handed to the master grid, keyed by
    // the partner column.
    DBGridEh2 = new DataGrid(debts);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    debtLayout->addWidget(DBGridEh1, 1);
    DBGridEh1->setDetailGrid(DBGridEh2, partnerWord);
    debtLayout->addWidget(new QLabel(QStringLiteral("按 CTRL 或 SHIFT 键实现隔行选取多条记录"), debts));
    pgqkhk->addTab(debts, QStringLiteral("欠款统计"));

    // ---- repayments
    auto *repay = new QWidget(pgqkhk);
    auto *repayLayout = new QVBoxLayout(repay);
    auto *repayButtons = new QHBoxLayout;
    BTNXFALL = button(QStringLiteral("BTNXFALL"), QStringLiteral("全部还款记录"), repay);
    spSkinButton3 = button(QStringLiteral("spSkinButton3"), QStringLiteral("查询"), repay);
    btxfexcel = button(QStringLiteral("btxfexcel"), QStringLiteral("导出EXCEL"), repay);
    btxfprint = button(QStringLiteral("btxfprint"), QStringLiteral("打印"), repay);
    BTNSCHKJL = button(QStringLiteral("BTNSCHKJL"), QStringLiteral("删除历史还款记录"), repay);
    spSkinButton2 = button(QStringLiteral("spSkinButton2"), QStringLiteral("关闭(ESC)"), repay);
    for (QPushButton *b : {BTNXFALL, spSkinButton3, btxfexcel, btxfprint, BTNSCHKJL, spSkinButton2})
        repayButtons->addWidget(b);
    repayButtons->addStretch();
    repayLayout->addLayout(repayButtons);

    plhkjl = new QWidget(repay);
    plhkjl->setObjectName(QStringLiteral("plhkjl"));
    auto *repayPanel = new QVBoxLayout(plhkjl);
    auto *repayTexts = new QHBoxLayout;
    lhkdx = new QLabel(QStringLiteral("    ") + partnerWord, plhkjl);
    Com_Kh = partnerBox(QStringLiteral("Com_Kh"), plhkjl);
    EDDJH = new QLineEdit(plhkjl);
    EDDJH->setObjectName(QStringLiteral("EDDJH"));
    // The document number is limited to 10 characters.
    EDDJH->setMaxLength(10);
    edbz = new QLineEdit(plhkjl);
    edbz->setObjectName(QStringLiteral("edbz"));
    repayTexts->addWidget(lhkdx);
    repayTexts->addWidget(Com_Kh);
    repayTexts->addWidget(new QLabel(QStringLiteral("单据号"), plhkjl));
    repayTexts->addWidget(EDDJH);
    repayTexts->addWidget(new QLabel(QStringLiteral("备注"), plhkjl));
    repayTexts->addWidget(edbz, 1);
    repayPanel->addLayout(repayTexts);
    auto *repayPeriod = new QHBoxLayout;
    // The repayment panel has its own period selector, tied to a different PeriodSite from the
    // debt panel.
    RB_SeltimeType = new PeriodSelector(PeriodSite::DebtRepayments, plhkjl);
    RB_SeltimeType->setObjectName(QStringLiteral("RB_SeltimeType"));
    btnczcx = button(QStringLiteral("btnczcx"), QStringLiteral("查询"), plhkjl);
    BtnCZALLCX = button(QStringLiteral("BtnCZALLCX"), QStringLiteral("全部还款记录"), plhkjl);
    blhkcxqx = button(QStringLiteral("blhkcxqx"), QStringLiteral("取消"), plhkjl);
    repayPeriod->addWidget(RB_SeltimeType, 1);
    for (QPushButton *b : {btnczcx, BtnCZALLCX, blhkcxqx})
        repayPeriod->addWidget(b);
    repayPanel->addLayout(repayPeriod);
    plhkjl->hide();
    repayLayout->addWidget(plhkjl);

    DBhkjl = new DataGrid(repay);
    DBhkjl->setObjectName(QStringLiteral("DBhkjl"));
    repayLayout->addWidget(DBhkjl, 1);
    repayLayout->addWidget(new QLabel(QStringLiteral("按 CTRL 或 SHIFT 键实现隔行选取多条记录"), repay));
    pgqkhk->addTab(repay, QStringLiteral("还款统计"));

    // These handlers return a result, which the lambdas drop, because a click has no use for it.
    connect(btqbhyqk, &QPushButton::clicked, this, [this] { btqbhyqkClick(); });
    connect(spSkinButton4, &QPushButton::clicked, this, [this] { btqbhyqkClick(); });
    // The top query button only opens the filter panel. The panel's own button runs the query.
    connect(spSkinButton10, &QPushButton::clicked, this, &TFrmQkhk::btnqkcxClick);
    connect(But_find1, &QPushButton::clicked, this, [this] { But_find1Click(); });
    // Cancel hides the panel and leaves the current rows in place.
    connect(spSkinButton1, &QPushButton::clicked, plqkcx, &QWidget::hide);
    connect(spSkinButton6, &QPushButton::clicked, this, &TFrmQkhk::bthkexcelClick);
    connect(spSkinButton8, &QPushButton::clicked, this, &TFrmQkhk::btqkprintClick);
    connect(spSkinButton9, &QPushButton::clicked, this, &QDialog::reject);
    connect(BTNXFALL, &QPushButton::clicked, this, [this] { BTNXFALLClick(); });
    connect(BtnCZALLCX, &QPushButton::clicked, this, [this] { BTNXFALLClick(); });
    connect(spSkinButton3, &QPushButton::clicked, this, &TFrmQkhk::spSkinButton3Click);
    connect(btnczcx, &QPushButton::clicked, this, [this] { btnczcxClick(); });
    connect(blhkcxqx, &QPushButton::clicked, plhkjl, &QWidget::hide);
    connect(btxfexcel, &QPushButton::clicked, this, &TFrmQkhk::btxfexcelClick);
    connect(btxfprint, &QPushButton::clicked, this, &TFrmQkhk::btxfprintClick);
    connect(BTNSCHKJL, &QPushButton::clicked, this, [this] { BTNSCHKJLClick(); });
    connect(spSkinButton2, &QPushButton::clicked, this, &QDialog::reject);
    // A click on a repayment row records its id for a later delete. The row values passed with the
    // signal are not used.
    connect(DBhkjl, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { DBhkjlCellClick(row); });
    // Every switch to the repayment tab reloads all repayments, which drops any filter applied
    // before.
    connect(pgqkhk, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            BTNXFALLClick();
    });
}

void TFrmQkhk::bindKeys()
{
    m_keys->bind(Qt::Key_Escape, [this] { reject(); });
    // Grids, text fields, every push button and the period selectors' inputs are attached, so the
    // bound keys work whichever of them has focus.
    m_keys->attach({DBGridEh1->view(), DBGridEh2->view(), DBhkjl->view(), Com_Kh1, Com_Kh, EDDJH, edbz});
    for (QPushButton *b : findChildren<QPushButton *>())
        m_keys->attach(b);
    for (PeriodSelector *period : {RB_SeltimeType1, RB_SeltimeType})
        for (QWidget *control : period->inputControls())
            m_keys->attach(control);
}

void TFrmQkhk::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as a restore, keeps the shown data. A programmatic show goes back
    // to the debt tab and loads all debts.
    if (event->spontaneous())
        return;
    // Switching to tab 0 triggers no load in the tab handler, which reacts only to index 1.
    if (pgqkhk->currentIndex() != 0)
        pgqkhk->setCurrentIndex(0);
    btqbhyqkClick();
    DBGridEh1->view()->setFocus();
}

QString TFrmQkhk::reportTitle() const
{
    return m_mode == Mode::Customer ? QStringLiteral("销售出货应收（欠款）报表") : QStringLiteral("采购进货应付（欠款）报表");
}

// Builds the master and detail conditions from the same period and partner, loads both grids, then
// adds footers and fits the columns. A failed query shows its message, returns false and leaves
// the remembered filter untouched.
bool TFrmQkhk::loadDebts(const PeriodValues &period, const QString &partner)
{
    const DebtStatistics::Columns c = DebtStatistics::columns(m_mode);
    const SqlCondition master = DebtStatistics::debtMaster(m_mode, period, partner);
    const SqlCondition detail = DebtStatistics::debtDetail(m_mode, period, partner);
    try {
        // The detail first: the master's current row filters it.
        DBGridEh2->setQuery(detail.sql, detail.binds, QString());
        DBGridEh1->setQuery(master.sql, master.binds, QString());
    } catch (const Sql::Error &e) {
        tell(e.message());
        return false;
    }
    // The filter is stored only after both queries succeed, so printing always repeats the last
    // load that is actually shown.
    m_debtPeriod = period;
    m_debtPartner = partner;
    // Footers and sort markers are set only when rows exist. An empty grid gets neither.
    if (DBGridEh1->rowCount() > 0) {
        DBGridEh1->setFooterText(DBGridEh1->columnOf(c.partner), kTotal);
        for (const QString &field : {kTotal, QStringLiteral("已付金额"), QStringLiteral("欠款金额")})
            DBGridEh1->setFooterSum(DBGridEh1->columnOf(field));
        DBGridEh1->setSortMarker(DBGridEh1->columnOf(kTotal), GridSortMarker::Descending);
    }
    if (DBGridEh2->rowCount() > 0) {
        DBGridEh2->setFooterText(DBGridEh2->columnOf(c.partner), kTotal);
        for (const QString &field : {c.quantity, kTotal, QStringLiteral("已付金额"), QStringLiteral("欠款金额")})
            DBGridEh2->setFooterSum(DBGridEh2->columnOf(field));
        DBGridEh2->setSortMarker(DBGridEh2->columnOf(c.date), GridSortMarker::Descending);
    }
    // Making the first partner current lets the detail grid show that partner's rows straight
    // away.
    if (DBGridEh1->rowCount() > 0)
        DBGridEh1->setCurrentRow(0);
    fitColumnsToTexts(*DBGridEh1);
    fitColumnsToTexts(*DBGridEh2);
    return true;
}

bool TFrmQkhk::btqbhyqkClick()
{
    plqkcx->hide();
    // A default PeriodValues and an empty partner make the unfiltered load, the same one run on
    // each programmatic show.
    return loadDebts(PeriodValues{}, QString());
}

void TFrmQkhk::btnqkcxClick()
{
    plqkcx->show();
    labqkdx->setText(DebtStatistics::columns(m_mode).partner);
    try {
        // The partner list is read again each time the panel opens. On an error the message is
        // shown and the panel stays open with the old list.
        refill(Com_Kh1, DebtStatistics::debtPartners(m_mode));
    } catch (const Sql::Error &e) {
        tell(e.message());
    }
}

bool TFrmQkhk::But_find1Click()
{
    // When the period check fails, nothing loads and the panel stays open.
    if (!RB_SeltimeType1->check())
        return false;
    if (!loadDebts(RB_SeltimeType1->values(), Com_Kh1->currentText()))
        return false;
    // The panel hides only after a successful load, so a failed query can be corrected in place.
    plqkcx->hide();
    return true;
}

// Loads the repayment grid for a filter. On success it remembers the filter, clears the clicked
// id, hides the id column, sets the footer and closes the filter panel. A failed query shows its
// message and changes nothing.
bool TFrmQkhk::loadRepayments(const DebtStatistics::RepaymentFilter &filter)
{
    const SqlCondition s = DebtStatistics::repayments(m_mode, filter);
    try {
        DBhkjl->setQuery(s.sql, s.binds);
    } catch (const Sql::Error &e) {
        tell(e.message());
        return false;
    }
    // The remembered filter is what the reload after a delete runs again.
    m_lastRepayments = filter;
    // Every load clears the clicked record, so a delete never acts on a row
    // that is no longer shown.
    m_clickedId = 0;
    // The id column is hidden but still read by row clicks and by the delete.
    DBhkjl->setColumnVisible(DBhkjl->columnOf(QStringLiteral("id")), false);
    if (DBhkjl->rowCount() > 0) {
        DBhkjl->setFooterText(DBhkjl->columnOf(DebtStatistics::columns(m_mode).partner), kTotal);
        DBhkjl->setFooterSum(DBhkjl->columnOf(QStringLiteral("还款金额")));
        DBhkjl->setSortMarker(DBhkjl->columnOf(QStringLiteral("还款日期")), GridSortMarker::Descending);
    }
    fitColumnsToTexts(*DBhkjl);
    // Every successful load closes the panel, including the reload on a tab switch.
    plhkjl->hide();
    return true;
}

bool TFrmQkhk::BTNXFALLClick()
{
    return loadRepayments(DebtStatistics::RepaymentFilter{});
}

void TFrmQkhk::spSkinButton3Click()
{
    plhkjl->show();
    lhkdx->setText(QStringLiteral("    ") + DebtStatistics::columns(m_mode).partner);
    try {
        refill(Com_Kh, DebtStatistics::repaymentPartners(m_mode));
    } catch (const Sql::Error &e) {
        tell(e.message());
    }
}

bool TFrmQkhk::btnczcxClick()
{
    if (!RB_SeltimeType->check())
        return false;
    // The four values are passed in the order RepaymentFilter takes them: period, partner,
    // document number, remark.
    return loadRepayments({RB_SeltimeType->values(), Com_Kh->currentText(), EDDJH->text(), edbz->text()});
}

void TFrmQkhk::bthkexcelClick()
{
    // Only the master grid is exported, under the report title. The detail rows are not part of
    // the workbook.
    exportGridToWorkbook(*DBGridEh1, {reportTitle()});
}

void TFrmQkhk::btxfexcelClick()
{
    exportGridToWorkbook(*DBhkjl, {QStringLiteral("还款记录")});
}

GridPrintOptions TFrmQkhk::repaymentPrintOptions() const
{
    GridPrintOptions o;
    o.title = m_mode == Mode::Customer ? QStringLiteral("客户还款记录") : QStringLiteral("还供货商款记录");
    // The footer text is the print date, taken from Clock's today and formatted as yyyy-MM-dd.
    o.textAfter = QStringLiteral("打印日期:") + Clock::get().today().toString(QStringLiteral("yyyy-MM-dd"));
    return o;
}

void TFrmQkhk::btqkprintClick()
{
    // Every partner's owed rows, read again: the detail grid shows one partner's at a time.
    const bool customers = m_mode == Mode::Customer;
    // Uses the remembered period and partner, not what the filter panel holds now, so the printout
    // matches the rows last loaded.
    PrintCommands::printMasterDetail(customers ? ReportNames::customerDebts() : ReportNames::supplierDebts(),
                                     reportTitle(), DebtStatistics::debtMaster(m_mode, m_debtPeriod, m_debtPartner),
                                     DebtStatistics::debtDetail(m_mode, m_debtPeriod, m_debtPartner), CurrentUserName);
}

void TFrmQkhk::btxfprintClick()
{
    // Prints the grid as it is shown, with the mode's title and the date line.
    DBhkjl->printPreview(repaymentPrintOptions());
}

void TFrmQkhk::DBhkjlCellClick(int row)
{
    // The id is read from the hidden column and becomes 0 when the value cannot be converted.
    m_clickedId = DBhkjl->value(row, QStringLiteral("id")).toLongLong();
}

// Collects the ids of the selected rows and lets DebtStatistics::decideDelete weigh them, together
// with NoEdit and the clicked id. A refusal is shown and may disable the button. Otherwise the
// user confirms and the chosen ids are deleted, with an Sql::Error counted as 0 deleted. Returns
// the number deleted.
int TFrmQkhk::BTNSCHKJLClick()
{
    QList<qint64> selected;
    for (int row : DBhkjl->selectedRows())
        selected << DBhkjl->value(row, QStringLiteral("id")).toLongLong();
    const DebtStatistics::DeleteDecision d = DebtStatistics::decideDelete(NoEdit, m_clickedId, selected);
    if (!d.refusal.isEmpty()) {
        if (d.disableButton)
            BTNSCHKJL->setEnabled(false);
        tell(d.refusal);
        return 0;
    }
    if (!Messages::get().question(d.question, kCaption))
        return 0;
    int deleted = 0;
    try {
        deleted = DebtStatistics::deleteRepayments(m_mode, d.ids);
    } catch (const Sql::Error &) {
        deleted = 0;
    }
    // The clicked id is cleared whatever the outcome, so a second click of delete cannot reuse it.
    m_clickedId = 0;
    if (deleted == 0)
        tell(QStringLiteral("数据处理失败！"));
    // The grid reloads with the last filter even after a failure, so it shows what is really
    // stored.
    loadRepayments(m_lastRepayments);
    return deleted;
}

TFrmQkhk *debtStatisticsWindow(QWidget *parent, bool suppliers)
{
    const QString name = suppliers ? QStringLiteral("TFrmGHSqkhk") : QStringLiteral("TFrmKHqkhk");
    // Only direct children of the parent are searched. Without a parent a new window is made on
    // every call.
    auto *window = parent ? parent->findChild<TFrmQkhk *>(name, Qt::FindDirectChildrenOnly) : nullptr;
    if (!window)
        window = new TFrmQkhk(suppliers ? Mode::Supplier : Mode::Customer, parent);
    return window;
}

void showDebtStatistics(QWidget *parent, bool suppliers, const QString &currentUserName, bool lockOperator,
                        bool noEdit, bool deleteShown)
{
    TFrmQkhk *window = debtStatisticsWindow(parent, suppliers);
    // The flags are set on each call, so a reused window takes the current user's rights. NoEdit
    // is read only when a delete is attempted.
    window->NoEdit = noEdit;
    window->LockOperator = lockOperator;
    window->CurrentUserName = currentUserName;
    window->BTNSCHKJL->setVisible(deleteShown);
    // Modal for the whole program without a nested event loop: the opener
    // needs no result, and a command run from a key or a page button stays short.
    window->setWindowModality(Qt::ApplicationModal);
    // show() on a visible window sends no new show event, so the reset to the debt tab and the
    // full load are done here instead.
    if (window->isVisible()) {
        window->pgqkhk->setCurrentIndex(0);
        window->btqbhyqkClick();
    }
    window->show();
    window->raise();
    window->activateWindow();
}
