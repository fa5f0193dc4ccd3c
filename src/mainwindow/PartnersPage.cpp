/*
 * One page on tab sheet 7 serves three kinds of partner: customer, supplier and other. openKind
 * sets the kind in m_kind, and the captions, the listed rows and the column layout file all follow
 * it. Clicking a grid row copies its fields into the entry form and stores its peoid as the main
 * window's selected record id. Edit and delete read that id, and every successful showRows clears
 * it. Add, edit and delete go through PartnerRecords; after add and delete the page reloads all
 * rows and empties the form.
 */
#include "PartnersPage.h"
#include "ui_PartnersPage.h"

#include "Clock.h"
#include "ColumnLayout.h"
#include "EnterChain.h"
#include "ExcelImportLauncher.h"
#include "Grid.h"
#include "GroupSmsWindow.h"
#include "KeyDispatcher.h"
#include "Messages.h"
#include "PartnerFields.h"
#include "Schema.h"
#include "Sql.h"
#include "TFrm_shopmanage.h"
#include "UserNames.h"
#include "ui_TFrm_shopmanage.h"

#include <QMenu>
#include <QTableView>

namespace {

void tell(const QString &text)
{
    Messages::get().box(text, QStringLiteral("提示"));
}

// Limits an edit to the length of the named column in the KhGHS table. These column names are
// ASCII, so Latin-1 suffices.
void setLimit(QLineEdit *edit, const char *column)
{
    edit->setMaxLength(Schema::maxLength(QStringLiteral("KhGHS"), QString::fromLatin1(column)));
}

// The list's fifteen value fields by their position in the list (1 to 15).
QString listField(PartnerNames::Kind kind, int position)
{
    // Position p reads fields[p - 1]. For example, 3 gives 公司名 and 15 gives 备注. Entry 0 is empty
    // because position 1 is built from the kind word. Positions outside 1 to 15 give an empty
    // string through value().
    static const QStringList fields = {QString(), QStringLiteral("主联系人"), QStringLiteral("公司名"),
                                       QStringLiteral("联系电话"), QStringLiteral("手机"), QStringLiteral("电子邮箱"),
                                       QStringLiteral("传真"), QStringLiteral("通讯地址"), QStringLiteral("邮编"),
                                       QStringLiteral("性别"), QStringLiteral("职务"), QStringLiteral("QQMSN"),
                                       QStringLiteral("网址"), QStringLiteral("业务员"), QStringLiteral("备注")};
    return position == 1 ? PartnerNames::kindWord(kind) + QStringLiteral("简称") : fields.value(position - 1);
}

}

