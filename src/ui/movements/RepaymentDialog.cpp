/*
 * A dialog for repaying debts to suppliers on the purchase side, or collecting debts from
 * customers on the sales side. Choosing a debtor (exact match) or searching (fuzzy match) loads
 * that partner's open debt rows into a grid with a tick column. Clicking a row flips its tick and
 * adds or subtracts the row's owed amount in the amount box, and payAll ticks or unticks every row
 * at once. repay has Repayment::plan turn the ticks and the amount into payments, checks the date
 * and then pays. runRepaymentDialog sets side, user name and the operator lock before exec, and
 * prepareOnShow reads them when the dialog is shown.
 */
#include "RepaymentDialog.h"
#include "ui_RepaymentDialog.h"

#include "Clock.h"
#include "ComboClick.h"
#include "DataGrid.h"
#include "Messages.h"
#include "NumericFilter.h"
#include "Schema.h"
#include "SqlError.h"
#include "UserNames.h"

#include <QKeyEvent>
#include <QTableView>

namespace {

// This one text serves both as the tick column's header and as the key for reading and writing
// ticks.
const QString kTick = QStringLiteral("是否还款");

QString helpText(Side side)
{
    const QString question = QStringLiteral("问：还款时，如果不能全部还清，先还一部分欠款时，该如何操作？");
    // The two answers differ only in naming a supplier or a customer.
    if (side == Side::Purchases)
        return question + QLatin1Char('\n')
            + QStringLiteral("答：先在“欠款供货商”下拉选中需要还款的供货商，下面点“全部还清”按钮，系统默认将“本次还款金额”显示为全部欠款金额 "
                             "如“1000”，再手工把“1000”改为本次还款的金额如“200”，然后点界面最下面的“还款”按钮，则系统默认将表格中的欠款记录自动还款200。"
                             "（本次还款后，系统将显示还欠该供货商款“800”）");
    return question + QLatin1Char('\n')
        + QStringLiteral("答：先在“欠款客户”下拉选中需要还款的客户，下面点“全部还清”按钮，系统默认将“本次还款金额”显示为全部欠款金额 "
                         "如“1000”，再手工把“1000”改为本次还款的金额如“200”，然后点界面最下面的“还款”按钮，则系统默认将表格中的欠款记录自动还款200。"
                         "（本次还款后，系统将显示该客户欠款“800”）");
}

QString debtPrefix(Side side)
{
    return side == Side::Purchases ? QStringLiteral("累计欠该供货商金额：") : QStringLiteral("该客户累计欠款金额：");
}

}

RepaymentDialog::RepaymentDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::RepaymentDialog)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    NumericFilter::install(ui->amountEdit);
    // Installed after the numeric filter so that it sees every key first,
    // also those the filter swallows.
    ui->amountEdit->installEventFilter(this);
    // The memo, handler and debtor boxes are capped at the lengths of their hkjl columns, so typed
    // text fits the stored record.
    ui->memoEdit->setMaxLength(Schema::maxLength(QStringLiteral("hkjl"), QStringLiteral("bz")));
    ui->handlerBox->lineEdit()->setMaxLength(Schema::maxLength(QStringLiteral("hkjl"), QStringLiteral("JSR")));
    ui->debtorBox->lineEdit()->setMaxLength(Schema::maxLength(QStringLiteral("hkjl"), QStringLiteral("PeoHYcode")));

    // Typing in the debtor box and picking from its list both go to the same handler.
    connect(ui->debtorBox, &QComboBox::editTextChanged, this, [this] { debtorBoxChanged(); });
    connect(ComboClick::of(ui->debtorBox), &ComboClick::clicked, this, [this] { debtorBoxChanged(); });
    connect(ui->searchButton, &QPushButton::clicked, this, &RepaymentDialog::runSearch);
    connect(ui->payAllButton, &QPushButton::clicked, this, &RepaymentDialog::payAll);
    connect(ui->repayButton, &QPushButton::clicked, this, &RepaymentDialog::repay);
    connect(ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);

    DataGrid *grid = ui->debtsGrid;
    // This remembers which row a user click has just ticked, so the view's click handler below
    // does not flip that row a second time. Ticks set by setTicked are ignored here thanks to
    // m_settingTicks.
    connect(grid, &DataGrid::checkToggled, this, [this](int row, const QString &, bool) {
        if (!m_settingTicks)
            m_toggledRow = row;
    });
    connect(grid->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // The remembered row is cleared on every click, so a later click elsewhere never counts as
        // a toggle.
        const bool toggled = m_toggledRow == index.row();
        m_toggledRow = -1;
        debtsGridRowClicked(index.row(), index.column(), toggled);
    });
}

