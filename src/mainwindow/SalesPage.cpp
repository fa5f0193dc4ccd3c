/*
 * The sales tab handles sale and customer-return entry, the record list and their menus. The
 * constructor builds the range, column, repayment, print and Excel menus, inserts the query panel,
 * binds the function keys and the Enter chain, and wires every signal. Sale or return mode lives
 * in m_main.salesMode (1 sale, 2 return). The menu commands and the tab's activation switch the
 * mode and call xssheetinit, which reloads the customer and operator lists, the negative-stock
 * flag and the list at the stored default range. Every list load goes through showList, which
 * drops the selection. A row click fills the boxes and sets the selected id, which enables edit
 * and delete.
 */
#include "SalesPage.h"
#include "ui_SalesPage.h"

#include "Clock.h"
#include "ColumnLayout.h"
#include "ControlFieldExit.h"
#include "EnterChain.h"
#include "Grid.h"
#include "KeyDispatcher.h"
#include "Messages.h"
#include "MovementPrinting.h"
#include "MovementQueryPanel.h"
#include "NumberText.h"
#include "NumericFilter.h"
#include "PartnerNames.h"
#include "PartnerQuickAdd.h"
#include "PeriodSelector.h"
#include "ExcelImportLauncher.h"
#include "GridExport.h"
#include "ProductTargets.h"
#include "TFrmHK.h"
#include "TFrmJMCSSZ.h"
#include "TFrmQkhk.h"
#include "TFrm_findcode.h"
#include "RecordRange.h"
#include "SalesProduct.h"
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
// The group box title doubles as the mode marker: SBXschClick compares it with kReturnCaption.
const QString kReturnCaption = QStringLiteral("客户退货");
const QString kSaleCaption = QStringLiteral("销售出货");
const QString kStockHint = QStringLiteral("输入商品编码自动显示库存数");

QStringList sortedOperatorNames()
{
    // The built-in name is added before sorting, so it ends up in sorted order among the user
    // names. Duplicates are kept.
    QStringList names{QStringLiteral("超级用户")};
    QSqlQuery q = Sql::run(QStringLiteral("SELECT userName FROM userinfo ORDER BY rowid"));
    while (q.next())
        names << q.value(0).toString();
    names.sort();
    return names;
}
}

