/*
 * Runs the purchase entry page of the main window, which serves both purchases and purchase
 * returns. The main window holds the mode: purchaseMode 1 means purchase and 2 means return.
 * MenuItem1Click, MenuItem2Click and the tab-show handler switch the mode and the captions, then
 * call cgsheetinit. cgsheetinit clears the form, reloads the combo lists and shows the default
 * record range. Every list load passes through showList, which adds the mode and the rights
 * restrictions and clears the selected record. A row click copies the row into the form, sets the
 * main window's selected record id and enables edit and delete until the next load.
 */
#include "PurchasePage.h"
#include "ui_PurchasePage.h"

#include "ComboClick.h"
#include "ComboItems.h"
#include "ControlFieldExit.h"
#include "Clock.h"
#include "ColumnLayout.h"
#include "EnterChain.h"
#include "KeyDispatcher.h"
#include "Messages.h"
#include "NumberText.h"
#include "NumericFilter.h"
#include "PartnerNames.h"
#include "PartnerQuickAdd.h"
#include "ExcelImportLauncher.h"
#include "GridExport.h"
#include "ProductTargets.h"
#include "TFrmHK.h"
#include "TFrmJMCSSZ.h"
#include "TFrmQkhk.h"
#include "TJH_findcode.h"
#include "ProductLists.h"
#include "MovementEntryRules.h"
#include "MovementPrinting.h"
#include "MovementQueryPanel.h"
#include "MovementRecords.h"
#include "PeriodSelector.h"
#include "RecordRange.h"
#include "ReturnOffset.h"
#include "Sql.h"
#include "TFrm_shopmanage.h"
#include "TypedSearch.h"
#include "UserRights.h"
#include "ui_TFrm_shopmanage.h"

#include <QActionGroup>
#include <QMenu>
#include <QMouseEvent>
#include <QSqlQuery>