RepaymentDialog::~RepaymentDialog()
{
    delete ui;
}

void RepaymentDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows raised by the program reset the dialog. A spontaneous show from the window
    // system, such as restoring it, keeps what the user entered.
    if (!event->spontaneous())
        prepareOnShow();
}

bool RepaymentDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Before each key, this records whether the box was empty. Row clicks only change the amount
    // while this is true, so once the user types into a box that already holds text, clicks stop
    // rewriting it. resetAmount and payAll set it back to true.
    if (watched == ui->amountEdit && event->type() == QEvent::KeyPress)
        m_amountBoxWasEmpty = ui->amountEdit->text().isEmpty();
    return QDialog::eventFilter(watched, event);
}

QString RepaymentDialog::partnerText() const
{
    return ui->debtorBox->currentText().trimmed();
}

void RepaymentDialog::resetAmount()
{
    ui->amountEdit->clear();
    m_amountBoxWasEmpty = true;
}

void RepaymentDialog::prepareOnShow()
{
    // side is set by runRepaymentDialog before exec, and this runs from showEvent, so the value is
    // already in place.
    const Repayment::SideInfo m = Repayment::info(side);
    ui->payAllButton->setText(QStringLiteral("全部还清"));
    resetAmount();
    ui->dateDateEdit->setDate(Clock::get().today());
    ui->memoEdit->clear();

    setWindowTitle(m.kind);
    ui->debtorLabel->setText(side == Side::Purchases ? QStringLiteral("    欠款供货商") : QStringLiteral("    欠款客户"));
    ui->helpText->setPlainText(helpText(side));
    try {
        ui->handlerBox->clear();
        ui->handlerBox->addItems(UserNames::withSuperUser());
        // The handler defaults to the current user and cannot be changed while lockOperator is
        // set.
        ui->handlerBox->setEditText(currentUserName);
        ui->handlerBox->setEnabled(!lockOperator);

        {
            // Signals are blocked so that refilling and emptying the debtor box does not run
            // debtorBoxChanged once for each change.
            const QSignalBlocker block(ui->debtorBox);
            ui->debtorBox->clear();
            ui->debtorBox->addItems(Repayment::partnersWithDebt(side));
            ui->debtorBox->setCurrentIndex(-1);
            ui->debtorBox->setEditText(QString());
        }
        m_fuzzyMode = false;
        showNegativeDebts(QString());
        loadOpenRows(QString(), false);
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
    }
}

void RepaymentDialog::showNegativeDebts(const QString &partner)
{
    // The note about negative rows (returns that offset debt) appears only when
    // Repayment::hasNegativeRows reports such rows.
    ui->returnsDebtLabel->setText(Repayment::hasNegativeRows(side, partner, m_fuzzyMode)
                               ? QStringLiteral("提示：下表中的负数代表退货抵消欠款")
                               : QString());
}

void RepaymentDialog::clearGrid()
{
    showRows({});
    ui->totalDebtLabel->clear();
    ui->returnsDebtLabel->clear();
}

void RepaymentDialog::loadOpenRows(const QString &partner, bool fuzzy, bool updateDebtLabel)
{
    showRows(Repayment::openRows(side, partner, fuzzy));
    if (!updateDebtLabel)
        return;
    ui->totalDebtLabel->clear();
    // The total-debt label stays empty when there are no open rows.
    if (!m_rows.isEmpty())
        ui->totalDebtLabel->setText(debtPrefix(side) + Repayment::gridTotal(m_rows).toDisplayText());
}