SalesPage::SalesPage(TFrm_shopmanage &main, QWidget *parent)
    : QWidget(parent)
    , m_main(main)
    , ui(new Ui::SalesPage)
{
    // setupUi must run first; every ui pointer used below comes from it.
    ui->setupUi(this);
    for (QLineEdit *e : {ui->CEdit_productmoney, ui->CEdit_productcount, ui->CEdit_sumHJ, ui->CEdit_sum})
        NumericFilter::install(e);
    ui->cEdit_Date->setDate(Clock::get().today());
    ui->Com_Kh->lineEdit()->setMaxLength(20);
    ui->Com_chr->lineEdit()->setMaxLength(20);
    // NoInsert keeps typed operator names out of the list.
    ui->Com_chr->setInsertPolicy(QComboBox::NoInsert);
    ui->DBGridEh2->setMultiSelect(true);

    // The six range items sit in one exclusive action group. Item i passes i to showRange, so the
    // order of rangeNames must follow the RecordRange indexes.
    POPXSJL = new QMenu(this);
    auto *rangeGroup = new QActionGroup(this);
    const QStringList rangeNames = {QStringLiteral("全部记录"), QStringLiteral("今日记录"), QStringLiteral("本月记录"),
                                    QStringLiteral("本年记录"), QStringLiteral("上月记录"), QStringLiteral("去年记录")};
    const QStringList rangeObjects = {"qbxsjl", "jrxsjl", "byxsjl", "bnxsjl", "syxsjl", "qnxsjl"};
    for (int i = 0; i < rangeNames.size(); ++i) {
        QAction *a = POPXSJL->addAction(rangeNames.at(i));
        a->setObjectName(rangeObjects.at(i));
        a->setCheckable(true);
        rangeGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            showRange(i);
            // The check mark marks the default range; a range command does not move it.
            const int stored = RecordRange::sanitize(m_main.settingsFile().readInt(QStringLiteral("Sys"), QStringLiteral("XSCHJL"), 0));
            m_rangeItems.at(stored)->setChecked(true);
        });
        m_rangeItems << a;
    }
    // The seventh item sets the default range; it never takes the check mark.
    POPXSJL->addSeparator();
    QAction *xsmrfw = POPXSJL->addAction(QStringLiteral("设置销售界面默认显示记录范围"));
    xsmrfw->setObjectName(QStringLiteral("xsmrfw"));
    connect(xsmrfw, &QAction::triggered, this, &SalesPage::xsmrfwClick);
    // The button itself shows all records, and its arrow opens these ranges.
    ui->But_findall->setMenu(POPXSJL);

    Panel_find = new MovementQueryPanel(MovementListQuery::Side::Sales, this);
    // Inserted directly above the list group box in the page layout.
    ui->pageLayout->insertWidget(ui->pageLayout->indexOf(ui->GPXS), Panel_find);
    connect(ui->cButton_find, &QPushButton::clicked, this, &SalesPage::cButton_findClick);
    connect(Panel_find, &MovementQueryPanel::searchRequested, this, &SalesPage::But_findClick);
    connect(Panel_find, &MovementQueryPanel::allRequested, this, [this] { showRange(0); });
    connect(Panel_find, &MovementQueryPanel::cancelled, this, [this] { ui->DBGridEh2->setFocus(); });
    // The flag only takes effect on the next list load.
    connect(Panel_find, &MovementQueryPanel::withReturnsChanged, this, [this](bool on) { m_withReturns = on; });
    auto *columnsMenu = new QMenu(this);
    QAction *save = columnsMenu->addAction(QStringLiteral("保存列宽"));
    save->setObjectName(QStringLiteral("MenuItem26"));
    QAction *reset = columnsMenu->addAction(QStringLiteral("恢复初始列宽"));
    reset->setObjectName(QStringLiteral("INITCOLUMN"));
    ui->btnsavexscolumn->setMenu(columnsMenu);
    connect(save, &QAction::triggered, this, &SalesPage::MenuItem26Click);
    connect(reset, &QAction::triggered, this, &SalesPage::INITCOLUMNClick);
    // A plain click saves the widths; resetting is reached from the menu.
    connect(ui->btnsavexscolumn, &QToolButton::clicked, this, &SalesPage::MenuItem26Click);

    connect(ui->But_findall, &QToolButton::clicked, this, [this] { showRange(0); });
    auto *repayMenu = new QMenu(this); // POPKHHK
    QAction *repay = repayMenu->addAction(QStringLiteral("客户还款"));
    repay->setObjectName(QStringLiteral("MenuItem8"));
    connect(repay, &QAction::triggered, this, &SalesPage::btnhyhkClick);
    QAction *debts = repayMenu->addAction(QStringLiteral("客户欠款还款统计"));
    debts->setObjectName(QStringLiteral("MKHQK"));
    connect(debts, &QAction::triggered, this, &SalesPage::MKHQKClick);
    ui->btnhyhk->setMenu(repayMenu);
    connect(ui->btnhyhk, &QToolButton::clicked, this, &SalesPage::btnhyhkClick);
    connect(ui->spSkinButton13, &QPushButton::clicked, this, &SalesPage::spSkinButton13Click);
    connect(ui->But_FCode, &QPushButton::clicked, this, &SalesPage::But_FCodeClick);
    // The printing object gets the list, the shown query and xssheetinit to rerun.
    m_printing = new MovementPrinting(m_main, *ui->DBGridEh2, m_shown, [this] { xssheetinit(); }, this);
    ui->printButton->setMenu(m_printing->menu());
    connect(ui->printButton, &QToolButton::clicked, m_printing, &MovementPrinting::printListReport);
    connect(ui->designReportButton, &QPushButton::clicked, m_printing, &MovementPrinting::openReportDesigner);
    auto *excelMenu = new QMenu(this);
    QAction *import = excelMenu->addAction(QStringLiteral("导入EXCEL"));
    import->setObjectName(QStringLiteral("MenuDREXECEL"));
    auto importWorkbook = [this] {
        // The list is reloaded only when the import reports true.
        if (MenuDREXECELClick(m_main))
            showRange(0);
    };
    connect(import, &QAction::triggered, this, importWorkbook);
    connect(excelMenu->addAction(QStringLiteral("导出EXCEL")), &QAction::triggered, this,
            [this] { exportGridToWorkbook(*ui->DBGridEh2, {m_shown.caption}); });
    ui->Btn_ExcelcK->setMenu(excelMenu);
    // The button runs the import; its arrow opens the menu.
    connect(ui->Btn_ExcelcK, &QToolButton::clicked, this, importWorkbook);
    ui->Edit_productNumber->installEventFilter(this); // a double-click opens the lookup
    connect(ui->btkhgl, &QPushButton::clicked, this, [this] { m_main.form().MenuKHGL->trigger(); });
    connect(ui->cButton_in, &QPushButton::clicked, this, &SalesPage::cButton_inClick);
    connect(ui->BtnEditCK, &QPushButton::clicked, this, &SalesPage::BtnEditCKClick);
    connect(ui->cButton_del, &QPushButton::clicked, this, &SalesPage::cButton_delClick);
    connect(ui->DBGridEh2, &DataGrid::rowClicked, this, [this](int row) { DBGridEh2CellClick(row); });

    connect(ui->CEdit_productmoney, &QLineEdit::textChanged, this, [this] { amountChange(true); });
    connect(ui->CEdit_productcount, &QLineEdit::textChanged, this, [this] { amountChange(false); });
    connect(FieldExitWatcher::of(ui->CEdit_productmoney), &FieldExitWatcher::exited, this, &SalesPage::CEdit_productmoneyExit);
    connect(ui->CEdit_sum, &QLineEdit::textChanged, this, &SalesPage::CEdit_sumChange);
    connect(ui->CEdit_sumHJ, &QLineEdit::textChanged, this, &SalesPage::CEdit_sumChange);
    // These three widgets only explain the owed amount on a click; see eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(ui->edqkje), static_cast<QWidget *>(ui->lxsqk), static_cast<QWidget *>(ui->lxsyf)})
        w->installEventFilter(this);

    connect(ui->Edit_productNumber, &QLineEdit::textChanged, this, &SalesPage::Edit_productNumberChange);
    connect(ui->Edit_productmodul, &QComboBox::currentTextChanged, this, &SalesPage::Edit_productmodulChange);
    // The first function serves typed text and the second an empty box. Both return customer names
    // sorted.
    m_customerSearch = new TypedSearch(
        ui->Com_Kh,
        [](const QString &t) {
            QStringList names = PartnerNames::search(PartnerNames::Kind::Customer, t);
            names.sort();
            return names;
        },
        [] {
            QStringList names = PartnerNames::all(PartnerNames::Kind::Customer);
            names.sort();
            return names;
        });
    connect(ui->Com_Kh, &QComboBox::editTextChanged, this, &SalesPage::Com_KhChange);

    setupKeys();

    Ui::TFrm_shopmanage &f = m_main.form();
    connect(f.MenuItem3, &QAction::triggered, this, &SalesPage::MenuItem3Click);
    connect(f.MenuXSTH, &QAction::triggered, this, &SalesPage::MenuItem4Click);
    connect(f.MenuItem4, &QAction::triggered, this, &SalesPage::MenuItem4Click);
    // Showing the sales tab always resets it to sale mode through spSkinTabSheet2Show.
    connect(&m_main, &TFrm_shopmanage::pageActivated, this, [this, &f](QWidget *page) {
        if (page == f.spSkinTabSheet2)
            spSkinTabSheet2Show();
    });
}

