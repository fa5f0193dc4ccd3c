/*
 * Builds the income and expense page on tab sheet 8. It has an entry form (activity, partner,
 * amount, date, operator, memo), a grid of entries and a hidden search panel. The search panel
 * holds a PeriodSelector, five kind buttons and a choice between detail and totals. Every grid
 * load goes through loadEntries, which runs a statement into the grid and keeps it; afterLoad then
 * lays out columns and footers according to m_showsTotals. The all-records button sets that flag
 * to false, while the search sets it from IncomeRecords::showsTotals. The main window's right
 * flags decide whether the operator can be changed and whether only the user's own rows are
 * listed.
 */
#include "IncomePage.h"
#include "ui_IncomePage.h"

#include "ActivityItems.h"
#include "Clock.h"
#include "ColumnLayout.h"
#include "EnterChain.h"
#include "FinalProfitPanel.h"
#include "Grid.h"
#include "GridExport.h"
#include "KeyDispatcher.h"
#include "Messages.h"
#include "NumericFilter.h"
#include "PartnerNames.h"
#include "PeriodSelector.h"
#include "Schema.h"
#include "Sql.h"
#include "TFrmHdlx.h"
#include "TFrm_shopmanage.h"
#include "TypedSearch.h"
#include "UserNames.h"
#include "ui_TFrm_shopmanage.h"

#include <QButtonGroup>
#include <QLineEdit>