void RepaymentDialog::showRows(const QList<Repayment::OpenRow> &rows)
{
    const Repayment::SideInfo m = Repayment::info(side);
    // The full rows are kept because gridRows and gridTotal need OpenRow data that the grid cells
    // alone do not hold.
    m_rows = rows;
    QList<QVariantList> values;
    for (const Repayment::OpenRow &r : rows)
        values << QVariantList{r.id, 0, r.partner, r.owed.toDouble(), r.paid.toDouble(), r.total, r.productName,
                               r.productSpec, r.productCode, r.date};
    DataGrid *grid = ui->debtsGrid;
    grid->setRows({QStringLiteral("id"), kTick, m.partnerColumn, QStringLiteral("欠款金额"), QStringLiteral("已付金额"),
                   QStringLiteral("合计"), QStringLiteral("商品名称"), QStringLiteral("商品规格"),
                   QStringLiteral("商品编码"), m.dateColumn},
                  values);
    // The id column is hidden but still read back by gridRows to match grid rows to m_rows.
    grid->setColumnVisible(0, false);
    // The widths cover columns 1 to 9; the hidden id column 0 is skipped.
    const QList<int> widths{60, 60, 60, 60, 60, 90, 90, 60, 80};
    for (int i = 0; i < widths.size(); ++i)
        grid->setColumnWidth(i + 1, widths.at(i));
    grid->setCheckBoxColumn(1, true);
    if (!rows.isEmpty()) {
        grid->setFooterText(1, QStringLiteral("合计"));
        // Footers sum the owed, paid and total columns.
        for (int column : {3, 4, 5})
            grid->setFooterSum(column);
        grid->setSortMarker(2, GridSortMarker::Descending);
    }
}

bool RepaymentDialog::isTicked(int row) const
{
    return gridIsTicked(ui->debtsGrid->value(row, kTick));
}