SalesPage::~SalesPage()
{
    // Only the Ui object is deleted here; the menus and helpers have this page as Qt parent.
    delete ui;
}

void SalesPage::setupKeys()
{
    // F2 to F12 act only while focus is in one of the attached widgets. F6 shows all records
    // directly, and the others press their buttons.
    xskeys = new FunctionKeyDispatcher(this);
    xskeys->bind(Qt::Key_F2, ui->cButton_in);
    xskeys->bind(Qt::Key_F3, ui->cButton_del);
    xskeys->bind(Qt::Key_F4, ui->BtnEditCK);
    xskeys->bind(Qt::Key_F5, ui->cButton_find);
    xskeys->bind(Qt::Key_F6, [this] { showRange(0); });
    xskeys->bind(Qt::Key_F7, ui->btnhyhk);
    xskeys->bind(Qt::Key_F8, ui->Btn_ExcelcK);
    xskeys->bind(Qt::Key_F9, ui->printButton);
    xskeys->bind(Qt::Key_F10, ui->designReportButton);
    xskeys->bind(Qt::Key_F11, ui->But_FCode);
    xskeys->bind(Qt::Key_F12, ui->spSkinButton13);
    xskeys->attach({ui->Edit_productNumber, ui->Edit_productmodul, ui->CEdit_productcount, ui->CEdit_productmoney,
                    ui->CEdit_sumHJ, ui->CEdit_sum, ui->cEdit_Date, ui->Com_Kh, ui->Com_chr, ui->memo_ck,
                    ui->DBGridEh2, ui->cButton_in, ui->cButton_del, ui->BtnEditCK, ui->cButton_find, ui->btnhyhk, ui->btkhgl,
                    ui->Btn_ExcelcK, ui->spSkinButton13, ui->printButton, ui->designReportButton});

    auto *chain = new EnterChain(this);
    // From the code box, Enter jumps straight to the price, past the spec and quantity.
    chain->add({ui->Edit_productNumber, ui->CEdit_productmoney});
    // A hidden paid box (return mode) is skipped: the total moves to the customer.
    chain->add({ui->Edit_productmodul, ui->CEdit_productcount, ui->CEdit_productmoney, ui->CEdit_sumHJ, ui->CEdit_sum,
                ui->Com_Kh, ui->cEdit_Date, ui->Com_chr, ui->memo_ck});
}