PartnersPage::PartnersPage(TFrm_shopmanage &window, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , ui(new Ui::PartnersPage)
{
    ui->setupUi(this);
    // The find panel starts hidden; SBKHGLQueryClick opens it only while it is hidden.
    ui->PalKhgl->hide();
    ui->edpeosex->setCurrentIndex(0);
    ui->edpeojob->setCurrentIndex(0);

    setLimit(ui->EdPeoName, "Peocode");
    setLimit(ui->EdPeoContPeoname, "PeoContPeoname");
    setLimit(ui->EdPeoCompanyname, "PeoCompanyname");
    setLimit(ui->EdPeoTel, "PeoTel");
    setLimit(ui->EdPeomobil, "Peomobil");
    setLimit(ui->EdPeoEmail, "PeoEmail");
    setLimit(ui->EdPeofax, "Peofax");
    setLimit(ui->MemoPeoAddr, "PeoAddr");
    setLimit(ui->EdPeopostcode, "Peopostcode");
    setLimit(ui->edpeosex->lineEdit(), "Peosex");
    setLimit(ui->edpeojob->lineEdit(), "Peojob");
    setLimit(ui->EdPeoQQ, "PeoQQ");
    setLimit(ui->EdPeowww, "Peowww");
    setLimit(ui->edPeoywy->lineEdit(), "Peoywy");
    setLimit(ui->MemoPeoMemo, "PeoMemo");

    connect(ui->SBKHGLAdd, &QPushButton::clicked, this, &PartnersPage::SBKHGLAddClick);
    connect(ui->SBKHGLDel, &QPushButton::clicked, this, &PartnersPage::SBKHGLDelClick);
    connect(ui->SBKHGLEdit, &QPushButton::clicked, this, &PartnersPage::SBKHGLEditClick);
    connect(ui->SBKHGLAll, &QPushButton::clicked, this, &PartnersPage::SBKHGLAllClick);
    connect(ui->SBFINDKhglALL, &QPushButton::clicked, this, &PartnersPage::SBKHGLAllClick);
    connect(ui->SBKHGLQuery, &QPushButton::clicked, this, &PartnersPage::SBKHGLQueryClick);
    connect(ui->SBFindKH, &QPushButton::clicked, this, &PartnersPage::SBFindKHClick);
    connect(ui->SBCANCELFIND, &QPushButton::clicked, this, &PartnersPage::SBCANCELFINDClick);
    connect(ui->SBKHGLPrint, &QPushButton::clicked, this, &PartnersPage::SBKHGLPrintClick);
    connect(ui->DBGridEh5, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { DBGridEh5CellClick(row); });
    // The one group SMS window of the main window, as the menu opens it.
    connect(ui->BTdxqf, &QPushButton::clicked, this, [this] { GroupSmsWindow::open(&m_window); });

    // PopEXCEL: the import of this kind of partner; all records again after it.
    auto *popExcel = new QMenu(this);
    QAction *import = popExcel->addAction(QStringLiteral("导入EXCEL"));
    import->setObjectName(QStringLiteral("MenuDREXECEL"));
    // Reloads all rows only when the import reports true.
    connect(import, &QAction::triggered, this, [this] {
        if (MenuDREXECELClick(m_window))
            SBKHGLAllClick();
    });
    ui->SBKHGLExcel->setMenu(popExcel);

    auto *khglkeys = new FunctionKeyDispatcher(this);
    khglkeys->bind(Qt::Key_F2, ui->SBKHGLAdd);
    khglkeys->bind(Qt::Key_F3, ui->SBKHGLDel);
    khglkeys->bind(Qt::Key_F4, ui->SBKHGLEdit);
    khglkeys->bind(Qt::Key_F5, ui->SBKHGLAll);
    khglkeys->bind(Qt::Key_F6, ui->SBKHGLQuery);
    // F7 opens the Excel button's menu instead of clicking the button.
    khglkeys->bind(Qt::Key_F7, [this] { ui->SBKHGLExcel->showMenu(); });
    khglkeys->bind(Qt::Key_F8, ui->SBKHGLPrint);
    khglkeys->attach({ui->EdPeoName, ui->EdPeoTel, ui->EdPeoCompanyname, ui->MemoPeoAddr, ui->MemoPeoMemo,
                      ui->EdPeoContPeoname, ui->EdPeomobil, ui->edpeosex, ui->EdPeoEmail, ui->EdPeowww,
                      ui->EdPeopostcode, ui->edPeoywy, ui->edpeojob, ui->EdPeoQQ, ui->EdPeofax, ui->DBGridEh5,
                      ui->SBKHGLAdd, ui->SBKHGLDel, ui->SBKHGLEdit, ui->SBKHGLAll, ui->SBKHGLQuery, ui->SBKHGLExcel,
                      ui->SBKHGLPrint});

    // The find panel's keys act only from its find box.
    auto *khfindkeys = new FunctionKeyDispatcher(this);
    khfindkeys->bind(Qt::Key_F5, ui->SBFINDKhglALL);
    khfindkeys->bind(Qt::Key_F6, ui->SBFindKH);
    khfindkeys->bind(Qt::Key_Escape, ui->SBCANCELFIND);
    khfindkeys->attach(ui->EdfindKh);

    // Enter steps through the fifteen entry fields in this order.
    auto *chain = new EnterChain(this);
    chain->add({ui->EdPeoName, ui->EdPeoTel, ui->EdPeoCompanyname, ui->MemoPeoAddr, ui->MemoPeoMemo,
                ui->EdPeoContPeoname, ui->EdPeomobil, ui->edpeosex, ui->EdPeoEmail, ui->EdPeowww, ui->EdPeopostcode,
                ui->edPeoywy, ui->edpeojob, ui->EdPeoQQ, ui->EdPeofax});
}

PartnersPage::~PartnersPage()
{
    delete ui;
}

QString PartnersPage::layoutFile(PartnerNames::Kind kind)
{
    // The Customer case breaks out to the final return, as does any value not listed, so both use
    // khcolumn.ini.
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
    // On refusal nothing changes, m_kind included.
    if (!permitCommand(m_window.userRights().khglright))
        return;
    // The kind is set before activating and relabelling, so the captions and the loaded rows all
    // match the new kind.
    m_kind = kind;
    m_window.activatePage(m_window.form().spSkinTabSheet7);
    spSkinTabSheet7Show();
    SBKHGLAllClick();
}

void PartnersPage::spSkinTabSheet7Show()
{
    const QString kind = PartnerKindName();
    ui->edPeoywy->clear();
    // A failed user list is reported, and the box is still filled with the current user's name
    // below.
    try {
        ui->edPeoywy->addItems(UserNames::withSuperUser());
    } catch (const Sql::Error &e) {
        tell(e.message());
    }
    ui->edPeoywy->setCurrentIndex(-1);
    ui->edPeoywy->setEditText(m_window.currentUserName());
    // With ggyhright set, the salesperson box is locked to the own name.
    ui->edPeoywy->setEnabled(!m_window.userRights().ggyhright);
    ui->SBKHGLDel->setEnabled(false);
    ui->SBKHGLEdit->setEnabled(false);

    // Every caption, including the tab's own, is built from the kind name.
    ui->spSkinLabel41->setText(kind + QStringLiteral("名称(必填)"));
    ui->listCaption->setText(kind + QStringLiteral("清单"));
    ui->spSkinGroupBox1->setTitle(kind + QStringLiteral("管理"));
    ui->spSkinLabel46->setText(kind + QStringLiteral("姓名"));
    ui->spSkinLabel47->setText(kind + QStringLiteral("公司名"));
    m_window.setPageCaption(m_window.form().spSkinTabSheet7, kind + QStringLiteral("管理"));
}

bool PartnersPage::showRows(const QString &findText)
{
    const UserRightFlags &rights = m_window.userRights();
    // With Nockqtyhright set, only the current user's partners are listed. An empty find text
    // lists all partners of the kind.
    const PartnerRecords::Statement s =
        PartnerRecords::list(m_kind, findText, rights.Nockqtyhright, m_window.currentUserName());
    DataGrid *grid = ui->DBGridEh5;
    try {
        grid->setQuery(s.sql, s.binds, QStringLiteral("peoid"));
    } catch (const Sql::Error &e) {
        tell(e.message());
        return false;
    }
    m_window.setSelectedRecordId(QString());
    // The id and type columns stay in the model for lookups but are hidden from view. Widths come
    // from the kind's layout file, with kPartnerWidths as the default.
    grid->hideColumns({QStringLiteral("peoid"), QStringLiteral("peotype")});
    RestoreColumnLayout(*grid, layoutFile(m_kind), ColumnLayout::kPartnerWidths);
    return true;
}

void PartnersPage::emptyEntryTexts()
{
    // Only the twelve line edits are cleared; the sex, job and salesperson boxes keep their text.
    for (QLineEdit *edit : {ui->EdPeoName, ui->EdPeoContPeoname, ui->EdPeoCompanyname, ui->EdPeomobil, ui->EdPeofax,
                            ui->EdPeowww, ui->EdPeopostcode, ui->EdPeoTel, ui->EdPeoEmail, ui->EdPeoQQ,
                            ui->MemoPeoAddr, ui->MemoPeoMemo})
        edit->clear();
}

void PartnersPage::SBKHGLAllClick()
{
    // The result is ignored, so the form is reset even when the reload fails.
    showRows(QString());
    ui->SBKHGLEdit->setEnabled(false);
    ui->SBKHGLDel->setEnabled(false);
    ui->PalKhgl->hide();
    emptyEntryTexts();
    // Focus moves to the name field only when both the page and the form's group box are enabled.
    if (isEnabled() && ui->spSkinGroupBox1->isEnabled())
        ui->EdPeoName->setFocus();
}

void PartnersPage::SBKHGLQueryClick()
{
    // Does nothing while the panel is open, so the typed find text survives a second press.
    if (!ui->PalKhgl->isHidden())
        return;
    const QString kind = PartnerKindName();
    ui->spSkinGroupBox15->setTitle(kind + QStringLiteral("查询"));
    ui->Memokhfind->setPlainText(QStringLiteral("您可以输入") + kind + QStringLiteral("名称，电话，电子邮件，QQ/MSN，") + kind
                                 + QStringLiteral("姓名，") + kind + QStringLiteral("公司名，地址，备注等内容进行查询"));
    ui->PalKhgl->show();
    ui->EdfindKh->setFocus();
}

void PartnersPage::SBFindKHClick()
{
    // On failure the panel stays open with the find text, so the search can be retried.
    if (!showRows(ui->EdfindKh->text()))
        return;
    ui->SBKHGLEdit->setEnabled(false);
    ui->SBKHGLDel->setEnabled(false);
    emptyEntryTexts();
    ui->PalKhgl->hide();
}

void PartnersPage::SBCANCELFINDClick()
{
    ui->PalKhgl->hide();
    // Closing the panel puts focus back on the grid's view.
    ui->DBGridEh5->view()->setFocus();
}

void PartnersPage::DBGridEh5CellClick(int row)
{
    DataGrid *grid = ui->DBGridEh5;
    // Each value is read by the column name from listField and trimmed.
    auto text = [&](int position) { return grid->value(row, listField(m_kind, position)).toString().trimmed(); };
    ui->EdPeoName->setText(text(1));
    ui->EdPeoContPeoname->setText(text(2));
    ui->EdPeoCompanyname->setText(text(3));
    ui->EdPeoTel->setText(text(4));
    ui->EdPeomobil->setText(text(5));
    ui->EdPeoEmail->setText(text(6));
    ui->EdPeofax->setText(text(7));
    ui->MemoPeoAddr->setText(text(8));
    ui->EdPeopostcode->setText(text(9));
    ui->edpeosex->setEditText(text(10));
    ui->edpeojob->setEditText(text(11));
    ui->EdPeoQQ->setText(text(12));
    ui->EdPeowww->setText(text(13));
    ui->edPeoywy->setEditText(text(14));
    ui->MemoPeoMemo->setText(text(15));
    ui->SBKHGLDel->setEnabled(true);
    ui->SBKHGLEdit->setEnabled(true);
    // The stored id is what edit and delete act on. It stays set until the next successful reload.
    m_window.setSelectedRecordId(grid->value(row, QStringLiteral("peoid")).toString());
}

PartnerRecords::Partner PartnersPage::entry() const
{
    return partnerFromFields(*ui);
}

namespace {

QString duplicateText(const QString &kind)
{
    // The message names the kind twice, for example around 简称 for customers or suppliers.
    return QStringLiteral("该") + kind + QStringLiteral("简称已被使用,请重新输入另外一个") + kind + QStringLiteral("简称");
}

}

void PartnersPage::SBKHGLAddClick()
{
    const QString kind = PartnerKindName();
    const QString name = ui->EdPeoName->text().trimmed();
    // A name of only spaces counts as empty, because it is trimmed first.
    if (name.isEmpty()) {
        tell(kind + QStringLiteral("名称不能为空！"));
        return;
    }
    PartnerRecords::Partner p = entry();
    // A user who may not change the operator files partners under the own name.
    if (m_window.userRights().ggyhright)
        p.salesperson = m_window.currentUserName();
    try {
        // A taken name shows a dialog and adds nothing. An Sql::Error from either call gives the
        // same failure message.
        if (PartnerRecords::nameTaken(m_kind, name)) {
            Messages::get().dialog(duplicateText(kind));
            return;
        }
        PartnerRecords::add(m_kind, p);
    } catch (const Sql::Error &) {
        tell(QStringLiteral("数据处理失败！"));
        return;
    }
    tell(kind + QStringLiteral("增加成功"));
    // A successful add reloads all rows, which clears the selection and the form.
    SBKHGLAllClick();
}

void PartnersPage::SBKHGLEditClick()
{
    const QString kind = PartnerKindName();
    // Without the edit right, the button is switched off and permitChange(false) is called;
    // nothing is saved.
    if (m_window.userRights().Noeditright) {
        ui->SBKHGLEdit->setEnabled(false);
        permitChange(false);
        return;
    }
    const QString selected = m_window.selectedRecordId();
    // Empty means no row has been clicked since the last reload.
    if (selected.isEmpty()) {
        tell(QStringLiteral("请选择您要修改的记录。"));
        return;
    }
    const QString name = ui->EdPeoName->text().trimmed();
    if (name.isEmpty()) {
        tell(kind + QStringLiteral("简称不能为空！"));
        return;
    }
    // A non-numeric id turns into 0 here.
    const qint64 id = selected.toLongLong();
    PartnerRecords::Partner p = entry();
    if (m_window.userRights().ggyhright)
        p.salesperson = m_window.currentUserName();
    bool changed = false;
    try {
        // The test runs only when the name changed; it then also finds the
        // partner itself when only the letter case changed.
        const QString stored = PartnerRecords::shortName(id);
        if (name != stored && PartnerRecords::nameTaken(m_kind, name)) {
            Messages::get().dialog(duplicateText(kind));
            return;
        }
        // The update reports whether it changed the record. A false result or an Sql::Error both
        // give the failure message.
        changed = PartnerRecords::update(id, m_kind, p);
    } catch (const Sql::Error &) {
        changed = false;
    }
    if (!changed) {
        tell(QStringLiteral("数据处理失败！"));
        return;
    }
    tell(kind + QStringLiteral("修改成功！"));
    // Show the change and keep the partner picked for further edits.
    DataGrid *grid = ui->DBGridEh5;
    // The reload clears the selected id, so it is set back. The row is made current again only if
    // rowOfId still finds the id; otherwise it returns -1.
    if (showRows(QString())) {
        m_window.setSelectedRecordId(selected);
        const int shown = grid->source()->rowOfId(id);
        if (shown >= 0)
            grid->setCurrentRow(shown);
    }
}

void PartnersPage::SBKHGLDelClick()
{
    // Without the edit right, nothing is deleted and the button is switched off.
    if (m_window.userRights().Noeditright) {
        ui->SBKHGLDel->setEnabled(false);
        permitChange(false);
        return;
    }
    const QString selected = m_window.selectedRecordId();
    if (selected.isEmpty()) {
        tell(QStringLiteral("当前表记录为空。"));
        return;
    }
    DataGrid *grid = ui->DBGridEh5;
    QList<qint64> ids;
    const QList<int> rows = grid->selectedRows();
    // With several rows selected, their own peoid values are deleted, and the count is shown in
    // the question. For example, three rows give 这3条记录.
    if (rows.size() > 1) {
        for (int row : rows)
            ids << grid->value(row, QStringLiteral("peoid")).toLongLong();
        if (!Messages::get().question(QStringLiteral("您确定要删除选中的这") + QString::number(ids.size())
                                      + QStringLiteral("条记录吗？！")))
            return;
    } else {
        if (!Messages::get().question(QStringLiteral("您确定要删除这条记录吗？！")))
            return;
        // With one row or none selected in the grid, the id clicked last is deleted, not the
        // grid's current selection.
        ids << selected.toLongLong();
    }
    int deleted = 0;
    try {
        deleted = PartnerRecords::remove(ids);
    } catch (const Sql::Error &) {
        deleted = 0;
    }
    // remove returns the number of deleted rows. A count of 0 or an Sql::Error counts as a
    // failure.
    if (deleted == 0) {
        tell(QStringLiteral("数据处理失败！"));
        return;
    }
    tell(QStringLiteral("删除记录成功！"));
    SBKHGLAllClick();
}

void PartnersPage::SBKHGLPrintClick()
{
    GridPrintOptions options;
    // The printout is titled with the kind's list name and dated today by the program's clock.
    options.title = PartnerKindName() + QStringLiteral("清单");
    options.date = Clock::get().today();
    ui->DBGridEh5->printPreview(options);
}