void RepaymentDialog::setTicked(int row, bool ticked)
{
    DataGrid *grid = ui->debtsGrid;
    const QModelIndex index = grid->model()->index(row, grid->columnOf(kTick));
    // The flag is set around setData so that the checkToggled handler does not take this
    // programmatic tick for a user click.
    m_settingTicks = true;
    grid->model()->setData(index, ticked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    m_settingTicks = false;
}

QList<Repayment::GridRow> RepaymentDialog::gridRows() const
{
    // Grid rows are matched to m_rows by id, not by position. An id that cannot be found yields a
    // default-constructed OpenRow.
    QHash<qint64, Repayment::OpenRow> byId;
    for (const Repayment::OpenRow &r : m_rows)
        byId.insert(r.id, r);
    QList<Repayment::GridRow> rows;
    const DataGrid *grid = ui->debtsGrid;
    for (int row = 0; row < grid->rowCount(); ++row)
        rows << Repayment::GridRow{byId.value(grid->value(row, QStringLiteral("id")).toLongLong()), isTicked(row)};
    return rows;
}

void RepaymentDialog::debtorBoxChanged()
{
    // Choosing from the box always switches back to exact matching, and the amount starts over.
    m_fuzzyMode = false;
    resetAmount();
    const QString partner = partnerText();
    try {
        if (!partner.isEmpty()) {
            const Repayment::PartnerState state = Repayment::partnerState(side, partner, false);
            // In any state other than Open the grid is emptied, but only NoDebt shows a message.
            if (state != Repayment::PartnerState::Open) {
                clearGrid();
                if (state == Repayment::PartnerState::NoDebt)
                    Messages::hint(QStringLiteral("此客户无欠款，不需要进行还款操作"));
                return;
            }
        }
        showNegativeDebts(partner);
        loadOpenRows(partner, false);
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
    }
}

void RepaymentDialog::runSearch()
{
    m_fuzzyMode = true;
    resetAmount();
    const QString partner = partnerText();
    // An empty search still switches to fuzzy mode and clears the amount, but it loads nothing.
    if (partner.isEmpty())
        return;
    try {
        if (Repayment::partnerState(side, partner, true) == Repayment::PartnerState::NoDebt) {
            clearGrid();
            Messages::hint(QStringLiteral("此客户无欠款，不需要进行还款操作"));
            return;
        }
        showNegativeDebts(partner);
        loadOpenRows(partner, true);
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
    }
}

void RepaymentDialog::payAll()
{
    // The amount is about to be rewritten wholesale, so later row clicks may adjust it again.
    m_amountBoxWasEmpty = true;
    const QString word = Repayment::info(side).partnerWord;
    try {
        if (Repayment::partnersWithDebt(side).isEmpty()) {
            Messages::hint(QStringLiteral("没有需要还款的") + word);
            return;
        }
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        return;
    }
    if (ui->debtsGrid->rowCount() == 0) {
        Messages::hint(QStringLiteral("表格记录为空，选中的") + word + QStringLiteral("没有欠款"));
        return;
    }
    // Ticks every row shown, the negative ones too, so the amount proposed is
    // the net debt of what the grid shows.
    const bool tickAll = ui->payAllButton->text() == QStringLiteral("全部还清");
    // The button text decides the action. The first press ticks every row and fills in the grid
    // total, while the next press (取消全部还清) unticks every row and sets the amount to 0.
    ui->amountEdit->setText(tickAll ? Repayment::gridTotal(m_rows).toDisplayText() : QStringLiteral("0"));
    for (int row = 0; row < ui->debtsGrid->rowCount(); ++row)
        setTicked(row, tickAll);
    ui->payAllButton->setText(tickAll ? QStringLiteral("取消全部还清") : QStringLiteral("全部还清"));
}

void RepaymentDialog::debtsGridRowClicked(int row, int column, bool tickToggled)
{
    DataGrid *grid = ui->debtsGrid;
    // Clicks outside the rows, or any click made after the user has typed into a non-empty amount
    // box, leave ticks and the amount alone.
    if (grid->rowCount() == 0 || row < 0 || row >= grid->rowCount() || !m_amountBoxWasEmpty)
        return;
    const QString typed = ui->amountEdit->text().trimmed();
    // An empty amount box counts as zero, so the first ticked row sets the amount to that row's
    // debt.
    const std::optional<Amount> amount = typed.isEmpty() ? Amount() : Amount::parse(typed);
    if (!amount) {
        Messages::hint(QStringLiteral("还款金额输入有误,应为数字！"));
        return;
    }
    const bool onTick = column == grid->columnOf(kTick);
    // A click on the tick cell has already flipped the tick itself; a click anywhere else in the
    // row flips it here.
    if (!(onTick && tickToggled))
        setTicked(row, !isTicked(row));
    const Amount owed = Amount::fromVariant(grid->value(row, QStringLiteral("欠款金额")));
    // For example, with 200 in the box and a row owing 50, ticking the row gives 250 and unticking
    // it gives 150.
    ui->amountEdit->setText((isTicked(row) ? *amount + owed : *amount - owed).toDisplayText());
}

void RepaymentDialog::repay()
{
    Repayment::Plan plan;
    try {
        // The plan receives whether any partner still has debt, every grid row with its tick, and
        // the raw amount text. A non-empty refusal means nothing is paid.
        plan = Repayment::plan(side, !Repayment::partnersWithDebt(side).isEmpty(), gridRows(), ui->amountEdit->text());
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        return;
    }
    if (!plan.refusal.isEmpty()) {
        Messages::hint(plan.refusal);
        if (plan.focusAmount)
            ui->amountEdit->setFocus();
        return;
    }
    // A date box holding no date is refused, never paid under another date.
    const QString dateRefusal = Repayment::receiptDateRefusal(ui->dateDateEdit->text(), ui->dateDateEdit->date());
    if (!dateRefusal.isEmpty()) {
        Messages::hint(dateRefusal);
        ui->dateDateEdit->setFocus();
        return;
    }
    try {
        // Each planned payment is recorded under the chosen date, handler and memo.
        Repayment::pay(side, plan.payments, {ui->dateDateEdit->date(), ui->handlerBox->currentText(), ui->memoEdit->text()});
    } catch (const Sql::Error &e) {
        Messages::hint(e.withCause(QStringLiteral("数据处理失败！")));
        return;
    }
    Messages::hint(QStringLiteral("还款成功"));
    // Accepting is what makes runRepaymentDialog return true.
    accept();
}

bool runRepaymentDialog(QWidget *parent, Side side, const QString &currentUserName, bool lockOperator)
{
    try {
        // The debt check runs before the dialog is built, so no dialog opens when nothing is owed.
        if (!Repayment::anyDebt(side)) {
            Messages::hint(QStringLiteral("没有需要还款的") + Repayment::info(side).partnerWord);
            return false;
        }
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        return false;
    }
    RepaymentDialog dialog(parent);
    dialog.side = side;
    dialog.currentUserName = currentUserName;
    dialog.lockOperator = lockOperator;
    return dialog.exec() == QDialog::Accepted;
}