// A double-click on the code box opens the product lookup. A mouse release on the owed box or
// either amount label shows the owed explanation. Both events are consumed.
bool SalesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Edit_productNumber && event->type() == QEvent::MouseButtonDblClick) {
        But_FCodeClick();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease
        && (watched == ui->edqkje || watched == ui->lxsqk || watched == ui->lxsyf)) {
        explainOwed();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool SalesPage::returnMode() const
{
    // Mode 2 is customer return; any other value counts as sale.
    return m_main.salesMode() == 2;
}

bool SalesPage::showingReturnCaptions() const
{
    // In sale mode, this caption says return only after a return row was clicked.
    return ui->spSkinLabel12->text() == QStringLiteral("退货数量");
}

void SalesPage::setReturnCaptions(bool r)
{
    ui->spSkinLabel11->setText(r ? QStringLiteral("退货单价") : QStringLiteral("销售单价"));
    ui->spSkinLabel12->setText(r ? QStringLiteral("退货数量") : QStringLiteral("出货数量"));
    ui->spSkinLabel10->setText(r ? QStringLiteral("退货日期") : QStringLiteral("出货日期"));
    ui->spSkinLabel49->setText(r ? QStringLiteral("退货人") : QStringLiteral("出货人"));
}

// ---- modes

void SalesPage::MenuItem3Click()
{
    SBXschClick();
}

void SalesPage::SBXschClick()
{
    ui->panqk->show();
    Ui::TFrm_shopmanage &f = m_main.form();
    // The return test is made before the mode is set to sale, and the page reloads only when it
    // was showing returns. The captions switch before the rights test, which, on refusal, returns
    // before the tab is activated.
    const bool wasReturn = m_main.activePage() == f.spSkinTabSheet2 && ui->spSkinGroupBox13->title() == kReturnCaption;
    m_main.setSalesMode(1);
    if (wasReturn)
        xssheetinit();
    ui->spSkinGroupBox13->setTitle(kSaleCaption);
    setReturnCaptions(false);
    Panel_find->setReturnMode(false);
    if (!permitCommand(m_main.userRights().ckright))
        return;
    if (m_main.activePage() != f.spSkinTabSheet2)
        m_main.activatePage(f.spSkinTabSheet2);
}

void SalesPage::MenuItem4Click()
{
    // Return mode is refused before anything changes.
    if (!permitCommand(m_main.userRights().ckright))
        return;
    ui->panqk->hide();
    Ui::TFrm_shopmanage &f = m_main.form();
    // The tab is activated before setSalesMode(2) and xssheetinit, so a sale-mode reset from
    // activating it cannot undo return mode.
    if (m_main.activePage() != f.spSkinTabSheet2)
        m_main.activatePage(f.spSkinTabSheet2);
    ui->panqk->hide();
    m_main.setSalesMode(2);
    xssheetinit();
    ui->spSkinGroupBox13->setTitle(kReturnCaption);
    setReturnCaptions(true);
    Panel_find->setReturnMode(true);
}

void SalesPage::spSkinTabSheet2Show()
{
    // Showing the tab clears the purchase mode and always starts in sale mode.
    m_main.setPurchaseMode(0);
    m_main.setSalesMode(1);
    ui->panqk->show();
    ui->spSkinGroupBox13->setTitle(kSaleCaption);
    setReturnCaptions(false);
    Panel_find->setReturnMode(false);
    xssheetinit();
}

void SalesPage::xssheetinit()
{
    try {
        // A non-zero fkc in the first row of cjyhpwd forbids negative stock. The add and edit
        // checks read this flag.
        NoNegativeStock = Sql::scalar(QStringLiteral("SELECT fkc FROM cjyhpwd LIMIT 1")).toInt() != 0;
        ui->Labkhqkje->clear();
        ui->Com_Kh->lineEdit()->setStyleSheet(QStringLiteral("color: black;"));
        QStringList customers = PartnerNames::all(PartnerNames::Kind::Customer);
        customers.sort();
        {
            // Signals are blocked so refilling the list runs no customer search. The typed text is
            // put back afterwards.
            const QSignalBlocker blocker(ui->Com_Kh);
            const QString text = ui->Com_Kh->currentText();
            ui->Com_Kh->clear();
            ui->Com_Kh->addItems(customers);
            ui->Com_Kh->setEditText(text);
        }
        {
            const QSignalBlocker blocker(ui->Com_chr);
            ui->Com_chr->clear();
            ui->Com_chr->addItems(sortedOperatorNames());
        }
        ui->Com_chr->setEditText(m_main.currentUserName());
        // Holders of ggyhright cannot pick another operator.
        ui->Com_chr->setEnabled(!m_main.userRights().ggyhright);
    } catch (const Sql::Error &e) {
        Messages::get().box(e.message());
    }
    clearEntry(true);
    // This runs outside any blocker, so Com_KhChange sees the emptied customer box.
    ui->Com_Kh->setEditText(QString());
    ui->lxsyf->setText(QStringLiteral("已付金额"));
    ui->lxsqk->setText(QStringLiteral("欠款金额"));
    // The stored default range is sanitized, checked in the menu and shown.
    const int range = RecordRange::sanitize(m_main.settingsFile().readInt(QStringLiteral("Sys"), QStringLiteral("XSCHJL"), 0));
    m_rangeItems.at(range)->setChecked(true);
    showRange(range);
    ui->cButton_del->setEnabled(false);
    ui->Labkc->setText(kStockHint);
    ui->Labkc->setStyleSheet(QString());
}

// ---- list

void SalesPage::showRange(int range)
{
    // The range index and today's date give the year and month of the request.
    const RecordRange::Arguments a = RecordRange::arguments(range, Clock::get().today());
    MovementListQuery::Request request;
    request.year = a.year;
    request.month = a.month;
    showList(request);
}

// Every list load: the page's mode, kind and own-rows restriction, then the
// list; a loaded list closes the query panel.
void SalesPage::showList(MovementListQuery::Request request)
{
    // The list rows are about to change, so no old id may stay selected.
    m_main.setSelectedRecordId(QString());
    request.side = MovementListQuery::Side::Sales;
    request.returnMode = returnMode();
    request.withReturns = m_withReturns;
    // Users with Nockqtyhright see only rows of their own user name.
    if (m_main.userRights().Nockqtyhright)
        request.ownRowsOf = m_main.currentUserName();
    ui->GPXS->setTitle(MovementListLoader::load(*ui->DBGridEh2, request, &m_shown));
    // Only a valid load closes the query panel.
    if (m_shown.valid)
        Panel_find->hide();
    ui->BtnEditCK->setEnabled(false);
    ui->cButton_del->setEnabled(false);
    // Focus moves only when the page is shown and its entry panel is enabled.
    if (isVisible() && ui->spSkinPanel14->isEnabled())
        ui->Edit_productNumber->setFocus();
}

void SalesPage::cButton_findClick()
{
    Panel_find->open(m_main.currentUserName(), m_main.userRights().Nockqtyhright);
}

void SalesPage::But_findClick()
{
    // A month or year that is not a number is reported; the panel stays open.
    if (!Panel_find->period()->check())
        return;
    // Only the search comes from the panel; showList adds the mode, kind and own-rows restriction.
    MovementListQuery::Request request;
    request.search = Panel_find->search();
    showList(request);
}

void SalesPage::xsmrfwClick()
{
    // Nothing changes when the dialog returns false. Otherwise the new default is checked and
    // shown.
    if (!runDefaultRangeDialog(this, false))
        return;
    const int range = RecordRange::sanitize(m_main.settingsFile().readInt(QStringLiteral("Sys"), QStringLiteral("XSCHJL"), 0));
    m_rangeItems.at(range)->setChecked(true);
    showRange(range);
}

void SalesPage::But_FCodeClick()
{
    // The lookup fills the code, class, name and spec boxes. Its callback triggers MenuItem1.
    openSalesLookup(this,
                    std::make_unique<SalesBoxes>(ui->Edit_productNumber, ui->Edit_productClass, ui->Edit_product,
                                                 ui->Edit_productmodul),
                    [this] { m_main.form().MenuItem1->trigger(); });
}

void SalesPage::btnhyhkClick()
{
    // permitChange gets true unless NoHKright is set. A completed repayment reloads the page.
    if (!permitChange(!m_main.userRights().NoHKright))
        return;
    if (runRepaymentDialog(this, Repayment::Mode::Customer, m_main.currentUserName(), m_main.userRights().ggyhright))
        xssheetinit();
}

void SalesPage::MKHQKClick()
{
    if (!permitChange(!m_main.userRights().NoHKright))
        return;
    showDebtStatistics(&m_main, false, m_main.currentUserName(), m_main.userRights().ggyhright,
                       m_main.userRights().Noeditright, true);
}

void SalesPage::spSkinButton13Click()
{
    quickAddPartnerInto(ui->Com_Kh, PartnerNames::Kind::Customer, m_main.currentUserName());
}

void SalesPage::MenuItem26Click()
{
    // The layout file depends on the side and the mode, so the sale and return lists keep separate
    // widths.
    SaveColumnLayout(*ui->DBGridEh2, MovementListLoader::layoutFile(MovementListQuery::Side::Sales, returnMode()));
}

void SalesPage::INITCOLUMNClick()
{
    // The reset is saved at once, so the default widths persist.
    ColumnLayout::setDefaultWidths(*ui->DBGridEh2, ColumnLayout::kMovementWidths);
    MenuItem26Click();
}

// ---- row click

void SalesPage::DBGridEh2CellClick(int row)
{
    const DataGrid &grid = *ui->DBGridEh2;
    auto text = [&grid, row](const char *field) { return grid.value(row, QString::fromUtf8(field)).toString(); };
    auto number = [&grid, row](const char *field) { return grid.value(row, QString::fromUtf8(field)).toDouble(); };
    // A row without a product code fills nothing, and the selection is left as it was.
    if (text("商品编码").isEmpty())
        return;
    ui->Edit_productNumber->setText(text("商品编码"));
    ui->Edit_productClass->setText(text("商品大类"));
    ui->Edit_product->setText(text("商品名称"));
    const QString spec = text("商品规格");
    // An empty spec picks index 0. A spec not in the list gives -1, which leaves the current spec
    // selected.
    const int specIndex = spec.isEmpty() ? 0 : ui->Edit_productmodul->findText(spec);
    if (specIndex >= 0 && specIndex < ui->Edit_productmodul->count())
        ui->Edit_productmodul->setCurrentIndex(specIndex);
    ui->memo_ck->setText(text("备注"));
    ui->Com_Kh->setEditText(text("客户"));
    auto setDate = [this](const QString &iso) {
        // Only the first ten characters are parsed as yyyy-MM-dd, and an unreadable date falls
        // back to today.
        const QDate d = QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd"));
        ui->cEdit_Date->setDate(d.isValid() ? d : Clock::get().today());
    };
    // Return mode reads the return columns as stored, and the paid and owed boxes are not touched.
    if (returnMode()) {
        ui->CEdit_productmoney->setText(NumberText::general(number("退货单价")));
        ui->CEdit_productcount->setText(NumberText::general(number("退货数量")));
        ui->CEdit_sumHJ->setText(NumberText::general(number("退货合计")));
        setDate(text("退货日期"));
        ui->Com_chr->setEditText(text("退货人"));
    } else {
        // In sale mode, a negative quantity marks a return row. Its values are shown unsigned
        // under return captions, so quantity -3 and total -30 show as 3 and 30.
        const bool isReturnRow = number("出货数量") < 0;
        setReturnCaptions(isReturnRow);
        ui->lxsyf->setText(isReturnRow ? QStringLiteral("实际退还金额") : QStringLiteral("已付金额"));
        ui->lxsqk->setText(isReturnRow ? QStringLiteral("退货抵消欠款") : QStringLiteral("欠款金额"));
        auto shown = [isReturnRow](double x) { return NumberText::general(isReturnRow ? std::fabs(x) : x); };
        ui->CEdit_productmoney->setText(shown(number("出货单价")));
        ui->CEdit_productcount->setText(shown(number("出货数量")));
        ui->CEdit_sumHJ->setText(shown(number("合计")));
        ui->CEdit_sum->setText(shown(number("已付金额")));
        ui->edqkje->setText(shown(number("欠款金额")));
        setDate(text("出货日期"));
        ui->Com_chr->setEditText(text("出货人"));
    }
    // The customer's debt is shown for the customer just written into the box.
    ShowCustomerDebt();
    ui->cButton_del->setEnabled(true);
    ui->BtnEditCK->setEnabled(true);
    // The id is set last, after the boxes are filled; edit and delete act on it.
    m_main.setSelectedRecordId(text("id"));
}

void SalesPage::clearEntry(bool)
{
    ui->Edit_productClass->clear();
    ui->Edit_product->clear();
    ui->Edit_productNumber->clear();
    {
        // Blocking signals keeps Edit_productmodulChange from running on the emptied list.
        const QSignalBlocker blocker(ui->Edit_productmodul);
        ui->Edit_productmodul->clear();
    }
    ui->CEdit_productmoney->clear();
    ui->CEdit_productcount->setText(QStringLiteral("1"));
    ui->cEdit_Date->setDate(Clock::get().today());
    ui->memo_ck->clear();
    ui->CEdit_sumHJ->clear();
    ui->CEdit_sum->clear();
    // The owed box shows 0 rather than empty.
    ui->edqkje->setText(QStringLiteral("0"));
}

// Resets the entry, disables the row buttons and closes the query panel. Focus returns to the code
// box only when the page is shown and the entry panel is enabled.
void SalesPage::ClearSalesEntry()
{
    clearEntry(false);
    ui->BtnEditCK->setEnabled(false);
    ui->cButton_del->setEnabled(false);
    Panel_find->hide();
    if (isVisible() && ui->spSkinPanel14->isEnabled())
        ui->Edit_productNumber->setFocus();
}
