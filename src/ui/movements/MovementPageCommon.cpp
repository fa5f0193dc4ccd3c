/*
 * Implements what the purchase and sales pages share, keyed by Side. The constructor wires the
 * range menu, query panel, repayment, workbook and print menus to the page's buttons. Every list
 * load goes through showList into MovementListLoader, which keeps its result in m_shown for later
 * reruns. The mode lives per side in ShellActions and is read fresh through returnMode(); it
 * decides the captions, the query, the layout file and the stored rows. Add and edit first run
 * mayAdd or editableRecord, then check through passed and store through stored, and finally rerun
 * the list.
 */
#include "MovementPageCommon.h"

#include "Clock.h"
#include "ColumnLayout.h"
#include "DebtStatisticsWindow.h"
#include "ExcelImportLauncher.h"
#include "DataGrid.h"
#include "DateBox.h"
#include "GridExport.h"
#include "ShellActions.h"
#include "Messages.h"
#include "MovementPrinting.h"
#include "MovementQueryPanel.h"
#include "NumberText.h"
#include "PanelScrollArea.h"
#include "PeriodSelector.h"
#include "RecordRangeMenu.h"
#include "RepaymentDialog.h"
#include "SqlError.h"
#include "UserRights.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <cmath>

namespace {

// Shown when a store step returns false, and given as the cause around a failed statement's error.
const QString kFailed = QStringLiteral("数据处理失败！");

// The texts that differ between the two sides.
struct SideTexts {
    const char *pageCaption;     // the mode captions and the workbook import's title
    const char *returnCaption;
    const char *repayText;       // the repayment menu's items and their object names
    const char *repayObject;
    const char *debtsText;
    const char *debtsObject;
    const char *rowPrefix;       // 进货 / 出货: the list's price, quantity, date and operator columns
    const char *priceCaption;
    const char *addedText;
    const char *deletedText;
    const char *addReturnQuestion;
    const char *editReturnQuestion;
};

// Picks the side's table; any side other than Purchases gets the sales texts. Both tables are
// built once, on the first call.
const SideTexts &textsOf(Side side)
{
    static const SideTexts purchases{"采购进货", "采购退货", "还供货商款", "MenuItem10", "供货商欠款还款统计", "MGHSQK",
                                     "进货", "进货单价", "进货登记成功！", "删除入库记录成功！",
                                     "增加采购退货记录需在\"采购退货\"界面操作,是否进入\"采购退货\"界面？！",
                                     "修改采购退货记录需到\"采购退货\"界面操作,是否要进入采购退货界面？！"};
    static const SideTexts sales{"销售出货", "客户退货", "客户还款", "MenuItem8", "客户欠款还款统计", "MKHQK",
                                 "出货", "销售单价", "出货登记成功！", "删除出库记录成功！",
                                 "增加销售退货记录需在\"销售退货\"界面操作,是否进入\"销售退货\"界面？！",
                                 "修改销售退货记录需在\"销售退货\"界面操作,是否进入\"销售退货\"界面？！"};
    return side == Side::Purchases ? purchases : sales;
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

}

// Parented to the page, so Qt deletes it with the page; all wiring happens here once.
MovementPageCommon::MovementPageCommon(Side side, ShellActions &main, const MovementPageControls &controls,
                                       const MovementEntryBoxes &boxes, std::function<void()> refreshPage,
                                       std::function<void()> focusEntry)
    : QObject(controls.page)
    , m_side(side)
    , m_main(main)
    , m_controls(controls)
    , m_boxes(boxes)
    , m_refreshPage(std::move(refreshPage))
    , m_focusEntry(std::move(focusEntry))
{
    const SideTexts &texts = textsOf(side);
    QWidget *page = controls.page;

    m_rangeMenu = new RecordRangeMenu(side, page);
    connect(m_rangeMenu, &RecordRangeMenu::rangeChosen, this, &MovementPageCommon::showRange);
    controls.allRecordsButton->setMenu(m_rangeMenu);
    connect(controls.allRecordsButton, &QToolButton::clicked, this, [this] { showRange(RecordRange::Range::All); });

    m_queryPanel = new MovementQueryPanel(side, page);
    // indexOf(listGroup) puts the panel directly above the list in the page layout.
    controls.pageLayout->insertWidget(controls.pageLayout->indexOf(controls.listGroup), m_queryPanel);
    PanelScrollArea::wrap(m_queryPanel, controls.grid);
    connect(controls.searchButton, &QAbstractButton::clicked, this, &MovementPageCommon::runSearch);
    connect(m_queryPanel, &MovementQueryPanel::searchRequested, this, &MovementPageCommon::runPanelSearch);
    connect(m_queryPanel, &MovementQueryPanel::allRequested, this, [this] { showRange(RecordRange::Range::All); });
    connect(m_queryPanel, &MovementQueryPanel::cancelled, this, [this] { m_controls.grid->setFocus(); });
    // Only the panel's toggle changes m_withReturns; it takes effect at the next showList, for any
    // range or search.
    connect(m_queryPanel, &MovementQueryPanel::withReturnsChanged, this, [this](bool on) { m_withReturns = on; });

    // The buttons run their command; their arrows open the menus.
    auto *repayMenu = new QMenu(page);
    QAction *repay = repayMenu->addAction(text(texts.repayText));
    repay->setObjectName(QString::fromLatin1(texts.repayObject));
    connect(repay, &QAction::triggered, this, &MovementPageCommon::openRepayment);
    QAction *debts = repayMenu->addAction(text(texts.debtsText));
    debts->setObjectName(QString::fromLatin1(texts.debtsObject));
    connect(debts, &QAction::triggered, this, &MovementPageCommon::openDebts);
    controls.repaymentButton->setMenu(repayMenu);
    connect(controls.repaymentButton, &QToolButton::clicked, this, &MovementPageCommon::openRepayment);

    auto *excelMenu = new QMenu(page);
    QAction *import = excelMenu->addAction(QStringLiteral("导入EXCEL"));
    import->setObjectName(QStringLiteral("MenuDREXECEL"));
    // Captures the side's page caption once; both the menu item and a plain button click run it,
    // and a true result from the import reloads all records.
    auto importWorkbook = [this, caption = text(texts.pageCaption)] {
        const ImportKind kind = m_side == Side::Purchases ? ImportKind::Purchases : ImportKind::Sales;
        if (openWorkbookImport(m_main, kind, returnMode(), caption))
            showRange(RecordRange::Range::All);
    };
    connect(import, &QAction::triggered, this, importWorkbook);
    connect(excelMenu->addAction(QStringLiteral("导出EXCEL")), &QAction::triggered, this,
            [this] { exportGridToWorkbook(*m_controls.grid, {m_shown.caption}); });
    controls.workbookButton->setMenu(excelMenu);
    connect(controls.workbookButton, &QToolButton::clicked, this, importWorkbook);

    m_printing = new MovementPrinting(m_main, *controls.grid, m_shown, [this] { m_refreshPage(); }, page);
    controls.printButton->setMenu(m_printing->menu());
    connect(controls.printButton, &QToolButton::clicked, m_printing, &MovementPrinting::printListReport);
    connect(controls.designReportButton, &QAbstractButton::clicked, m_printing, &MovementPrinting::openReportDesigner);
}

bool MovementPageCommon::returnMode() const
{
    // The mode is kept per side in ShellActions, so this reads it fresh on each call; only
    // PrintMode::Returns counts, and None and Movements both give false.
    return (m_side == Side::Purchases ? m_main.purchaseMode() : m_main.salesMode()) == PrintMode::Returns;
}

// ---- modes

void MovementPageCommon::setMode(PrintMode mode)
{
    if (m_side == Side::Purchases)
        m_main.setPurchaseMode(mode);
    else
        m_main.setSalesMode(mode);
}

QWidget *MovementPageCommon::ownPage() const
{
    return m_main.page(m_side == Side::Purchases ? ShellPage::Purchase : ShellPage::Sales);
}

void MovementPageCommon::showModeCaptions(bool r)
{
    // The entry title, the entry captions and the query panel's mode switch together; showOwnMode
    // reads the title back to tell whether return mode was on.
    m_controls.entryGroup->setTitle(text(r ? textsOf(m_side).returnCaption : textsOf(m_side).pageCaption));
    setReturnCaptions(r);
    m_queryPanel->setReturnMode(r);
}

bool MovementPageCommon::showOwnMode()
{
    m_controls.totalPanel->show();
    // Return mode counts as having been on only if this page is active and its title still says
    // so; only then is the page refilled here.
    const bool wasReturn = m_main.activePage() == ownPage()
        && m_controls.entryGroup->title() == text(textsOf(m_side).returnCaption);
    // The mode and captions switch before the rights check, so a refused user still leaves return
    // mode; only the page activation is withheld.
    setMode(PrintMode::Movements);
    if (wasReturn)
        m_refreshPage();
    showModeCaptions(false);
    const UserRightFlags &rights = m_main.userRights();
    if (!permitCommand(m_side == Side::Purchases ? rights.purchasesRight : rights.salesRight))
        return false;
    if (m_main.activePage() != ownPage())
        m_main.activatePage(ownPage());
    return true;
}

void MovementPageCommon::showReturnMode()
{
    const UserRightFlags &rights = m_main.userRights();
    if (!permitCommand(m_side == Side::Purchases ? rights.purchasesRight : rights.salesRight))
        return;
    m_controls.totalPanel->hide();
    if (m_main.activePage() != ownPage())
        m_main.activatePage(ownPage());
    m_controls.totalPanel->hide();
    // The mode is set before the refresh so that anything reading returnMode() during it already
    // sees Returns.
    setMode(PrintMode::Returns);
    m_refreshPage();
    showModeCaptions(true);
}

void MovementPageCommon::pageShown()
{
    // Sets the other side's mode to None, so after this only this side holds a mode, Movements.
    if (m_side == Side::Purchases)
        m_main.setSalesMode(PrintMode::None);
    else
        m_main.setPurchaseMode(PrintMode::None);
    setMode(PrintMode::Movements);
    m_controls.totalPanel->show();
    showModeCaptions(false);
    m_refreshPage();
}

bool MovementPageCommon::showingReturnCaptions() const
{
    // The quantity caption doubles as the flag: setReturnCaptions(true) is what writes this text,
    // in return mode or after a return row is clicked.
    return m_boxes.quantityCaption->text() == QStringLiteral("退货数量");
}

void MovementPageCommon::setReturnCaptions(bool r)
{
    // Own captions are the side's prefix plus a suffix, e.g. 进货数量, 进货日期 and 进货人 for purchases,
    // with the price caption taken whole from the table.
    const QString own = text(textsOf(m_side).rowPrefix);
    m_boxes.priceCaption->setText(r ? QStringLiteral("退货单价") : text(textsOf(m_side).priceCaption));
    m_boxes.quantityCaption->setText(r ? QStringLiteral("退货数量") : own + QStringLiteral("数量"));
    m_boxes.dateCaption->setText(r ? QStringLiteral("退货日期") : own + QStringLiteral("日期"));
    m_boxes.operatorCaption->setText(r ? QStringLiteral("退货人") : own + QStringLiteral("人"));
}

// ---- list

void MovementPageCommon::showRange(RecordRange::Range range)
{
    MovementListQuery::Request request;
    // Only the span is set here, from today's date on the shared Clock; showList fills in the
    // rest.
    request.span = RecordRange::span(range, Clock::get().today());
    showList(request);
}

void MovementPageCommon::showList(MovementListQuery::Request request)
{
    // Clears the shell's selected record, so edit and delete need a fresh row click after any
    // load; the two buttons are disabled below for the same reason.
    m_main.setSelectedRecordId(QString());
    request.side = m_side;
    request.returnMode = returnMode();
    request.withReturns = m_withReturns;
    // A user limited to own records gets only rows under their user name, for every range and
    // search alike.
    if (m_main.userRights().ownRecordsOnly)
        request.ownRowsOf = m_main.currentUserName();
    m_controls.listGroup->setTitle(MovementListLoader::load(*m_controls.grid, request, &m_shown));
    // Only a loaded list closes the query panel; a failing search leaves it open for another try.
    if (m_shown.valid)
        m_queryPanel->hide();
    m_controls.editButton->setEnabled(false);
    m_controls.deleteButton->setEnabled(false);
    m_focusEntry();
}

void MovementPageCommon::runSearch()
{
    m_queryPanel->open(m_main.currentUserName(), m_main.userRights().ownRecordsOnly);
}

void MovementPageCommon::runPanelSearch()
{
    // A month or year that is not a number is reported; the panel stays open.
    if (!m_queryPanel->period()->check())
        return;
    MovementListQuery::Request request;
    request.search = m_queryPanel->search();
    showList(request);
}

void MovementPageCommon::chooseDefaultRange()
{
    m_rangeMenu->chooseDefaultRange();
}

void MovementPageCommon::openRepayment()
{
    if (!permitChange(!m_main.userRights().noRepayment))
        return;
    if (runRepaymentDialog(m_controls.page, m_side, m_main.currentUserName(), m_main.userRights().operatorFixed))
        m_refreshPage();
}

void MovementPageCommon::openDebts()
{
    if (!permitChange(!m_main.userRights().noRepayment))
        return;
    showDebtStatistics(m_main.windowWidget(), m_side, m_main.currentUserName(), m_main.userRights().operatorFixed,
                       m_main.userRights().noEdit, true);
}

void MovementPageCommon::saveColumnWidths()
{
    // The layout file depends on the mode, so own and return lists keep separate column widths.
    saveColumnLayout(*m_controls.grid, MovementListLoader::layoutFile(m_side, returnMode()));
}

// ---- row click

void MovementPageCommon::showRowAmounts(int row)
{
    const DataGrid &grid = *m_controls.grid;
    // Fields by name without regard to case ("id" may come back as "ID").
    auto field = [&grid, row](const QString &name) { return grid.value(row, name); };
    auto setDate = [this](const QString &iso) {
        // Only the first 10 characters are parsed, so a time part after the date is ignored; an
        // empty or unparsable value falls back to today.
        const QDate d = QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd"));
        m_boxes.date->setDate(d.isValid() ? d : Clock::get().today());
    };
    const MovementEntryBoxes &b = m_boxes;
    // In return mode the 退货 columns are shown as stored; paid and owed stay untouched, as their
    // panel is hidden in that mode.
    if (returnMode()) {
        b.price->setText(NumberText::general(field(QStringLiteral("退货单价")).toDouble()));
        b.quantity->setText(NumberText::general(field(QStringLiteral("退货数量")).toDouble()));
        b.total->setText(NumberText::general(field(QStringLiteral("退货合计")).toDouble()));
        b.setOperator(field(QStringLiteral("退货人")).toString());
        setDate(field(QStringLiteral("退货日期")).toString());
        return;
    }
    const QString own = text(textsOf(m_side).rowPrefix);
    // Outside return mode a negative quantity marks a return row: for quantity -3 the captions
    // turn to 退货…, the paid and owed captions change, and every amount shows as its absolute
    // value, here 3.
    const bool isReturnRow = field(own + QStringLiteral("数量")).toDouble() < 0;
    setReturnCaptions(isReturnRow);
    b.paidCaption->setText(isReturnRow ? QStringLiteral("实际退还金额") : QStringLiteral("已付金额"));
    b.owedCaption->setText(isReturnRow ? QStringLiteral("退货抵消欠款") : QStringLiteral("欠款金额"));
    auto shown = [&field, isReturnRow](const QString &name) {
        const double x = field(name).toDouble();
        return NumberText::general(isReturnRow ? std::fabs(x) : x);
    };
    b.price->setText(shown(own + QStringLiteral("单价")));
    b.quantity->setText(shown(own + QStringLiteral("数量")));
    b.total->setText(shown(QStringLiteral("合计")));
    b.paid->setText(shown(QStringLiteral("已付金额")));
    b.owed->setText(shown(QStringLiteral("欠款金额")));
    b.setOperator(field(own + QStringLiteral("人")).toString());
    setDate(field(own + QStringLiteral("日期")).toString());
}

// ---- add, edit, delete

bool MovementPageCommon::mayAdd(const std::function<void()> &openReturnMode, const std::function<void()> &clearEntry)
{
    // The add goes on in return mode or when the entry shows own captions; a return row clicked
    // outside return mode stops it either way, after offering return mode or emptying the entry.
    if (returnMode() || !showingReturnCaptions())
        return true;
    if (Messages::get().question(text(textsOf(m_side).addReturnQuestion)))
        openReturnMode();
    else
        clearEntry();
    return false;
}

std::optional<qint64> MovementPageCommon::editableRecord(const std::function<void()> &openReturnMode)
{
    const QString selected = m_main.selectedRecordId();
    // Checks run in order: a chosen row, then the noEdit right, then a return row outside return
    // mode.
    if (selected.isEmpty()) {
        Messages::get().box(QStringLiteral("请选择您要修改的记录。"));
        return std::nullopt;
    }
    if (m_main.userRights().noEdit) {
        m_controls.editButton->setEnabled(false);
        permitChange(false);
        return std::nullopt;
    }
    if (!returnMode() && showingReturnCaptions()) {
        if (Messages::get().question(text(textsOf(m_side).editReturnQuestion)))
            openReturnMode();
        return std::nullopt;
    }
    // The shell keeps the id as text; a value that is not a number gives 0 from toLongLong.
    return selected.toLongLong();
}

bool MovementPageCommon::stored(const std::function<bool()> &store)
{
    // A store returning true is the only success; exceptions of any other type pass through to the
    // caller.
    try {
        if (store())
            return true;
    } catch (const EntrySave::Refusal &refusal) {
        Messages::get().box(refusal.message);
        return false;
    } catch (const Sql::Error &e) {
        Messages::get().box(e.withCause(kFailed));
        return false;
    }
    Messages::get().box(kFailed);
    return false;
}

bool MovementPageCommon::passed(const std::function<MovementEntryRules::Verdict()> &check,
                                const EntrySave::Targets &targets, MovementEntryRules::Verdict *verdict)
{
    // On a failed statement *verdict keeps whatever it held before, and only the statement's
    // message is shown, without kFailed.
    try {
        *verdict = check();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
        return false;
    }
    if (!verdict->ok)
        EntrySave::showRefusal(*verdict, targets);
    return verdict->ok;
}

MovementEntryRules::Entry MovementPageCommon::entry(MovementEntryRules::Entry e) const
{
    // Only the boxes' texts are filled in; the product fields come in with e from the caller, and
    // the owed amount is the label's text.
    e.price = m_boxes.price->text();
    e.quantity = m_boxes.quantity->text();
    e.total = m_boxes.total->text();
    e.paid = m_boxes.paid->text();
    e.owedLabel = m_boxes.owed->text();
    e.date = m_boxes.date->date();
    e.dateText = m_boxes.date->text();
    e.partner = m_boxes.partner->currentText();
    e.operatorName = m_boxes.operatorBox->currentText();
    e.memo = m_boxes.memo->text();
    return e;
}

MovementEntryRules::Context MovementPageCommon::entryContext(bool noNegativeStock, const QString &stockText) const
{
    MovementEntryRules::Context context;
    context.side = m_side;
    context.returnMode = returnMode();
    context.noNegativeStock = noNegativeStock;
    context.stockText = stockText;
    return context;
}

bool MovementPageCommon::addEntry(const MovementEntryRules::Entry &entry, const MovementEntryRules::Context &checkContext,
                                  const EntrySave::Targets &targets)
{
    MovementEntryRules::Context context = checkContext;
    // The caller's context is copied, so the operator lock and current user name added here stay
    // local.
    context.lockOperator = m_main.userRights().operatorFixed;
    context.currentUserName = m_main.currentUserName();
    MovementEntryRules::Verdict v;
    if (!passed([&] { return MovementEntryRules::checkAdd(entry, context); }, targets, &v))
        return false;
    // The boxes show the checked totals before storing; paid is left alone in return mode, where
    // its panel is hidden.
    m_boxes.total->setText(v.totalText);
    if (!returnMode())
        m_boxes.paid->setText(v.paidText);
    qint64 newId = 0;
    if (!stored([&] {
            // Id 0 goes to rowToStore for a new row; the id that MovementRecords::add returns lets
            // the list take in just that row.
            newId = MovementRecords::add(m_side, EntrySave::rowToStore(entry, v, m_side, returnMode(), 0));
            return true;
        }))
        return false;
    Messages::get().box(returnMode() ? QStringLiteral("退货登记成功！") : text(textsOf(m_side).addedText));
    MovementListLoader::rerunAfterAdd(*m_controls.grid, m_side, returnMode(), m_shown, newId);
    m_controls.listGroup->setTitle(m_shown.caption);
    return true;
}

bool MovementPageCommon::editEntry(qint64 id, const MovementEntryRules::Entry &entry, MovementEntryRules::Context context,
                                   const EntrySave::Targets &targets)
{
    context.editedId = id;
    auto check = [&] {
        MovementRecords::Row storedRow;
        // The stored row is read inside the check, so a failed read falls under the same
        // statement-error handling as the check.
        if (!MovementRecords::read(m_side, id, &storedRow)) {
            // A row deleted meanwhile: refused like no row chosen.
            MovementEntryRules::Verdict gone;
            gone.message = QStringLiteral("请选择您要修改的记录。");
            return gone;
        }
        // The stock guard adds back what the row itself took.
        context.editedOldQuantity = std::fabs(storedRow.quantity);
        return MovementEntryRules::checkEdit(entry, context);
    };
    MovementEntryRules::Verdict v;
    if (!passed(check, targets, &v))
        return false;
    if (!stored([&] { return MovementRecords::update(m_side, id, EntrySave::rowToStore(entry, v, m_side, returnMode(), id)); }))
        return false;
    Messages::get().box(QStringLiteral("修改成功！"));
    MovementListLoader::rerun(*m_controls.grid, m_side, returnMode(), m_shown);
    return true;
}

void MovementPageCommon::deleteRecords()
{
    // The right is checked before the selection; on refusal the delete button is disabled.
    if (m_main.userRights().noEdit) {
        m_controls.deleteButton->setEnabled(false);
        permitChange(false);
        return;
    }
    if (m_main.selectedRecordId().isEmpty()) {
        Messages::get().box(QStringLiteral("当前表记录为空。"));
        return;
    }
    // Every id in the grid's selected rows goes to deleteRows, with the current record id and the
    // side's success text; a false result leaves the selection, buttons and list as they are.
    if (!EntrySave::deleteRows(m_side, m_controls.grid->selectedValues(QStringLiteral("id")), m_main.selectedRecordId(),
                               text(textsOf(m_side).deletedText)))
        return;
    // The deleted row can no longer be edited.
    m_main.setSelectedRecordId(QString());
    m_controls.deleteButton->setEnabled(false);
    m_controls.editButton->setEnabled(false);
    // The list reruns with the saved statement, so the same range or search shows again without
    // the deleted rows.
    MovementListLoader::rerun(*m_controls.grid, m_side, returnMode(), m_shown);
}