namespace {
// SBCgjhClick compares the group box title with this caption to tell whether the return screen was
// showing.
const QString kReturnCaption = QStringLiteral("采购退货");
const QString kPurchaseCaption = QStringLiteral("采购进货");
// A fixed hint entry in the code combo, added only once.
const QString kCodeHint = QStringLiteral("直接输入已登记的商品编码");

QStringList operatorNames()
{
    // A fixed first entry comes before the user names from userinfo, which are listed in rowid
    // order.
    QStringList names{QStringLiteral("超级用户")};
    QSqlQuery q = Sql::run(QStringLiteral("SELECT userName FROM userinfo ORDER BY rowid"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}
}

PurchasePage::PurchasePage(TFrm_shopmanage &main, QWidget *parent)
    : QWidget(parent)
    , m_main(main)
    , ui(new Ui::PurchasePage)
{
    ui->setupUi(this);
    // The price, quantity, total and paid boxes accept only numeric input.
    for (QLineEdit *e : {ui->Edit_productmoney, ui->Edit_productcount, ui->Edit_sum, ui->Edit_sumYF})
        NumericFilter::install(e);
    ui->Edit_sum->setMaxLength(20);
    ui->Edit_Date->setDate(Clock::get().today());
    for (QComboBox *box : {ui->Com_productClass, ui->Com_product, ui->Com_model, ui->Com_number})
        box->lineEdit()->setMaxLength(30);
    ui->Com_Ghs->lineEdit()->setMaxLength(20);
    ui->memo_rk->setMaxLength(50);
    ui->DBGridEh1->setMultiSelect(true);

    // Record ranges: the check mark shows the default range.
    POPCGJL = new QMenu(this);
    auto *rangeGroup = new QActionGroup(this);
    const QStringList rangeNames = {QStringLiteral("全部记录"), QStringLiteral("今日记录"), QStringLiteral("本月记录"),
                                    QStringLiteral("本年记录"), QStringLiteral("上月记录"), QStringLiteral("去年记录")};
    // Object names are matched to rangeNames by position. Index i is the range number passed to
    // showRange, so both lists must keep this order.
    const QStringList rangeObjects = {"qbcgjl", "jrcgjl", "bycgjl", "bncgjk", "sycgjl", "qncgjl"};
    for (int i = 0; i < rangeNames.size(); ++i) {
        QAction *a = POPCGJL->addAction(rangeNames.at(i));
        a->setObjectName(rangeObjects.at(i));
        a->setCheckable(true);
        rangeGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { showRange(i); });
        m_rangeItems << a;
    }
    // The check mark only moves through the default-range setting.
    rangeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    // These handlers are connected after the showRange ones, so they run second. Each puts the
    // check mark back on the stored default, so choosing a range shows its records without moving
    // the mark.
    for (QAction *a : m_rangeItems)
        connect(a, &QAction::triggered, this, [this] {
            const int stored = RecordRange::sanitize(m_main.settingsFile().readInt(QStringLiteral("Sys"), QStringLiteral("CGJHJL"), 0));
            m_rangeItems.at(stored)->setChecked(true);
        });
    // The seventh item sets the default range; it never takes the check mark.
    POPCGJL->addSeparator();
    QAction *cgmrfw = POPCGJL->addAction(QStringLiteral("设置采购界面默认显示记录范围"));
    cgmrfw->setObjectName(QStringLiteral("cgmrfw"));
    connect(cgmrfw, &QAction::triggered, this, &PurchasePage::cgmrfwClick);
    ui->But_findall1->setMenu(POPCGJL);

    Panel_find1 = new MovementQueryPanel(MovementListQuery::Side::Purchases, this);
    // The query panel goes into the page layout just above the list's group box.
    ui->pageLayout->insertWidget(ui->pageLayout->indexOf(ui->GPCG), Panel_find1);
    connect(ui->Button_find, &QPushButton::clicked, this, &PurchasePage::Button_findClick);
    connect(Panel_find1, &MovementQueryPanel::searchRequested, this, &PurchasePage::But_find1Click);
    connect(Panel_find1, &MovementQueryPanel::allRequested, this, [this] { showRange(0); });
    connect(Panel_find1, &MovementQueryPanel::cancelled, this, [this] { ui->DBGridEh1->setFocus(); });
    // The new flag is only stored here; it takes effect on the next load through showList.
    connect(Panel_find1, &MovementQueryPanel::withReturnsChanged, this, [this](bool on) { m_withReturns = on; });

    connect(ui->But_findall1, &QToolButton::clicked, this, [this] { showRange(0); });
    connect(ui->Button_in, &QPushButton::clicked, this, &PurchasePage::Button_inClick);
    connect(ui->BtnEditRK, &QPushButton::clicked, this, &PurchasePage::BtnEditRKClick);
    connect(ui->Button_del, &QPushButton::clicked, this, &PurchasePage::Button_delClick);
    connect(ui->btnsavecgcolumn, &QPushButton::clicked, this, &PurchasePage::btnsavecgcolumnClick);
    // The buttons run their command; their arrows open the menus.
    connect(ui->btncghk, &QToolButton::clicked, this, &PurchasePage::btncghkClick);
    auto *repayMenu = new QMenu(this);
    QAction *repay = repayMenu->addAction(QStringLiteral("还供货商款"));
    repay->setObjectName(QStringLiteral("MenuItem10"));
    connect(repay, &QAction::triggered, this, &PurchasePage::btncghkClick);
    QAction *debts = repayMenu->addAction(QStringLiteral("供货商欠款还款统计"));
    debts->setObjectName(QStringLiteral("MGHSQK"));
    connect(debts, &QAction::triggered, this, &PurchasePage::MGHSQKClick);
    ui->btncghk->setMenu(repayMenu);
    auto *excelMenu = new QMenu(this);
    QAction *import = excelMenu->addAction(QStringLiteral("导入EXCEL"));
    import->setObjectName(QStringLiteral("MenuDREXECEL"));
    // The menu item and the plain button click share this import, which reloads all records only
    // when it reports success.
    auto importWorkbook = [this] {
        if (MenuDREXECELClick(m_main))
            showRange(0);
    };
    connect(import, &QAction::triggered, this, importWorkbook);
    connect(excelMenu->addAction(QStringLiteral("导出EXCEL")), &QAction::triggered, this,
            [this] { exportGridToWorkbook(*ui->DBGridEh1, {m_shown.caption}); });
    ui->Btn_ExcelRK->setMenu(excelMenu);
    connect(ui->Btn_ExcelRK, &QToolButton::clicked, this, importWorkbook);
    connect(ui->spSkinSpeedButton1, &QPushButton::clicked, this, [this] {
        showPurchaseLookup(this, std::make_unique<PurchaseBoxes>(ui->Com_productClass, ui->Com_product, ui->Com_model,
                                                                 ui->Com_number));
    });
    connect(ui->spSkinButton15, &QPushButton::clicked, this, &PurchasePage::spSkinButton15Click);
    // The printer shares the grid and m_shown with the page, and it is handed cgsheetinit as its
    // callback.
    m_printing = new MovementPrinting(m_main, *ui->DBGridEh1, m_shown, [this] { cgsheetinit(); }, this);
    ui->printButton->setMenu(m_printing->menu());
    connect(ui->printButton, &QToolButton::clicked, m_printing, &MovementPrinting::printListReport);
    connect(ui->designReportButton, &QPushButton::clicked, m_printing, &MovementPrinting::openReportDesigner);
    // This triggers the main menu's supplier action, which PeoplePages connects to open the
    // partners page on suppliers.
    connect(ui->BTGHSGL, &QPushButton::clicked, this, [this] { m_main.form().MenuItem6->trigger(); });
    connect(ui->DBGridEh1, &DataGrid::rowClicked, this, [this](int row) { DBGridEh1CellClick(row); });

    connect(ui->Edit_productmoney, &QLineEdit::textChanged, this, &PurchasePage::Edit_productmoneyChange);
    connect(ui->Edit_productcount, &QLineEdit::textChanged, this, &PurchasePage::Edit_productcountChange);
    // The flag is true when leaving the price box or entering the total box, and false when
    // leaving the quantity box.
    connect(FieldExitWatcher::of(ui->Edit_productmoney), &FieldExitWatcher::exited, this, [this] { amountExit(true); });
    connect(FieldExitWatcher::of(ui->Edit_productcount), &FieldExitWatcher::exited, this, [this] { amountExit(false); });
    connect(FieldExitWatcher::of(ui->Edit_sum), &FieldExitWatcher::entered, this, [this] { amountExit(true); });
    connect(ui->Edit_sum, &QLineEdit::textChanged, this, &PurchasePage::Edit_sumChange);
    connect(ui->Edit_sumYF, &QLineEdit::textChanged, this, &PurchasePage::Edit_sumChange);
    // cgqkje gets no click signal of its own; eventFilter turns a mouse release on it into
    // cgqkjeClick.
    ui->cgqkje->installEventFilter(this);

    m_classSearch = new TypedSearch(ui->Com_productClass, &ProductLists::searchClasses, &ProductLists::classes);
    // The name list depends on the class typed now, and the spec list depends on both class and
    // name, so each search reads the upper combos when it runs.
    m_nameSearch = new TypedSearch(
        ui->Com_product, [this](const QString &t) { return ProductLists::searchNames(ui->Com_productClass->currentText(), t); },
        [this] { return ProductLists::names(ui->Com_productClass->currentText()); });
    m_specSearch = new TypedSearch(
        ui->Com_model,
        [this](const QString &t) {
            return ProductLists::searchSpecs(ui->Com_productClass->currentText(), ui->Com_product->currentText(), t);
        },
        [this] { return ProductLists::specs(ui->Com_productClass->currentText(), ui->Com_product->currentText()); });
    m_supplierSearch = new TypedSearch(
        ui->Com_Ghs, [](const QString &t) { return PartnerNames::search(PartnerNames::Kind::Supplier, t); },
        [] { return PartnerNames::all(PartnerNames::Kind::Supplier); });
    m_supplierSearch->connectChange([this](const QString &text) { Com_GhsChange(text); });

    connect(ui->Com_productClass, &QComboBox::editTextChanged, this, &PurchasePage::Com_productClassChange);
    connect(ui->Com_product, &QComboBox::editTextChanged, this, &PurchasePage::Com_productChange);
    connect(ui->Com_model, &QComboBox::editTextChanged, this, &PurchasePage::Com_modelChange);
    connect(ui->Com_number, &QComboBox::editTextChanged, this, &PurchasePage::Com_numberChange);
    connect(ComboClick::of(ui->Com_productClass), &ComboClick::clicked, this, &PurchasePage::Com_productClassClick);
    connect(ComboClick::of(ui->Com_product), &ComboClick::clicked, this, &PurchasePage::Com_productClick);
    connect(ComboClick::of(ui->Com_model), &ComboClick::clicked, this, &PurchasePage::Com_modelClick);
    connect(FieldExitWatcher::of(ui->Com_number), &FieldExitWatcher::exited, this, &PurchasePage::Com_numberExit);

    setupKeys();

    Ui::TFrm_shopmanage &f = m_main.form();
    connect(f.MenuItem1, &QAction::triggered, this, &PurchasePage::MenuItem1Click);
    connect(f.MenuItem2, &QAction::triggered, this, &PurchasePage::MenuItem2Click);
    // Only the activation of tab sheet 1 resets this page; activations of other pages are ignored.
    connect(&m_main, &TFrm_shopmanage::pageActivated, this, [this, &f](QWidget *page) {
        if (page == f.spSkinTabSheet1)
            spSkinTabSheet1Show();
    });
}

PurchasePage::~PurchasePage()
{
    delete ui;
}

void PurchasePage::setupKeys()
{
    // Each key from F2 to F12 clicks its button or runs its action. F6 shows all records, the same
    // as But_findall1.
    cgkeys = new FunctionKeyDispatcher(this);
    cgkeys->bind(Qt::Key_F2, ui->Button_in);
    cgkeys->bind(Qt::Key_F3, ui->Button_del);
    cgkeys->bind(Qt::Key_F4, ui->BtnEditRK);
    cgkeys->bind(Qt::Key_F5, ui->Button_find);
    cgkeys->bind(Qt::Key_F6, [this] { showRange(0); });
    cgkeys->bind(Qt::Key_F7, ui->btncghk);
    cgkeys->bind(Qt::Key_F8, ui->Btn_ExcelRK);
    cgkeys->bind(Qt::Key_F9, ui->printButton);
    cgkeys->bind(Qt::Key_F10, ui->designReportButton);
    cgkeys->bind(Qt::Key_F11, ui->spSkinSpeedButton1);
    cgkeys->bind(Qt::Key_F12, ui->spSkinButton15);
    // The keys work only while focus is in one of these widgets.
    cgkeys->attach({ui->Com_productClass, ui->Com_product, ui->Com_model, ui->Com_number, ui->Edit_productcount,
                    ui->Edit_productmoney, ui->Edit_sum, ui->Edit_sumYF, ui->Edit_Date, ui->Com_Ghs, ui->Com_jhr,
                    ui->memo_rk, ui->DBGridEh1, ui->Button_in, ui->Button_del, ui->BtnEditRK, ui->Button_find, ui->btncghk,
                    ui->Btn_ExcelRK, ui->spSkinButton15, ui->BTGHSGL, ui->printButton, ui->designReportButton});

    // Enter moves focus through these fields in the order listed.
    auto *chain = new EnterChain(this);
    // A hidden paid box (return mode) is skipped: the total moves to the supplier.
    chain->add({ui->Com_productClass, ui->Com_product, ui->Com_model, ui->Com_number, ui->Edit_productcount,
                ui->Edit_productmoney, ui->Edit_sum, ui->Edit_sumYF, ui->Com_Ghs, ui->Edit_Date, ui->Com_jhr,
                ui->memo_rk});
}

bool PurchasePage::eventFilter(QObject *watched, QEvent *event)
{
    // The release is consumed, so cgqkje never handles it itself.
    if (watched == ui->cgqkje && event->type() == QEvent::MouseButtonRelease) {
        cgqkjeClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool PurchasePage::returnMode() const
{
    // Mode 2 is set only by MenuItem2Click; the other paths here set 1.
    return m_main.purchaseMode() == 2;
}

bool PurchasePage::showingReturnCaptions() const
{
    // This reads the label text that setReturnCaptions writes, so it reflects the captions shown,
    // not the stored mode.
    return ui->spSkinLabel5->text() == QStringLiteral("退货数量");
}

void PurchasePage::setReturnCaptions(bool r)
{
    ui->spSkinLabel4->setText(r ? QStringLiteral("退货单价") : QStringLiteral("进货单价"));
    ui->spSkinLabel5->setText(r ? QStringLiteral("退货数量") : QStringLiteral("进货数量"));
    ui->spSkinLabel3->setText(r ? QStringLiteral("退货日期") : QStringLiteral("进货日期"));
    ui->spSkinLabel50->setText(r ? QStringLiteral("退货人") : QStringLiteral("进货人"));
}

// ---- modes

void PurchasePage::MenuItem1Click()
{
    SBCgjhClick();
}

void PurchasePage::SBCgjhClick()
{
    ui->pancgqk->show();
    Ui::TFrm_shopmanage &f = m_main.form();
    // This is checked before the mode changes, so the form is reset only when leaving a return
    // screen that was on show.
    const bool wasReturn = m_main.activePage() == f.spSkinTabSheet1 && ui->spSkinGroupBox12->title() == kReturnCaption;
    m_main.setPurchaseMode(1);
    if (wasReturn)
        cgsheetinit();
    ui->spSkinGroupBox12->setTitle(kPurchaseCaption);
    setReturnCaptions(false);
    Panel_find1->setReturnMode(false);
    // The captions and the panel are already switched to purchase before the rights check.
    if (!permitCommand(m_main.userRights().rkright))
        return;
    if (m_main.activePage() != f.spSkinTabSheet1)
        m_main.activatePage(f.spSkinTabSheet1);
    try {
        // The entry hint appears only while no purchase is recorded. A database error is shown in
        // a box and nothing more happens.
        if (!ProductLists::anyPurchase())
            Messages::get().box(QStringLiteral("操作提示:请依次录入“商品大类”，“商品名称”，“规格”，“商品编码”，“进货数量”等项目后按\"增加\"按钮来增加商品信息！"));
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
}

void PurchasePage::MenuItem2Click()
{
    ui->pancgqk->hide();
    if (!permitCommand(m_main.userRights().rkright))
        return;
    Ui::TFrm_shopmanage &f = m_main.form();
    if (m_main.activePage() != f.spSkinTabSheet1)
        m_main.activatePage(f.spSkinTabSheet1);
    ui->pancgqk->hide();
    // The return mode must be set before cgsheetinit, because the list it loads reads
    // returnMode().
    m_main.setPurchaseMode(2);
    cgsheetinit();
    ui->spSkinGroupBox12->setTitle(kReturnCaption);
    setReturnCaptions(true);
    Panel_find1->setReturnMode(true);
}

void PurchasePage::spSkinTabSheet1Show()
{
    // Each time the tab is shown, the sales mode is reset to 0 and the page returns to purchase
    // mode.
    m_main.setSalesMode(0);
    m_main.setPurchaseMode(1);
    ui->pancgqk->show();
    ui->spSkinGroupBox12->setTitle(kPurchaseCaption);
    setReturnCaptions(false);
    Panel_find1->setReturnMode(false);
    cgsheetinit();
}

void PurchasePage::cgsheetinit()
{
    try {
        // Any non-zero fkc setting forbids negative stock, which the return rules check.
        NoNegativeStock = Sql::scalar(QStringLiteral("SELECT fkc FROM cjyhpwd LIMIT 1")).toInt() != 0;
        if (ui->Com_number->findText(kCodeHint) < 0)
            ui->Com_number->addItem(kCodeHint);
        setItemsKeepingText(ui->Com_Ghs, PartnerNames::all(PartnerNames::Kind::Supplier));
        ui->Com_jhr->clear();
        ui->Com_jhr->addItems(operatorNames());
        showInList(ui->Com_jhr, m_main.currentUserName());
        // The operator combo is locked while ggyhright is set.
        ui->Com_jhr->setEnabled(!m_main.userRights().ggyhright);
        setItemsKeepingText(ui->Com_productClass, ProductLists::classes());
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
    ui->Edit_Date->setDate(Clock::get().today());
    for (QComboBox *box : {ui->Com_productClass, ui->Com_product, ui->Com_model, ui->Com_number, ui->Com_Ghs})
        box->setEditText(QString());
    Panel_find1->clearProductTexts(true);
    ui->Edit_productmoney->clear();
    ui->Edit_sum->clear();
    ui->Edit_sumYF->clear();
    ui->cgqkje->clear();
    ui->memo_rk->clear();
    // A new entry starts with a quantity of 1.
    ui->Edit_productcount->setText(QStringLiteral("1"));
    ui->lcgyf->setText(QStringLiteral("已付金额"));
    ui->lcgqk->setText(QStringLiteral("欠款金额"));
    // The stored default range is read from Sys/CGJHJL and sanitized before it indexes
    // m_rangeItems.
    const int range = RecordRange::sanitize(m_main.settingsFile().readInt(QStringLiteral("Sys"), QStringLiteral("CGJHJL"), 0));
    m_rangeItems.at(range)->setChecked(true);
    showRange(range);
    ui->labkccg->clear();
}

// ---- list

void PurchasePage::showRange(int range)
{
    loadList(range);
}

void PurchasePage::loadList(int range)
{
    // RecordRange::arguments turns the range index and today's date into the year and month
    // filters.
    const RecordRange::Arguments a = RecordRange::arguments(range, Clock::get().today());
    MovementListQuery::Request request;
    request.year = a.year;
    request.month = a.month;
    showList(request);
}

// Every list load: the page's mode, kind and own-rows restriction, then the
// list; a loaded list closes the query panel.
void PurchasePage::showList(MovementListQuery::Request request)
{
    // Each load drops the selected record, and edit and delete stay disabled until a row is
    // clicked again.
    m_main.setSelectedRecordId(QString());
    request.side = MovementListQuery::Side::Purchases;
    request.returnMode = returnMode();
    request.withReturns = m_withReturns;
    if (m_main.userRights().Nockqtyhright)
        request.ownRowsOf = m_main.currentUserName();
    const QString caption = MovementListLoader::load(*ui->DBGridEh1, request, &m_shown);
    ui->GPCG->setTitle(caption);
    // The query panel closes only when the loaded result is valid; otherwise it stays open.
    if (m_shown.valid)
        Panel_find1->hide();
    ui->BtnEditRK->setEnabled(false);
    ui->Button_del->setEnabled(false);
    // Focus moves only while the page is visible and enabled, so a background reload does not take
    // focus.
    if (isEnabled() && isVisible())
        ui->Com_productClass->setFocus();
}

void PurchasePage::Button_findClick()
{
    Panel_find1->open(m_main.currentUserName(), m_main.userRights().Nockqtyhright);
}

void PurchasePage::But_find1Click()
{
    // A month or year that is not a number is reported; the panel stays open.
    if (!Panel_find1->period()->check())
        return;
    MovementListQuery::Request request;
    request.search = Panel_find1->search();
    showList(request);
}

void PurchasePage::cgmrfwClick()
{
    // The range is reread and shown only when the dialog reports a change.
    if (!runDefaultRangeDialog(this, true))
        return;
    const int range = RecordRange::sanitize(m_main.settingsFile().readInt(QStringLiteral("Sys"), QStringLiteral("CGJHJL"), 0));
    m_rangeItems.at(range)->setChecked(true);
    showRange(range);
}

void PurchasePage::btncghkClick()
{
    // NoHKright is negated, so having that right set blocks repayments and debt statistics.
    if (!permitChange(!m_main.userRights().NoHKright))
        return;
    // The form and the supplier list are reloaded only when the dialog reports a change.
    if (runRepaymentDialog(this, Repayment::Mode::Supplier, m_main.currentUserName(), m_main.userRights().ggyhright))
        cgsheetinit();
}

void PurchasePage::MGHSQKClick()
{
    if (!permitChange(!m_main.userRights().NoHKright))
        return;
    showDebtStatistics(&m_main, true, m_main.currentUserName(), m_main.userRights().ggyhright,
                       m_main.userRights().Noeditright, true);
}

void PurchasePage::spSkinButton15Click()
{
    quickAddPartnerInto(ui->Com_Ghs, PartnerNames::Kind::Supplier, m_main.currentUserName());
}

void PurchasePage::btnsavecgcolumnClick()
{
    // The layout file depends on side and mode, so purchase and return column layouts are saved
    // apart.
    SaveColumnLayout(*ui->DBGridEh1, MovementListLoader::layoutFile(MovementListQuery::Side::Purchases, returnMode()));
}

// ---- row click

void PurchasePage::DBGridEh1CellClick(int row)
{
    const DataGrid &grid = *ui->DBGridEh1;
    // Fields by name without regard to case ("id" may come back as "ID").
    auto text = [&grid, row](const char *field) { return grid.value(row, QString::fromUtf8(field)).toString(); };
    auto number = [&grid, row](const char *field) { return grid.value(row, QString::fromUtf8(field)).toDouble(); };
    // Rows without a product code, such as empty or summary rows, are ignored.
    if (text("商品编码").isEmpty())
        return;
    ui->Com_productClass->setEditText(text("商品大类"));
    // Each Click handler runs right after its box is filled, so the next combo's list matches
    // before its own text is set.
    Com_productClassClick();
    ui->Com_product->setEditText(text("商品名称"));
    Com_productClick();
    ui->Com_model->setEditText(text("商品规格"));
    Com_modelClick();
    ui->Com_number->setEditText(text("商品编码"));
    ui->Com_Ghs->setEditText(text("供货商"));
    auto setDate = [this](const QString &iso) {
        // The first ten characters are read as yyyy-MM-dd; a value that does not parse shows today
        // instead.
        const QDate d = QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd"));
        ui->Edit_Date->setDate(d.isValid() ? d : Clock::get().today());
    };
    if (returnMode()) {
        ui->Edit_productmoney->setText(NumberText::general(number("退货单价")));
        ui->Edit_productcount->setText(NumberText::general(number("退货数量")));
        ui->Edit_sum->setText(NumberText::general(number("退货合计")));
        showInList(ui->Com_jhr, text("退货人"));
        setDate(text("退货日期"));
    } else {
        // In purchase mode, a row with a negative quantity is a return. Its captions switch to
        // return wording and its amounts are shown as absolute values, so a quantity of -3 shows
        // as 3.
        const bool isReturnRow = number("进货数量") < 0;
        setReturnCaptions(isReturnRow);
        ui->lcgyf->setText(isReturnRow ? QStringLiteral("实际退还金额") : QStringLiteral("已付金额"));
        ui->lcgqk->setText(isReturnRow ? QStringLiteral("退货抵消欠款") : QStringLiteral("欠款金额"));
        auto shown = [isReturnRow](double x) { return NumberText::general(isReturnRow ? std::fabs(x) : x); };
        ui->Edit_productmoney->setText(shown(number("进货单价")));
        ui->Edit_productcount->setText(shown(number("进货数量")));
        ui->Edit_sum->setText(shown(number("合计")));
        ui->Edit_sumYF->setText(shown(number("已付金额")));
        ui->cgqkje->setText(shown(number("欠款金额")));
        showInList(ui->Com_jhr, text("进货人"));
        setDate(text("进货日期"));
    }
    ui->memo_rk->setText(text("备注"));
    // The row's id becomes the main window's selected record, which edit and delete then act on.
    m_main.setSelectedRecordId(text("id"));
    ui->Button_del->setEnabled(true);
    ui->BtnEditRK->setEnabled(true);
}
