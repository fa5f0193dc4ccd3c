/*
 * Drives one tab that serves both as a stock view and as a product profit view, the choice made by
 * openView and kept in StockView. A hidden StockQueryPanel collects filters; ButXstjFindClick
 * builds a valuation query from it, fills the grid through a sort alias, sets columns and footers,
 * and keeps the statement and captions for printing. Alarm on/off, the alarm quantity and the
 * sales-cost choice are stored in the window's settings file, and a cell-style callback paints
 * alarm fields red. One key dispatcher serves the page and one the query panel.
 */
#include "StockProfitPage.h"
#include "ui_StockProfitPage.h"
#include "ui_StockQueryPanel.h"

#include "ControlEvents.h"
#include "ControlFieldExit.h"
#include "Grid.h"
#include "GridExport.h"
#include "GridSortAlias.h"
#include "GridSqlSource.h"
#include "KeyDispatcher.h"
#include "Messages.h"
#include "NumericFilter.h"
#include "PeriodSelector.h"
#include "PrintCommands.h"
#include "Sql.h"
#include "StockAlarm.h"
#include "StockProfitColumns.h"
#include "StockQueryPanel.h"
#include "StockValuationQuery.h"
#include "TFrm_shopmanage.h"
#include "ui_TFrm_shopmanage.h"

#include <QAction>
#include <QScopeGuard>
#include <QTableView>