namespace {

// Used only as placeholder text, so the activity box still starts with an empty value.
const QString kActivityPrompt = QStringLiteral("新增或选择活动名点右边放大镜");

// Signals are not blocked here, so clear and addItems fire the box's change signals. The index is
// reset to -1 before the old text is put back, so the text need not match any item.
void setItemsKeepingText(QComboBox *box, const QStringList &items)
{
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

// Gives the maximum length of the named column in the zjsz table. The name goes in as UTF-8
// because the column names are Chinese.
int limit(const char *column)
{
    return Schema::maxLength(QStringLiteral("zjsz"), QString::fromUtf8(column));
}

}

IncomePage::IncomePage(TFrm_shopmanage &window, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , ui(new Ui::IncomePage)
    , m_period(new PeriodSelector(PeriodSite::IncomeExpense, this))
    , m_finalProfit(new FinalProfitPanel(this))
    , m_kinds(new QButtonGroup(this))
    , m_detail(new QButtonGroup(this))
{
    ui->setupUi(this);
    // By default the item window runs modally, and its exec() result is returned.
    runItemWindow = [](TFrmHdlx &w) { return w.exec(); };
    ui->periodHost->addWidget(m_period);
    ui->pageLayout->addWidget(m_finalProfit);
    m_period->setObjectName(QStringLiteral("RB_SeltimeTypesz"));
    // Every kind but all time needs its value here.
    m_period->prompt()->setText(QStringLiteral("请选择(必填)"));
    // The search panel starts hidden; szfindbtnClick opens it only while it is hidden.
    ui->Panelsz->hide();

    const QList<QRadioButton *> kinds = {ui->RBSZZL0, ui->RBSZZL1, ui->RBSZZL2, ui->RBSZZL3, ui->RBSZZL4};
    // Button ids 0 to 4 follow this order, and kind() turns the checked id back into an
    // IncomeRecords::Kind.
    for (int i = 0; i < kinds.size(); ++i)
        m_kinds->addButton(kinds[i], i);
    m_detail->addButton(ui->RBmx0, 0);
    m_detail->addButton(ui->RBmx1, 1);
    // Sets which boxes and labels show for the starting kind. With no button checked, checkedId is
    // -1, which kind() clamps to 0.
    RBSZZLClick();

    // The prompt is shown, never stored: the field itself starts empty.
    ui->ComHdmc->lineEdit()->setPlaceholderText(kActivityPrompt);
    // The limits come from the zjsz columns 活动名称, 往来单位, 经手人 and 备注, so typed text cannot exceed
    // what the table stores.
    ui->ComHdmc->lineEdit()->setMaxLength(limit("活动名称"));
    ui->comwldw->lineEdit()->setMaxLength(limit("往来单位"));
    ui->szjsr->lineEdit()->setMaxLength(limit("经手人"));
    ui->szmm->setMaxLength(limit("备注"));
    NumericFilter::install(ui->SZje);
    ui->SZDate->setDate(Clock::get().today());
    // Delete and edit stay disabled until a grid row is clicked.
    ui->szdelbtn->setEnabled(false);
    ui->szeditbtn->setEnabled(false);

    // In the partner box, typed text searches names of the Other kind; the second function
    // supplies the full list.
    m_partnerSearch = new TypedSearch(
        ui->comwldw, [](const QString &text) { return PartnerNames::search(PartnerNames::Kind::Other, text); },
        [] { return PartnerNames::all(PartnerNames::Kind::Other); });
    m_partnerSearch->connectChange([](const QString &) {});
    // Typing in the activity box lists the items containing the text.
    auto *activitySearch = new TypedSearch(
        ui->ComHdmc,
        [](const QString &text) {
            // The match is a case-insensitive substring match, so typing "a" keeps every entry
            // that contains "a" or "A".
            return ActivityItems::entries().filter(text, Qt::CaseInsensitive);
        },
        [] { return ActivityItems::entries(); });
    activitySearch->connectChange([](const QString &) {});

    connect(ui->szADDbtn, &QPushButton::clicked, this, &IncomePage::szADDbtnClick);
    connect(ui->szdelbtn, &QPushButton::clicked, this, &IncomePage::szdelbtnClick);
    connect(ui->szeditbtn, &QPushButton::clicked, this, &IncomePage::szeditbtnClick);
    connect(ui->szallbtn, &QPushButton::clicked, this, &IncomePage::szallbtnClick);
    // The all-records button inside the search panel runs the same load as the one on the form.
    connect(ui->spSkinButton14, &QPushButton::clicked, this, &IncomePage::szallbtnClick);
    connect(ui->szfindbtn, &QPushButton::clicked, this, &IncomePage::szfindbtnClick);
    connect(ui->spSkinButton8, &QPushButton::clicked, this, &IncomePage::spSkinButton8Click);
    connect(ui->spSkinButton4, &QPushButton::clicked, this, &IncomePage::spSkinButton4Click);
    connect(ui->szprintbtn, &QPushButton::clicked, this, &IncomePage::szprintbtnClick);
    connect(ui->szexcelbtn, &QPushButton::clicked, this,
            [this] { exportGridToWorkbook(*ui->DBGridEh6, {QStringLiteral("经营收支清单")}); });
    connect(ui->spSkinSpeedButton3, &QPushButton::clicked, this, &IncomePage::spSkinSpeedButton3Click);
    connect(ui->BTADDWLDW, &QPushButton::clicked, this, &IncomePage::BTADDWLDWClick);
    // Triggers the main window's Menuwldw action, exactly as choosing it from the menu would.
    connect(ui->WLDWGL, &QPushButton::clicked, m_window.form().Menuwldw, &QAction::trigger);
    connect(m_kinds, &QButtonGroup::idClicked, this, [this] { RBSZZLClick(); });
    // Choosing detail or totals, or a period kind, moves focus to the panel's search button.
    connect(m_detail, &QButtonGroup::idClicked, this, [this] { ui->spSkinButton8->setFocus(); });
    connect(m_period, &PeriodSelector::kindChosen, this, [this] { ui->spSkinButton8->setFocus(); });
    // Only the row index is used; the row's value map is ignored.
    connect(ui->DBGridEh6, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { DBGridEh6CellClick(row); });

    wireKeys();
}

IncomePage::~IncomePage()
{
    delete ui;
}

// Sets up three key sets. F2 to F8 click the form's buttons from the entry fields, the grid and
// the buttons. F5, F6 and Esc act on the search panel from any of its controls. Enter moves
// through the six entry fields in order.
void IncomePage::wireKeys()
{
    auto *szkeys = new FunctionKeyDispatcher(this);
    szkeys->bind(Qt::Key_F2, ui->szADDbtn);
    szkeys->bind(Qt::Key_F3, ui->szdelbtn);
    szkeys->bind(Qt::Key_F4, ui->szeditbtn);
    szkeys->bind(Qt::Key_F5, ui->szallbtn);
    szkeys->bind(Qt::Key_F6, ui->szfindbtn);
    szkeys->bind(Qt::Key_F7, ui->szexcelbtn);
    szkeys->bind(Qt::Key_F8, ui->szprintbtn);
    szkeys->attach({ui->ComHdmc, ui->comwldw, ui->SZje, ui->SZDate, ui->szjsr, ui->szmm, ui->DBGridEh6,
                    ui->szADDbtn, ui->szdelbtn, ui->szeditbtn, ui->szallbtn, ui->szfindbtn, ui->szexcelbtn,
                    ui->szprintbtn});

    // The panel's keys work from every control in it.
    auto *szfindkeys = new FunctionKeyDispatcher(this);
    szfindkeys->bind(Qt::Key_F5, ui->spSkinButton14);
    szfindkeys->bind(Qt::Key_F6, ui->spSkinButton8);
    szfindkeys->bind(Qt::Key_Escape, ui->spSkinButton4);
    QList<QWidget *> panelControls = m_period->inputControls();
    panelControls << ui->Comhdlb << ui->Comcxhdmc << ui->Comwldw1 << ui->Comjsr1 << ui->spSkinButton8
                  << ui->spSkinButton14 << ui->spSkinButton4 << ui->RBmx0 << ui->RBmx1;
    // The kind buttons join the panel's controls, so the panel keys also work while one of them
    // has focus.
    for (QAbstractButton *b : m_kinds->buttons())
        panelControls << b;
    for (QWidget *w : panelControls)
        szfindkeys->attach(w);

    auto *chain = new EnterChain(this);
    chain->add({ui->ComHdmc, ui->comwldw, ui->SZje, ui->SZDate, ui->szjsr, ui->szmm});
}

// Both activity boxes get the same entries. The type box gets only the types in use.
void IncomePage::fillActivityLists()
{
    const QStringList entries = ActivityItems::entries();
    setItemsKeepingText(ui->ComHdmc, entries);
    setItemsKeepingText(ui->Comcxhdmc, entries);
    setItemsKeepingText(ui->Comhdlb, ActivityItems::typesInUse());
}

// Runs each time tab sheet 8 is activated. If a list load throws, the lists after it keep their
// old items and no message appears. The form reset below still runs.
void IncomePage::spSkinTabSheet8Show()
{
    // A list that cannot be read leaves the page as far as it got.
    try {
        setItemsKeepingText(ui->comwldw, PartnerNames::all(PartnerNames::Kind::Other));
        fillActivityLists();
        ui->szjsr->clear();
        ui->szjsr->addItems(UserNames::withSuperUser());
    } catch (const Sql::Error &) {
    }
    // The operator box starts with no item picked and holds the current user's name. With
    // ggyhright set, the box is disabled, so entries are filed under that name.
    ui->szjsr->setCurrentIndex(-1);
    ui->szjsr->setEditText(m_window.currentUserName());
    ui->szjsr->setEnabled(!m_window.userRights().ggyhright);
    ui->SZje->setText(QStringLiteral("0"));
    ui->SZDate->setDate(Clock::get().today());
    ui->szmm->clear();
    ui->szdelbtn->setEnabled(false);
    // Reloads all entries before the activity and partner texts are emptied, so the page always
    // opens on the full list.
    szallbtnClick();
    ui->ComHdmc->setEditText(QString());
    ui->comwldw->setEditText(QString());
    ui->Panelsz->hide();
    m_finalProfit->setUp();
}

// Loads the statement into the grid, keyed on ID. On Sql::Error it shows the message and returns
// false, leaving m_shownStatement and the selection as they were. On success it stores the
// statement and clears the main window's selected record id, because the rows have changed.
bool IncomePage::loadEntries(const SqlCondition &statement)
{
    DataGrid *grid = ui->DBGridEh6;
    try {
        grid->setQuery(statement.sql, statement.binds, QStringLiteral("ID"));
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
        return false;
    }
    m_shownStatement = statement;
    m_window.setSelectedRecordId(QString());
    return true;
}

// The totals layout has two columns, widths 350 and 200 scaled to the grid, with 合计 under the
// first and the sum of the second. The detail layout hides ID, sets six default widths and sums
// the 金额 column, with 合计 under column 1. Footers are set only when there are rows.
void IncomePage::afterLoad()
{
    DataGrid *grid = ui->DBGridEh6;
    if (m_showsTotals) {
        grid->setColumnWidth(0, ColumnLayout::scaledWidths(*grid, {350}).value(0));
        grid->setColumnWidth(1, ColumnLayout::scaledWidths(*grid, {200}).value(0));
        if (grid->rowCount() > 0) {
            grid->setFooterText(0, QStringLiteral("合计"));
            grid->setFooterSum(1);
        }
    } else {
        grid->hideColumns({QStringLiteral("ID")});
        ColumnLayout::setDefaultWidths(*grid, {150, 200, 200, 120, 120, 150});
        if (grid->rowCount() > 0) {
            grid->setFooterText(1, QStringLiteral("合计"));
            grid->setFooterText(2, QString());
            grid->setFooterSum(grid->columnOf(QStringLiteral("金额")));
        }
    }
    // After any load no row is picked, so edit and delete go off and the search panel closes.
    ui->szeditbtn->setEnabled(false);
    ui->szdelbtn->setEnabled(false);
    ui->Panelsz->hide();
}

void IncomePage::focusActivity()
{
    // Skipped while the page is disabled.
    if (isEnabled())
        ui->ComHdmc->setFocus();
}

void IncomePage::szallbtnClick()
{
    const UserRightFlags &rights = m_window.userRights();
    // With Nockqtyhright set, only the current user's rows are listed. If the load fails, the
    // flag, the detail button and the layout stay as they were.
    if (!loadEntries(IncomeRecords::allEntries(rights.Nockqtyhright, m_window.currentUserName())))
        return;
    m_showsTotals = false;
    ui->RBmx0->setChecked(true);
    afterLoad();
    focusActivity();
}

void IncomePage::szfindbtnClick()
{
    // Does nothing while the panel is already open, so a second press does not reset its lists.
    if (!ui->Panelsz->isHidden())
        return;
    const UserRightFlags &rights = m_window.userRights();
    try {
        ui->Comjsr1->clear();
        ui->Comjsr1->addItems(UserNames::withSuperUser());
        ui->Comjsr1->setCurrentIndex(-1);
        if (rights.Nockqtyhright)
            ui->Comjsr1->setEditText(m_window.currentUserName());
        // An Sql::Error from the operator or partner list is shown, but the panel still opens with
        // whatever loaded.
        setItemsKeepingText(ui->Comwldw1, IncomeRecords::partnerChoices());
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
    }
    // With Nockqtyhright set, the operator box is locked to the own name.
    ui->Comjsr1->setEnabled(!rights.Nockqtyhright);
    RBSZZLClick();
    ui->Panelsz->show();
    ui->spSkinButton8->setFocus();
}

IncomeRecords::Kind IncomePage::kind() const
{
    // checkedId is -1 when no button is checked, and qBound maps that to 0. For example, id 3
    // gives the Kind whose value is 3, and anything above 4 gives 4.
    return static_cast<IncomeRecords::Kind>(qBound(0, m_kinds->checkedId(), 4));
}

// The ActivityType kind shows the type box and its label, and the Activity kind shows the activity
// name box and its label. Every other kind shows the detail or totals choice RBmx instead.
void IncomePage::RBSZZLClick()
{
    const IncomeRecords::Kind k = kind();
    const bool type = k == IncomeRecords::Kind::ActivityType;
    const bool activity = k == IncomeRecords::Kind::Activity;
    ui->Comhdlb->setVisible(type);
    ui->spSkinLabel8->setVisible(type);
    ui->Comcxhdmc->setVisible(activity);
    ui->spSkinLabel7->setVisible(activity);
    ui->RBmx->setVisible(!type && !activity);
}

void IncomePage::spSkinButton8Click()
{
    // Stops when the PeriodSelector's check fails, such as a period kind whose value is missing.
    if (!m_period->check())
        return;
    const UserRightFlags &rights = m_window.userRights();
    IncomeRecords::Search search;
    search.period = m_period->values();
    search.partner = ui->Comwldw1->currentText();
    // The locked operator list shows the own name; the own-rows test applies anyway.
    search.operatorName = ui->Comjsr1->currentText();
    search.kind = kind();
    search.activity = ui->Comcxhdmc->currentText();
    search.activityType = ui->Comhdlb->currentText();
    // Totals are asked for when the detail group's id is 1, which is the RBmx1 button.
    search.totals = m_detail->checkedId() == 1;
    search.ownOnly = rights.Nockqtyhright;
    search.currentUser = m_window.currentUserName();
    if (!loadEntries(IncomeRecords::searchStatement(search)))
        return;
    // m_showsTotals is updated only after a successful load, so afterLoad lays out the grid for
    // the rows it now holds.
    m_showsTotals = IncomeRecords::showsTotals(search);
    afterLoad();
    if (m_showsTotals)
        ui->DBGridEh6->setColumnTitle(1, IncomeRecords::totalsTitle(search.period));
    focusActivity();
}

// Closes the search panel without searching; the grid keeps its rows.
void IncomePage::spSkinButton4Click()
{
    ui->Panelsz->hide();
    focusActivity();
}

// Creates the page, puts it into tab sheet 8 and refreshes it whenever that sheet is activated.
// The connection's context is the page, so it ends when the page is destroyed.
void installIncomePage(TFrm_shopmanage &w)
{
    Ui::TFrm_shopmanage &f = w.form();
    auto *page = new IncomePage(w);
    w.setPageContent(f.spSkinTabSheet8, page);
    QObject::connect(&w, &TFrm_shopmanage::pageActivated, page, [page, &f](QWidget *shown) {
        if (shown == f.spSkinTabSheet8)
            page->spSkinTabSheet8Show();
    });
}
