/*
 * Builds the income and expenses page: an entry form (activity, partner, amount, date, operator,
 * memo) above a grid of stored entries, and a hidden query panel that filters the grid or totals
 * it. Every list goes in through loadEntries, which remembers the statement shown and clears the
 * main window's selected record. afterLoad then lays the columns out for details or totals and
 * disables edit and delete, so those commands wait for a fresh row click. incomeTabShown refills
 * the lists and resets the form each time installIncomePage's hook sees the tab activated. The
 * kind radio group decides which search fields show and what runSearch asks for.
 */
#include "IncomePage.h"
#include "ui_IncomePage.h"

#include "ActivityItems.h"
#include "Clock.h"
#include "ColumnLayout.h"
#include "ComboItems.h"
#include "EnterChain.h"
#include "FinalProfitPanel.h"
#include "DataGrid.h"
#include "GridExport.h"
#include "ItemInlineCompletion.h"
#include "KeyDispatcher.h"
#include "Messages.h"
#include "NumericFilter.h"
#include "PanelScrollArea.h"
#include "PartnerNames.h"
#include "PeriodSelector.h"
#include "Schema.h"
#include "SqlError.h"
#include "IncomeItemsWindow.h"
#include "ShellActions.h"
#include "TypedSearch.h"
#include "UserNames.h"

#include <QButtonGroup>
#include <QLineEdit>