StockProfitPage::StockProfitPage(TFrm_shopmanage &window, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::StockProfitPage)
    , m_window(window)
    , m_panel(new StockQueryPanel(this))
    , m_keys(new FunctionKeyDispatcher(this))
    , m_findKeys(new FunctionKeyDispatcher(this))
{
    // The query panel sits in panelHost but stays hidden until BtnFindXSTJClick opens it.
    ui->setupUi(this);
    ui->panelHost->addWidget(m_panel);
    m_panel->hide();
    NumericFilter::install(ui->EDKCSL);
    // Multi-select lets printListReport print just the selected rows.
    ui->DBGridEh3->setMultiSelect(true);

    Ui::StockQueryPanel &p = m_panel->form();
    Ui::TFrm_shopmanage &f = m_window.form();
    connect(ui->BtnFindXSTJ, &QPushButton::clicked, this, &StockProfitPage::BtnFindXSTJClick);
    connect(ui->SBKCALL, &QPushButton::clicked, this, &StockProfitPage::SBKCALLClick);
    connect(ui->sbqbspbytj, &QPushButton::clicked, this, &StockProfitPage::sbqbspbytjClick);
    connect(ui->spSkinButton9, &QPushButton::clicked, this, &StockProfitPage::printListReport);
    connect(ui->spSkinButton10, &QPushButton::clicked, this, [this] {
        exportGridToWorkbook(*grid(), {ui->spSkinGroupBox19->title(), periodCaption()});
    });
    connect(ui->BTKCSPLR, &QPushButton::clicked, this, &StockProfitPage::SBKCLRClick);
    // These three buttons trigger the main window's menu actions rather than page methods.
    connect(ui->btKHLR, &QPushButton::clicked, f.MenuKHLR, &QAction::trigger);
    connect(ui->btspyglr, &QPushButton::clicked, f.MenuYGLR, &QAction::trigger);
    connect(ui->btspygTC, &QPushButton::clicked, f.MenuYGTC, &QAction::trigger);
    connect(ui->Rbkcbj, &QCheckBox::clicked, this, &StockProfitPage::RbkcbjClick);
    connect(ui->RBXSCB, &QCheckBox::clicked, this, &StockProfitPage::RBXSCBClick);
    connect(ui->EDKCSL, &QLineEdit::textChanged, this, &StockProfitPage::EDKCSLChange);
    connect(FieldExitWatcher::of(ui->EDKCSL), &FieldExitWatcher::exited, this, &StockProfitPage::EDKCSLExit);
    connect(p.ButXstjFind, &QPushButton::clicked, this, &StockProfitPage::ButXstjFindClick);
    connect(p.SBKCLRALL, &QPushButton::clicked, this, &StockProfitPage::SBKCALLClick);
    connect(p.SBbykc, &QPushButton::clicked, this, &StockProfitPage::sbqbspbytjClick);
    connect(p.spSkinButton11, &QPushButton::clicked, this, &StockProfitPage::spSkinButton11Click);

    // A cell is red only with the alarm check on, in one of the alarm fields, and when
    // StockAlarm::isRed judges the row's current stock against m_alarmQuantity; every other cell
    // gets the default style.
    ui->DBGridEh3->setCellStyle([this](int row, const QString &field) {
        GridCellStyle style;
        if (ui->Rbkcbj->isChecked() && StockAlarm::alarmFields().contains(field)
            && StockAlarm::isRed(m_alarmQuantity, ui->DBGridEh3->value(row, QStringLiteral("当前库存数"))))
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
    return ui->DBGridEh3;
}

void StockProfitPage::bindKeys()
{
    Ui::TFrm_shopmanage &f = m_window.form();
    // F2 to F4 lead to the other profit pages, from the profit view only.
    m_keys->bind(Qt::Key_F2, [this] {
        // StockView is read when the key is pressed, so the keys follow the current view.
        if (!StockView)
            SBKCLRClick();
    });
    m_keys->bind(Qt::Key_F3, [this, &f] {
        if (!StockView)
            f.MenuKHLR->trigger();
    });
    m_keys->bind(Qt::Key_F4, [this, &f] {
        if (!StockView)
            f.MenuYGLR->trigger();
    });
    m_keys->bind(Qt::Key_F5, ui->BtnFindXSTJ);
    m_keys->bind(Qt::Key_F6, ui->SBKCALL);
    m_keys->bind(Qt::Key_F7, ui->sbqbspbytj);
    m_keys->bind(Qt::Key_F8, ui->spSkinButton10);
    m_keys->bind(Qt::Key_F9, ui->spSkinButton9);
    m_keys->bind(Qt::Key_F10, ui->btspygTC);
    m_keys->attach({ui->BtnFindXSTJ, ui->SBKCALL, ui->sbqbspbytj, ui->spSkinButton10, ui->spSkinButton9, ui->Rbkcbj,
                    ui->EDKCSL, ui->btKHLR, ui->BTKCSPLR, ui->btspyglr, ui->btspygTC});

    Ui::StockQueryPanel &p = m_panel->form();
    m_findKeys->bind(Qt::Key_F5, p.ButXstjFind);
    m_findKeys->bind(Qt::Key_F6, p.SBKCLRALL);
    m_findKeys->bind(Qt::Key_F7, p.SBbykc);
    m_findKeys->bind(Qt::Key_Escape, p.spSkinButton11);
    m_findKeys->attach({p.Com_productClassXSTJ, p.Com_productXSTJ, p.Com_modelXSTJ, p.Com_numberXSTJ, p.Com_kh2,
                        p.Com_chr2, p.ButXstjFind, p.SBbykc, p.SBKCLRALL});
    // The period selector's own inputs are attached too, so the panel keys work from them.
    for (QWidget *control : m_panel->period()->inputControls())
        m_findKeys->attach(control);
}

void StockProfitPage::SBKCCKClick()
{
    // The stock view needs kcright; the profit view (SBKCLRClick) needs splrright.
    if (permitCommand(m_window.userRights().kcright))
        openView(true);
}

void StockProfitPage::SBKCLRClick()
{
    if (permitCommand(m_window.userRights().splrright))
        openView(false);
}

void StockProfitPage::openView(bool stock)
{
    // StockView is set before the refresh, so columns, printing and the F2 to F4 keys follow the
    // new view.
    StockView = stock;
    // The launchers to other profit pages and the sales-cost check exist only in the profit view.
    for (QWidget *launcher : {ui->btKHLR, ui->BTKCSPLR, ui->btspyglr, ui->btspygTC})
        launcher->setVisible(!stock);
    m_window.setPurchaseMode(0);
    m_window.setSalesMode(0);
    ui->spSkinGroupBox19->setTitle(stock ? QStringLiteral("库存查看") : QStringLiteral("商品利润"));
    ui->RBXSCB->setVisible(!stock);
    m_window.activatePage(m_window.form().spSkinTabSheet3);
    // Filters are cleared, then this month's list of all products is loaded at once.
    m_panel->clearFilters();
    sbqbspbytjClick();
}

void StockProfitPage::BtnFindXSTJClick()
{
    // A click while the panel is already open does nothing.
    if (m_panel->isVisible())
        return;
    try {
        // A failure to fill the panel lists is reported, but the panel still opens.
        m_panel->fillLists();
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message(), QStringLiteral("提示"));
    }
    m_panel->show();
    m_panel->form().ButXstjFind->setFocus();
}

void StockProfitPage::allProductsRun(int kind)
{
    // AllProductsFlag is 1 only during this search, so ButXstjFindClick requests all products and
    // leaves PersonCaption empty; it is back to 0 afterwards.
    AllProductsFlag = 1;
    m_panel->period()->setKind(PeriodKind(kind));
    ButXstjFindClick();
    AllProductsFlag = 0;
}

void StockProfitPage::SBKCALLClick()
{
    allProductsRun(int(PeriodKind::Year));
}

void StockProfitPage::sbqbspbytjClick()
{
    allProductsRun(int(PeriodKind::Month));
}

void StockProfitPage::ButXstjFindClick()
{
    PeriodSelector *period = m_panel->period();
    // A failing period check stops the search with the grid untouched.
    if (!period->check())
        return;
    const bool all = AllProductsFlag == 1;
    const SqlCondition statement = StockValuationQuery::build(m_panel->request(all));
    DataGrid *g = ui->DBGridEh3;
    try {
        // The alias hash maps the 利润率 column to StockValuationQuery::kRateNumberField for the
        // grid's sorting.
        g->setSource(std::make_unique<GridSortAlias>(
            std::make_unique<GridSqlSource>(statement.sql, statement.binds),
            QHash<QString, QString>{{QStringLiteral("利润率"), StockValuationQuery::kRateNumberField}}));
    } catch (const Sql::Error &e) {
        // On a query error the earlier statement and captions stay, so printing still uses the
        // last successful list.
        Messages::get().box(e.message(), QStringLiteral("提示"));
        return;
    }
    m_shownStatement = statement;
    PeriodKindCaption = period->kindCaption();
    PersonCaption = all ? QString() : m_panel->personCaption();
    PeriodCaption = period->caption();
    // The alarm quantity is reread from the settings on every successful search.
    m_alarmQuantity = StockAlarm::quantity(m_window.settingsFile());

    StockProfitColumns::apply(*g, PeriodCaption, PersonCaption);
    // Footers are applied only when the result has rows.
    if (g->rowCount() > 0)
        StockProfitColumns::applyFooters(*g);
    StockProfitColumns::applyView(*g, StockView, ui->RBXSCB->isChecked());

    m_panel->hide();
    ui->BtnFindXSTJ->setFocus();

    // The stored settings into their controls, each with its click handler,
    // so every run re-applies the alarm panel and the sales-cost columns. An
    // unreadable stored quantity is shown as the 1 it counts as.
    SettingsFile &settings = m_window.settingsFile();
    setCheckedAndClick(ui->Rbkcbj, StockAlarm::alarmOn(settings));
    ui->EDKCSL->setText(StockAlarm::shownQuantityText(settings));
    setCheckedAndClick(ui->RBXSCB, StockAlarm::salesCostShown(settings));
}

void StockProfitPage::spSkinButton11Click()
{
    m_panel->hide();
    ui->DBGridEh3->view()->setFocus();
}

void StockProfitPage::RbkcbjClick()
{
    // The quantity panel is enabled only while the alarm is on; the choice is stored at once and
    // the grid repainted so the cell-style callback recolours it.
    ui->plkcbj->setEnabled(ui->Rbkcbj->isChecked());
    StockAlarm::storeAlarmOn(m_window.settingsFile(), ui->Rbkcbj->isChecked());
    repaintGrid();
}

void StockProfitPage::EDKCSLChange()
{
    // Only a Stored entry updates m_alarmQuantity, and a repaint is needed only while the alarm is
    // on.
    switch (StockAlarm::storeQuantity(m_window.settingsFile(), ui->EDKCSL->text())) {
    case StockAlarm::Entry::Empty:
        return;
    case StockAlarm::Entry::Invalid:
        Messages::get().box(StockAlarm::kInvalidMessage, QStringLiteral("提示"));
        return;
    case StockAlarm::Entry::Stored:
        m_alarmQuantity = StockAlarm::quantity(m_window.settingsFile());
        if (ui->Rbkcbj->isChecked())
            repaintGrid();
        return;
    }
}

void StockProfitPage::EDKCSLExit()
{
    // An empty box is refilled with 1; setText fires textChanged, so EDKCSLChange stores that 1.
    if (ui->EDKCSL->text().isEmpty())
        ui->EDKCSL->setText(QStringLiteral("1"));
}

void StockProfitPage::RBXSCBClick()
{
    StockAlarm::storeSalesCostShown(m_window.settingsFile(), ui->RBXSCB->isChecked());
    // In the stock view the choice is stored but the columns are left as they are.
    if (!StockView)
        StockProfitColumns::applyView(*ui->DBGridEh3, false, ui->RBXSCB->isChecked());
}

void StockProfitPage::printListReport()
{
    // Whatever happens, the page shows this month's list of all products again.
    const auto refresh = qScopeGuard([this] { sbqbspbytjClick(); });
    const DataGrid &g = *ui->DBGridEh3;
    // With no selection every grid row is printed; each row goes out as its code and spec, e.g.
    // two selected rows give two code/spec pairs alongside the stored statement.
    QList<int> printed = g.selectedRows();
    if (printed.isEmpty())
        for (int row = 0; row < g.rowCount(); ++row)
            printed << row;
    PrintCommands::StockRows rows;
    rows.list = m_shownStatement;
    for (int row : std::as_const(printed))
        rows.products.append({g.value(row, QStringLiteral("商品编码")).toString(),
                              g.value(row, QStringLiteral("商品规格")).toString()});
    rows.stockView = StockView;
    rows.withSalesCost = ui->RBXSCB->isChecked();
    // The captions come from the last successful search, not from the panel's current fields.
    rows.periodCaption = PeriodCaption;
    rows.personCaption = PersonCaption;
    PrintCommands::printStockReport(rows, m_window.currentUserName());
}

void StockProfitPage::repaintGrid()
{
    // A viewport repaint suffices: the cell-style callback reads the check and m_alarmQuantity
    // while painting.
    ui->DBGridEh3->view()->viewport()->update();
}

void installStockProfitPage(TFrm_shopmanage &w)
{
    Ui::TFrm_shopmanage &f = w.form();
    auto *page = new StockProfitPage(w);
    w.setPageContent(f.spSkinTabSheet3, page);
    // N17 opens the stock view and N19 the profit view, each behind its own right check.
    QObject::connect(f.N17, &QAction::triggered, page, &StockProfitPage::SBKCCKClick);
    QObject::connect(f.N19, &QAction::triggered, page, &StockProfitPage::SBKCLRClick);
}
