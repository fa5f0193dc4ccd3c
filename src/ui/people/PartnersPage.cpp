/*
 * Lists the partners of one kind (m_kind) in a grid and edits them through an entry form whose
 * fields share their names with the entry dialog. openKind checks the right, switches to this
 * page, relabels it for the kind and loads all rows. A row click copies the row into the form and
 * stores its peoid as the main window's selected record id, which editRecord and deleteRecords
 * read. showRows is the one query path for the full list and for searches, and each successful
 * load clears that id, so edit and delete need a fresh click. Two key dispatchers divide the
 * function keys between the form and the search box.
 */
#include "PartnersPage.h"
#include "ui_PartnersPage.h"

#include "Clock.h"
#include "ColumnLayout.h"
#include "EnterChain.h"
#include "ExcelImportLauncher.h"
#include "DataGrid.h"
#include "GroupSmsWindow.h"
#include "KeyDispatcher.h"
#include "DeleteFlow.h"
#include "Messages.h"
#include "PanelScrollArea.h"
#include "PartnerFields.h"
#include "SqlError.h"
#include "ShellActions.h"
#include "UserNames.h"

#include <QMenu>
#include <QTableView>

PartnersPage::PartnersPage(ShellActions &window, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , ui(new Ui::PartnersPage)
{
    ui->setupUi(this);
    // openSearch tests whether the panel is hidden to tell whether a search is already open.
    ui->searchPanel->hide();
    PanelScrollArea::wrap(ui->searchPanel, ui->partnersGrid);
    ui->sexBox->setCurrentIndex(0);
    ui->jobBox->setCurrentIndex(0);

    limitPartnerFields(*ui);

    connect(ui->addButton, &QPushButton::clicked, this, &PartnersPage::addRecord);
    connect(ui->deleteButton, &QPushButton::clicked, this, &PartnersPage::deleteRecords);
    connect(ui->editButton, &QPushButton::clicked, this, &PartnersPage::editRecord);
    connect(ui->showAllButton, &QPushButton::clicked, this, &PartnersPage::showAllRecords);
    connect(ui->searchAllButton, &QPushButton::clicked, this, &PartnersPage::showAllRecords);
    connect(ui->openSearchButton, &QPushButton::clicked, this, &PartnersPage::openSearch);
    connect(ui->searchButton, &QPushButton::clicked, this, &PartnersPage::runSearch);
    connect(ui->cancelSearchButton, &QPushButton::clicked, this, &PartnersPage::cancelSearch);
    connect(ui->printButton, &QPushButton::clicked, this, &PartnersPage::printList);
    // The row's map is ignored; partnersGridRowClicked reads the values back from the grid by
    // column title.
    connect(ui->partnersGrid, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { partnersGridRowClicked(row); });
    // The one group SMS window of the main window, as the menu opens it.
    connect(ui->groupSmsButton, &QPushButton::clicked, this, [this] { GroupSmsWindow::open(m_window.windowWidget()); });

    // PopEXCEL: the import of this kind of partner; all records again after it.
    auto *popExcel = new QMenu(this);
    QAction *import = popExcel->addAction(QStringLiteral("导入EXCEL"));
    import->setObjectName(QStringLiteral("MenuDREXECEL"));
    connect(import, &QAction::triggered, this, [this] {
        // The import kind follows m_kind when the menu item is used, not when the menu was built;
        // the list reloads only when openWorkbookImport returns true.
        if (openWorkbookImport(m_window, importKindOf(m_kind), false, partnerKindName() + QStringLiteral("管理")))
            showAllRecords();
    });
    ui->workbookButton->setMenu(popExcel);

    auto *khglkeys = new FunctionKeyDispatcher(this);
    khglkeys->bind(Qt::Key_F2, ui->addButton);
    khglkeys->bind(Qt::Key_F3, ui->deleteButton);
    khglkeys->bind(Qt::Key_F4, ui->editButton);
    khglkeys->bind(Qt::Key_F5, ui->showAllButton);
    khglkeys->bind(Qt::Key_F6, ui->openSearchButton);
    // F7 opens the workbook menu, because that button does its work only through its menu.
    khglkeys->bind(Qt::Key_F7, [this] { ui->workbookButton->showMenu(); });
    khglkeys->bind(Qt::Key_F8, ui->printButton);
    khglkeys->attach({ui->shortNameEdit, ui->phoneEdit, ui->companyEdit, ui->addressEdit, ui->memoEdit,
                      ui->contactEdit, ui->mobileEdit, ui->sexBox, ui->emailEdit, ui->webSiteEdit,
                      ui->postcodeEdit, ui->salespersonBox, ui->jobBox, ui->qqEdit, ui->faxEdit, ui->partnersGrid,
                      ui->addButton, ui->deleteButton, ui->editButton, ui->showAllButton, ui->openSearchButton, ui->workbookButton,
                      ui->printButton});

    // Attached only to the search box, so F5, F6 and Esc there mean show all, search and cancel
    // instead of the form's bindings.
    auto *khfindkeys = new FunctionKeyDispatcher(this);
    khfindkeys->bind(Qt::Key_F5, ui->searchAllButton);
    khfindkeys->bind(Qt::Key_F6, ui->searchButton);
    khfindkeys->bind(Qt::Key_Escape, ui->cancelSearchButton);
    khfindkeys->attach(ui->searchEdit);

    // The grid and the buttons are left out of the chain; it covers only the entry fields.
    auto *chain = new EnterChain(this);
    chain->add({ui->shortNameEdit, ui->phoneEdit, ui->companyEdit, ui->addressEdit, ui->memoEdit,
                ui->contactEdit, ui->mobileEdit, ui->sexBox, ui->emailEdit, ui->webSiteEdit, ui->postcodeEdit,
                ui->salespersonBox, ui->jobBox, ui->qqEdit, ui->faxEdit});
}

PartnersPage::~PartnersPage()
{
    delete ui;
}

QString PartnersPage::layoutFile(PartnerNames::Kind kind)
{
    // Each kind keeps its own column layout file; Customer breaks out to the shared return below.
    switch (kind) {
    case PartnerNames::Kind::Supplier:
        return QStringLiteral("ghscolumn.ini");
    case PartnerNames::Kind::Other:
        return QStringLiteral("wldwcolumn.ini");
    case PartnerNames::Kind::Customer:
        break;
    }
    return QStringLiteral("khcolumn.ini");
}

void PartnersPage::openKind(PartnerNames::Kind kind)
{
    // A refused right changes nothing, and m_kind keeps the kind it had before.
    if (!permitCommand(m_window.userRights().partnersRight))
        return;
    // The kind is set before partnersTabShown and showAllRecords, since both read it for the
    // labels and the query.
    m_kind = kind;
    m_window.activatePage(m_window.page(ShellPage::Partners));
    partnersTabShown();
    showAllRecords();
}

void PartnersPage::partnersTabShown()
{
    const QString kind = partnerKindName();
    ui->salespersonBox->clear();
    try {
        ui->salespersonBox->addItems(UserNames::withSuperUser());
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
    }
    ui->salespersonBox->setCurrentIndex(-1);
    ui->salespersonBox->setEditText(m_window.currentUserName());
    // Users with operatorFixed cannot pick another salesperson; addRecord and editRecord also
    // force the signed-in name for them.
    ui->salespersonBox->setEnabled(!m_window.userRights().operatorFixed);
    // Edit and delete stay off until a row is clicked.
    ui->deleteButton->setEnabled(false);
    ui->editButton->setEnabled(false);

    ui->shortNameLabel->setText(kind + QStringLiteral("名称(必填)"));
    ui->listCaption->setText(kind + QStringLiteral("清单"));
    ui->partnersGroup->setTitle(kind + QStringLiteral("管理"));
    ui->contactLabel->setText(kind + QStringLiteral("姓名"));
    ui->companyLabel->setText(kind + QStringLiteral("公司名"));
    m_window.setPageCaption(m_window.page(ShellPage::Partners), kind + QStringLiteral("管理"));
}

bool PartnersPage::showRows(const QString &findText)
{
    const UserRightFlags &rights = m_window.userRights();
    // The statement gets the ownRecordsOnly right and the user name along with the search text;
    // only setQuery sits inside the handler.
    const PartnerRecords::Statement s =
        PartnerRecords::list(m_kind, findText, rights.ownRecordsOnly, m_window.currentUserName());
    DataGrid *grid = ui->partnersGrid;
    try {
        grid->setQuery(s.sql, s.binds, QStringLiteral("peoid"));
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        // On failure the grid and the selected id stay as they were, and false tells the caller to
        // keep its own state.
        return false;
    }
    // The selected id is cleared on every load, because the row it came from may have moved or
    // gone.
    m_window.setSelectedRecordId(QString());
    // peoid stays in the data; clicks, edits and deletes read it by name even though it is hidden.
    grid->hideColumns({QStringLiteral("peoid"), QStringLiteral("peotype")});
    // The layout is restored on every load with the file of the current kind, so switching kinds
    // switches layouts.
    restoreColumnLayout(*grid, layoutFile(m_kind), ColumnLayout::kPartnerWidths);
    return true;
}

void PartnersPage::emptyEntryTexts()
{
    for (QLineEdit *edit : {ui->shortNameEdit, ui->contactEdit, ui->companyEdit, ui->mobileEdit, ui->faxEdit,
                            ui->webSiteEdit, ui->postcodeEdit, ui->phoneEdit, ui->emailEdit, ui->qqEdit,
                            ui->addressEdit, ui->memoEdit})
        edit->clear();
}

void PartnersPage::showAllRecords()
{
    // The load result is ignored: even after a failed query the buttons go off, the panel closes
    // and the form empties.
    showRows(QString());
    ui->editButton->setEnabled(false);
    ui->deleteButton->setEnabled(false);
    ui->searchPanel->hide();
    emptyEntryTexts();
    // Focus is only moved when the page and the entry group are enabled.
    if (isEnabled() && ui->partnersGroup->isEnabled())
        ui->shortNameEdit->setFocus();
}

void PartnersPage::openSearch()
{
    // A second call while the panel is open does nothing, so the typed search text stays.
    if (!ui->searchPanel->isHidden())
        return;
    const QString kind = partnerKindName();
    ui->searchGroup->setTitle(kind + QStringLiteral("查询"));
    ui->searchHintText->setPlainText(QStringLiteral("您可以输入") + kind + QStringLiteral("名称，电话，电子邮件，QQ/MSN，") + kind
                                 + QStringLiteral("姓名，") + kind + QStringLiteral("公司名，地址，备注等内容进行查询"));
    ui->searchPanel->show();
    ui->searchEdit->setFocus();
}

void PartnersPage::runSearch()
{
    // On a failed query the panel stays open with its text, ready to try again.
    if (!showRows(ui->searchEdit->text()))
        return;
    ui->editButton->setEnabled(false);
    ui->deleteButton->setEnabled(false);
    emptyEntryTexts();
    ui->searchPanel->hide();
}

void PartnersPage::cancelSearch()
{
    ui->searchPanel->hide();
    // Cancelling gives focus to the grid's view, so keys go to the list.
    ui->partnersGrid->view()->setFocus();
}

void PartnersPage::partnersGridRowClicked(int row)
{
    DataGrid *grid = ui->partnersGrid;
    // Every field is filled from the grid column titled for that field and the current kind, with
    // the values trimmed; sex and job are boxes and take the value as edit text.
    for (const PartnerColumns::Column &c : PartnerColumns::all())
        setPartnerControlText(partnerControl(*ui, c.field),
                              grid->value(row, PartnerColumns::title(c.field, m_kind)).toString().trimmed());
    ui->deleteButton->setEnabled(true);
    ui->editButton->setEnabled(true);
    // The id is kept as text; edit and delete turn it back into a number with toLongLong.
    m_window.setSelectedRecordId(grid->value(row, QStringLiteral("peoid")).toString());
}

PartnerRecords::Partner PartnersPage::entry() const
{
    return partnerFromFields(*ui);
}

namespace {

QString duplicateText(const QString &kind)
{
    return QStringLiteral("该") + kind + QStringLiteral("简称已被使用,请重新输入另外一个") + kind + QStringLiteral("简称");
}

}

void PartnersPage::addRecord()
{
    const QString kind = partnerKindName();
    const QString name = ui->shortNameEdit->text().trimmed();
    // The text is trimmed, so a name of spaces alone is refused before any database call.
    if (name.isEmpty()) {
        Messages::hint(kind + QStringLiteral("名称不能为空！"));
        return;
    }
    PartnerRecords::Partner p = entry();
    // A user who may not change the operator files partners under the own name.
    if (m_window.userRights().operatorFixed)
        p.salesperson = m_window.currentUserName();
    try {
        if (PartnerRecords::nameTaken(m_kind, name)) {
            Messages::get().dialog(duplicateText(kind));
            return;
        }
        PartnerRecords::add(m_kind, p);
    } catch (const Sql::Error &e) {
        Messages::hint(e.withCause(QStringLiteral("数据处理失败！")));
        return;
    }
    Messages::hint(kind + QStringLiteral("增加成功"));
    // After a successful add the list reloads and the form empties, so the next add starts blank.
    showAllRecords();
}

void PartnersPage::editRecord()
{
    const QString kind = partnerKindName();
    // A user with noEdit gets no edit at all: the button is turned off and permitChange(false)
    // runs instead.
    if (m_window.userRights().noEdit) {
        ui->editButton->setEnabled(false);
        permitChange(false);
        return;
    }
    const QString selected = m_window.selectedRecordId();
    if (selected.isEmpty()) {
        Messages::hint(QStringLiteral("请选择您要修改的记录。"));
        return;
    }
    const QString name = ui->shortNameEdit->text().trimmed();
    if (name.isEmpty()) {
        Messages::hint(kind + QStringLiteral("简称不能为空！"));
        return;
    }
    const qint64 id = selected.toLongLong();
    PartnerRecords::Partner p = entry();
    if (m_window.userRights().operatorFixed)
        p.salesperson = m_window.currentUserName();
    // changed stays false when update returns false or throws; in the second case the message also
    // carries the cause.
    bool changed = false;
    QString failed = QStringLiteral("数据处理失败！");
    try {
        // The test runs only when the name changed; it then also finds the
        // partner itself when only the letter case changed.
        const QString stored = PartnerRecords::shortName(id);
        // For example, if the stored name and the typed name are both the same text, no lookup
        // runs, so saving other fields never hits the duplicate dialog.
        if (name != stored && PartnerRecords::nameTaken(m_kind, name)) {
            Messages::get().dialog(duplicateText(kind));
            return;
        }
        changed = PartnerRecords::update(id, m_kind, p);
    } catch (const Sql::Error &e) {
        failed = e.withCause(failed);
    }
    if (!changed) {
        Messages::hint(failed);
        return;
    }
    Messages::hint(kind + QStringLiteral("修改成功！"));
    // Show the change and keep the partner picked for further edits.
    DataGrid *grid = ui->partnersGrid;
    // The reload clears the selected id, so the id is put back afterwards; the row is selected
    // only when rowOfId still finds it in the new list.
    if (showRows(QString())) {
        m_window.setSelectedRecordId(selected);
        const int shown = grid->source()->rowOfId(id);
        if (shown >= 0)
            grid->setCurrentRow(shown);
    }
}

void PartnersPage::deleteRecords()
{
    if (m_window.userRights().noEdit) {
        ui->deleteButton->setEnabled(false);
        permitChange(false);
        return;
    }
    const QString selected = m_window.selectedRecordId();
    // An empty id means no row was clicked since the last load.
    if (selected.isEmpty()) {
        Messages::hint(QStringLiteral("当前表记录为空。"));
        return;
    }
    DataGrid *grid = ui->partnersGrid;
    QList<qint64> selectedIds;
    // The peoid of every selected row is collected; DeleteFlow gets these and the clicked id under
    // the SeveralElseClicked rule, and removes through PartnerRecords::remove.
    for (int row : grid->selectedRows())
        selectedIds << grid->value(row, QStringLiteral("peoid")).toLongLong();
    if (DeleteFlow::run<qint64>(DeleteChoice::Rule::SeveralElseClicked, selectedIds, selected.toLongLong(), {},
                                PartnerRecords::remove)
            .outcome
        == DeleteFlow::Outcome::Deleted)
        showAllRecords();
}

void PartnersPage::printList()
{
    GridPrintOptions options;
    options.title = partnerKindName() + QStringLiteral("清单");
    options.date = Clock::get().today();
    // The date at the foot's left, page of pages at its right.
    options.dateAtTop = false;
    options.footerLeft = QStringLiteral(" 打印日期:") + options.date.toString(QStringLiteral("yyyy-MM-dd"));
    options.pageNumbersRight = true;
    ui->partnersGrid->printPreview(options);
}