namespace {

// Shown as placeholder text only, so an untouched activity box still reads as empty to the checks.
const QString kActivityPrompt = QStringLiteral("新增或选择活动名点右边放大镜");

// Replaces a combo's list but keeps what the user typed. Index -1 leaves no entry selected, so
// setEditText brings back the old text rather than leaving the first new item in the box. A
// half-typed name therefore survives a refill.
void refillKeepingText(QComboBox *box, const QStringList &items)
{
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

// The schema's length for a column of table "zjsz". The entry fields use it as their max length,
// so typed text always fits the stored column.
int limit(const char *column)
{
    return Schema::maxLength(QStringLiteral("zjsz"), QString::fromUtf8(column));
}

}

IncomePage::IncomePage(ShellActions &window, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , ui(new Ui::IncomePage)
    , m_period(new PeriodSelector(PeriodSite::IncomeExpense, this))
    , m_finalProfit(new FinalProfitPanel(this))
    , m_kinds(new QButtonGroup(this))
    , m_detail(new QButtonGroup(this))
{
    ui->setupUi(this);
    // The default shows the item window modally. A test can swap this function to avoid blocking.
    runItemWindow = [](IncomeItemsWindow &w) { return w.exec(); };
    ui->periodHost->addWidget(m_period);
    ui->pageLayout->addWidget(m_finalProfit);
    m_period->setObjectName(QStringLiteral("RB_SeltimeTypesz"));
    // Every kind but all time needs its value here.
    m_period->prompt()->setText(QStringLiteral("请选择(必填)"));
    // The query panel starts closed; openSearch shows it, and afterLoad and cancelSearch hide it
    // again.
    ui->searchPanel->hide();
    // On a 1024x768 screen the page has no room for the query panel, a list
    // of several rows and the final profit at once: while the panel is open
    // the final profit steps aside, and comes back when it closes.
    connect(PanelScrollArea::wrap(ui->searchPanel, ui->incomeGrid), &PanelScrollArea::shownChanged, m_finalProfit,
            &QWidget::setHidden);

    // The order of this list sets the ids 0 to 4, which kind() casts straight to
    // IncomeRecords::Kind. Reordering the buttons changes what every search asks for.
    const QList<QRadioButton *> kinds = {ui->incomeOption, ui->expensesOption, ui->bothOption, ui->byItemOption, ui->byItemKindOption};
    for (int i = 0; i < kinds.size(); ++i)
        m_kinds->addButton(kinds[i], i);
    // runSearch reads id 1 as a request for totals.
    m_detail->addButton(ui->detailsOption, 0);
    m_detail->addButton(ui->totalsOption, 1);
    // Sets which search fields are visible from the start. With no button checked, kind() clamps
    // -1 to 0.
    kindOptionClicked();

    // The prompt is shown, never stored: the field itself starts empty.
    ui->itemBox->lineEdit()->setPlaceholderText(kActivityPrompt);
    ui->itemBox->lineEdit()->setMaxLength(limit("活动名称"));
    ui->partnerBox->lineEdit()->setMaxLength(limit("往来单位"));
    ui->handlerBox->lineEdit()->setMaxLength(limit("经手人"));
    // A clicked row's operator stays as stored through Enter (a renamed user).
    ItemInlineCompletion::install(ui->handlerBox);
    searchTypedTextOnly({ui->searchItemBox, ui->itemKindBox, ui->searchPartnerBox, ui->searchHandlerBox});
    ui->memoEdit->setMaxLength(limit("备注"));
    NumericFilter::install(ui->amountEdit);
    ui->dateDateEdit->setDate(Clock::get().today());
    // Edit and delete stay off until a row click sets the selected record.
    ui->deleteButton->setEnabled(false);
    ui->editButton->setEnabled(false);

    // The partner box offers the Other-kind partners matching the typed text. The second function
    // gives the full list.
    m_partnerSearch = new TypedSearch(
        ui->partnerBox, [](const QString &text) { return PartnerNames::search(PartnerNames::Kind::Other, text); },
        [] { return PartnerNames::all(PartnerNames::Kind::Other); });
    m_partnerSearch->connectChange([](const QString &) {});
    // Typing in the activity box lists the items containing the text.
    auto *activitySearch = new TypedSearch(
        ui->itemBox,
        [](const QString &text) {
            // A case-insensitive substring match over all activity entries.
            return ActivityItems::entries().filter(text, Qt::CaseInsensitive);
        },
        [] { return ActivityItems::entries(); });
    activitySearch->connectChange([](const QString &) {});

    connect(ui->addButton, &QPushButton::clicked, this, &IncomePage::addRecord);
    connect(ui->deleteButton, &QPushButton::clicked, this, &IncomePage::deleteRecords);
    connect(ui->editButton, &QPushButton::clicked, this, &IncomePage::editRecord);
    connect(ui->showAllButton, &QPushButton::clicked, this, &IncomePage::showAllRecords);
    // Both "all" buttons, the form's and the panel's, reload the full list.
    connect(ui->searchAllButton, &QPushButton::clicked, this, &IncomePage::showAllRecords);
    connect(ui->openSearchButton, &QPushButton::clicked, this, &IncomePage::openSearch);
    connect(ui->searchButton, &QPushButton::clicked, this, &IncomePage::runSearch);
    connect(ui->cancelSearchButton, &QPushButton::clicked, this, &IncomePage::cancelSearch);
    connect(ui->printButton, &QPushButton::clicked, this, &IncomePage::printList);
    connect(ui->exportButton, &QPushButton::clicked, this,
            [this] { exportGridToWorkbook(*ui->incomeGrid, {QStringLiteral("经营收支清单")}); });
    connect(ui->addItemButton, &QPushButton::clicked, this, &IncomePage::addItem);
    connect(ui->addPartnerButton, &QPushButton::clicked, this, &IncomePage::addPartner);
    // Managing partners runs the shell's OtherPartners command rather than a dialog of this page.
    connect(ui->managePartnersButton, &QPushButton::clicked, m_window.commandAction(ShellCommand::OtherPartners), &QAction::trigger);
    connect(m_kinds, &QButtonGroup::idClicked, this, [this] { kindOptionClicked(); });
    // Focus goes to the search button once a detail or period choice is made, ready to run the
    // search.
    connect(m_detail, &QButtonGroup::idClicked, this, [this] { ui->searchButton->setFocus(); });
    connect(m_period, &PeriodSelector::kindChosen, this, [this] { ui->searchButton->setFocus(); });
    // Only the row number is used; the row's values are read back from the grid.
    connect(ui->incomeGrid, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { incomeGridRowClicked(row); });

    wireKeys();
}

IncomePage::~IncomePage()
{
    delete ui;
}

void IncomePage::wireKeys()
{
    // The form's function keys, each bound to a page button, take effect in every widget attached
    // here.
    auto *szkeys = new FunctionKeyDispatcher(this);
    szkeys->bind(Qt::Key_F2, ui->addButton);
    szkeys->bind(Qt::Key_F3, ui->deleteButton);
    szkeys->bind(Qt::Key_F4, ui->editButton);
    szkeys->bind(Qt::Key_F5, ui->showAllButton);
    szkeys->bind(Qt::Key_F6, ui->openSearchButton);
    szkeys->bind(Qt::Key_F7, ui->exportButton);
    szkeys->bind(Qt::Key_F8, ui->printButton);
    szkeys->attach({ui->itemBox, ui->partnerBox, ui->amountEdit, ui->dateDateEdit, ui->handlerBox, ui->memoEdit, ui->incomeGrid,
                    ui->addButton, ui->deleteButton, ui->editButton, ui->showAllButton, ui->openSearchButton, ui->exportButton,
                    ui->printButton});

    // The panel's keys work from every control in it.
    auto *szfindkeys = new FunctionKeyDispatcher(this);
    // In the panel F5 and F6 mean other buttons than in the form, so the panel has its own
    // dispatcher.
    szfindkeys->bind(Qt::Key_F5, ui->searchAllButton);
    szfindkeys->bind(Qt::Key_F6, ui->searchButton);
    szfindkeys->bind(Qt::Key_Escape, ui->cancelSearchButton);
    // The period selector's own input controls are included, so the panel keys work in them too.
    QList<QWidget *> panelControls = m_period->inputControls();
    panelControls << ui->itemKindBox << ui->searchItemBox << ui->searchPartnerBox << ui->searchHandlerBox << ui->searchButton
                  << ui->searchAllButton << ui->cancelSearchButton << ui->detailsOption << ui->totalsOption;
    for (QAbstractButton *b : m_kinds->buttons())
        panelControls << b;
    for (QWidget *w : panelControls)
        szfindkeys->attach(w);

    // Enter moves through the entry fields in the order listed here.
    auto *chain = new EnterChain(this);
    chain->add({ui->itemBox, ui->partnerBox, ui->amountEdit, ui->dateDateEdit, ui->handlerBox, ui->memoEdit});
}

// Can throw Sql::Error. Both callers catch it.
void IncomePage::fillActivityLists()
{
    const QStringList entries = ActivityItems::entries();
    refillKeepingText(ui->itemBox, entries);
    refillKeepingText(ui->searchItemBox, entries);
    // The type box lists only the types that are in use.
    refillKeepingText(ui->itemKindBox, ActivityItems::typesInUse());
}

void IncomePage::incomeTabShown()
{
    // A list that cannot be read is said, and leaves the page as far as it got.
    try {
        // If a read throws, the lists after it in the try are skipped. The resets after the catch
        // still run.
        refillKeepingText(ui->partnerBox, PartnerNames::all(PartnerNames::Kind::Other));
        fillActivityLists();
        ui->handlerBox->clear();
        ui->handlerBox->addItems(UserNames::withSuperUser());
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
    }
    // Index -1 and then the name as edit text, so the current user shows as operator even if the
    // name isn't in the list.
    ui->handlerBox->setCurrentIndex(-1);
    ui->handlerBox->setEditText(m_window.currentUserName());
    // The operator can't be changed when the user's rights fix it.
    ui->handlerBox->setEnabled(!m_window.userRights().operatorFixed);
    ui->amountEdit->setText(QStringLiteral("0"));
    ui->dateDateEdit->setDate(Clock::get().today());
    ui->memoEdit->clear();
    // Edit is disabled too, by afterLoad inside showAllRecords.
    ui->deleteButton->setEnabled(false);
    showAllRecords();
    // The activity and partner text is cleared after the reload, leaving the placeholder prompt.
    ui->itemBox->setEditText(QString());
    ui->partnerBox->setEditText(QString());
    ui->searchPanel->hide();
    m_finalProfit->setUp();
}

// On a failed query, shows the error and returns false. m_shownStatement and the selected record
// are left as they were, and callers skip afterLoad.
bool IncomePage::loadEntries(const SqlCondition &statement)
{
    DataGrid *grid = ui->incomeGrid;
    try {
        grid->setQuery(statement.sql, statement.binds, QStringLiteral("ID"));
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
        return false;
    }
    // Kept so that editRecord can reload the same list, full or searched, after a change.
    m_shownStatement = statement;
    m_window.setSelectedRecordId(QString());
    return true;
}

void IncomePage::afterLoad()
{
    DataGrid *grid = ui->incomeGrid;
    // A totals list has two columns: a label, and a sum under "合计". Both widths are scaled to the
    // grid.
    if (m_showsTotals) {
        grid->setColumnWidth(0, ColumnLayout::scaledWidths(*grid, {350}).value(0));
        grid->setColumnWidth(1, ColumnLayout::scaledWidths(*grid, {200}).value(0));
        // Footers only appear when there are rows. An empty list shows no "合计".
        if (grid->rowCount() > 0) {
            grid->setFooterText(0, QStringLiteral("合计"));
            grid->setFooterSum(1);
        }
    } else {
        // The detail list hides its ID column, labels the footer in column 1, blanks column 2, and
        // sums the "金额" column wherever it lies.
        grid->hideColumns({QStringLiteral("ID")});
        ColumnLayout::setDefaultWidths(*grid, {150, 200, 200, 120, 120, 150});
        if (grid->rowCount() > 0) {
            grid->setFooterText(1, QStringLiteral("合计"));
            grid->setFooterText(2, QString());
            grid->setFooterSum(grid->columnOf(QStringLiteral("金额")));
        }
    }
    // loadEntries cleared the selected record, so both commands are disabled until a row is
    // clicked again.
    ui->editButton->setEnabled(false);
    ui->deleteButton->setEnabled(false);
    ui->searchPanel->hide();
}

void IncomePage::focusActivity()
{
    // The activity box only takes focus while the page is enabled.
    if (isEnabled())
        ui->itemBox->setFocus();
}

void IncomePage::showAllRecords()
{
    const UserRightFlags &rights = m_window.userRights();
    // With ownRecordsOnly the statement is limited to the current user's rows.
    if (!loadEntries(IncomeRecords::allEntries(rights.ownRecordsOnly, m_window.currentUserName())))
        return;
    m_showsTotals = false;
    // The detail option is checked so the panel matches the detail list now shown.
    ui->detailsOption->setChecked(true);
    afterLoad();
    focusActivity();
}

void IncomePage::openSearch()
{
    // An already open panel is left alone, keeping the criteria typed into it.
    if (!ui->searchPanel->isHidden())
        return;
    const UserRightFlags &rights = m_window.userRights();
    try {
        ui->searchHandlerBox->clear();
        ui->searchHandlerBox->addItems(UserNames::withSuperUser());
        ui->searchHandlerBox->setCurrentIndex(-1);
        if (rights.ownRecordsOnly)
            ui->searchHandlerBox->setEditText(m_window.currentUserName());
        // Partner choices come from the stored income records. Text already typed is kept.
        refillKeepingText(ui->searchPartnerBox, IncomeRecords::partnerChoices());
    } catch (const Sql::Error &e) {
        // A failed read shows a message, but the panel still opens.
        Messages::get().box(e.message(), QStringLiteral("提示"));
    }
    ui->searchHandlerBox->setEnabled(!rights.ownRecordsOnly);
    kindOptionClicked();
    ui->searchPanel->show();
    ui->searchButton->setFocus();
}

IncomeRecords::Kind IncomePage::kind() const
{
    // checkedId() is -1 when no button is checked; qBound maps it to 0 and keeps any id in range
    // 0..4.
    return static_cast<IncomeRecords::Kind>(qBound(0, m_kinds->checkedId(), 4));
}

void IncomePage::kindOptionClicked()
{
    const IncomeRecords::Kind k = kind();
    // The type box shows only for ActivityType, and the item box only for Activity. The
    // detail/totals choice shows only for the other three kinds.
    const bool type = k == IncomeRecords::Kind::ActivityType;
    const bool activity = k == IncomeRecords::Kind::Activity;
    ui->itemKindBox->setVisible(type);
    ui->itemKindLabel->setVisible(type);
    ui->searchItemBox->setVisible(activity);
    ui->searchItemLabel->setVisible(activity);
    ui->detailChoice->setVisible(!type && !activity);
}

void IncomePage::runSearch()
{
    // A period that fails its check stops the search; the list stays as it was.
    if (!m_period->check())
        return;
    const UserRightFlags &rights = m_window.userRights();
    IncomeRecords::Search search;
    search.period = m_period->values();
    search.partner = ui->searchPartnerBox->currentText();
    // The locked operator list shows the own name; the own-rows test applies anyway.
    search.operatorName = ui->searchHandlerBox->currentText();
    search.kind = kind();
    search.activity = ui->searchItemBox->currentText();
    search.activityType = ui->itemKindBox->currentText();
    search.totals = m_detail->checkedId() == 1;
    search.ownOnly = rights.ownRecordsOnly;
    search.currentUser = m_window.currentUserName();
    if (!loadEntries(IncomeRecords::searchStatement(search)))
        return;
    // Whether totals are shown follows the whole search, not only the totals option.
    m_showsTotals = IncomeRecords::showsTotals(search);
    afterLoad();
    // The totals column is titled from the period after afterLoad, so the layout is not reset over
    // the new title.
    if (m_showsTotals)
        ui->incomeGrid->setColumnTitle(1, IncomeRecords::totalsTitle(search.period));
    focusActivity();
}

void IncomePage::cancelSearch()
{
    // Closing the panel leaves the list as it is.
    ui->searchPanel->hide();
    focusActivity();
}

void installIncomePage(ShellActions &w)
{
    // The page is created once and placed in the Income slot.
    auto *page = new IncomePage(w);
    w.setPageContent(w.page(ShellPage::Income), page);
    w.onPageActivated(page, [page, &w](QWidget *shown) {
        // Each time the Income page is activated, incomeTabShown resets the form and reloads the
        // list.
        if (shown == w.page(ShellPage::Income))
            page->incomeTabShown();
    });
}
