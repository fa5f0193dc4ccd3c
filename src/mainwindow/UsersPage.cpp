/*
 * The staff page shows a grid of users with their right flags, and an edit panel that stays hidden
 * until add or change. A row click records SelectedUserId. Add and change open the panel in a mode
 * told apart only by the text on the confirm button, and but_sureClick checks the entry, stores it
 * through UserRecords, then resets the page through spSkinTabSheet4Show. The right check boxes are
 * paired by position with UserRecords::rightColumns(), whose member pointers move each flag
 * between box and rights struct. The page refreshes each time the main window activates
 * spSkinTabSheet4.
 */
#include "UsersPage.h"
#include "ui_UsersPage.h"

#include "EnterChain.h"
#include "KeyDispatcher.h"
#include "Messages.h"
#include "Schema.h"
#include "Sql.h"
#include "TFrm_shopmanage.h"
#include "ui_TFrm_shopmanage.h"

namespace {

void tell(const QString &text)
{
    Messages::get().box(text, QStringLiteral("提示"));
}

}

UsersPage::UsersPage(TFrm_shopmanage &window, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , ui(new Ui::UsersPage)
{
    ui->setupUi(this);
    ui->pan_usermaneage->hide();
    // Each edit is limited to its column's length from Schema, so typed text fits the table.
    ui->Edit_userId->setMaxLength(Schema::maxLength(QStringLiteral("userinfo"), QStringLiteral("userId")));
    ui->Edit_userName->setMaxLength(Schema::maxLength(QStringLiteral("userinfo"), QStringLiteral("userName")));
    ui->Edit_userPass->setMaxLength(Schema::maxLength(QStringLiteral("userinfo"), QStringLiteral("userPass")));

    connect(ui->Button_add, &QPushButton::clicked, this, &UsersPage::Button_addClick);
    connect(ui->Button_change, &QPushButton::clicked, this, &UsersPage::Button_changeClick);
    connect(ui->Button_dele, &QPushButton::clicked, this, &UsersPage::Button_deleClick);
    connect(ui->but_sure, &QPushButton::clicked, this, &UsersPage::but_sureClick);
    connect(ui->but_cancel, &QPushButton::clicked, this, &UsersPage::but_cancelClick);
    // clicked, not toggled: the switch set from code on showing writes nothing.
    connect(ui->CheckFKC, &QCheckBox::clicked, this, &UsersPage::CheckFKCClick);
    // Only the row index is used; the row's value map is ignored.
    connect(ui->DBGridEh4, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { DBGridEh4CellClick(row); });

    // F2 to F4 press the list buttons and are attached to the grid and those three buttons.
    auto *ygglkeys = new FunctionKeyDispatcher(this);
    ygglkeys->bind(Qt::Key_F2, ui->Button_add);
    ygglkeys->bind(Qt::Key_F3, ui->Button_change);
    ygglkeys->bind(Qt::Key_F4, ui->Button_dele);
    ygglkeys->attach({ui->DBGridEh4, ui->Button_add, ui->Button_change, ui->Button_dele});

    auto *ygeditkeys = new FunctionKeyDispatcher(this);
    // F6 and Esc act only while the panel is shown.
    ygeditkeys->bind(Qt::Key_F6, [this] {
        if (panelShown())
            but_sureClick();
    });
    ygeditkeys->bind(Qt::Key_Escape, [this] {
        if (panelShown())
            but_cancelClick();
    });
    ygeditkeys->attach({ui->Edit_userId, ui->Edit_userName, ui->Edit_userPass, ui->Checkckqtyh, ui->CheckHK,
                        ui->CheckFKC, ui->ChectEdit, ui->Checkggyh});

    auto *chain = new EnterChain(this);
    chain->add({ui->Edit_userId, ui->Edit_userName, ui->Edit_userPass});

    // The lambda compares each activated page with this stored pointer.
    QWidget *page = window.form().spSkinTabSheet4;
    connect(&window, &TFrm_shopmanage::pageActivated, this, [this, page](QWidget *shown) {
        if (shown == page)
            spSkinTabSheet4Show();
    });
}

UsersPage::~UsersPage()
{
    delete ui;
}

bool UsersPage::panelShown() const
{
    // isHidden reports the panel's own hide flag, even when the whole page is not visible.
    return !ui->pan_usermaneage->isHidden();
}

bool UsersPage::addMode() const
{
    // The mode is read from the button text, "增加(F6)" set by add or "修改(F6)" set by change, so
    // that text and this test must change together.
    return ui->but_sure->text().contains(QStringLiteral("增加"));
}

QList<QCheckBox *> UsersPage::rightBoxes() const
{
    // The order must match UserRecords::rightColumns(). fillPanel and panelUser pair the lists by
    // index over boxes.size(), so rightColumns needs at least these eleven entries.
    return {ui->chkrkright, ui->chkckright, ui->chkkcright, ui->chksplrright, ui->chkSZright, ui->chkyhright,
            ui->chkkhglright, ui->chkstatright, ui->chkSjbfright, ui->chkSjhyright, ui->chkZxsjright};
}

void UsersPage::focusAddButton()
{
    if (isEnabled())
        ui->Button_add->setFocus();
}

void UsersPage::loadList()
{
    DataGrid *grid = ui->DBGridEh4;
    try {
        // On a query error the column setup is skipped.
        grid->setQuery(UserRecords::listSql());
    } catch (const Sql::Error &e) {
        tell(e.message());
        return;
    }
    grid->setColumnVisible(grid->columnOf(QStringLiteral("id")), false);
    grid->setColumnTitle(grid->columnOf(QStringLiteral("userId")), QStringLiteral("登录名"));
    grid->setColumnTitle(grid->columnOf(QStringLiteral("userName")), QStringLiteral("员工姓名"));
    for (const UserRecords::RightColumn &c : UserRecords::rightColumns()) {
        const int column = grid->columnOf(QString::fromLatin1(c.column));
        const QString title = QString::fromUtf8(c.listTitle);
        grid->setColumnTitle(column, title);
        // Wide enough for the title's own row of the heading.
        grid->setColumnWidth(column, qMax(60, fontMetrics().horizontalAdvance(title.section(QLatin1Char('|'), -1)) + 16));
    }
}

void UsersPage::spSkinTabSheet4Show()
{
    loadList();
    ui->pan_usermaneage->hide();
    focusAddButton();
    try {
        ui->CheckFKC->setChecked(UserRecords::noNegativeStock());
    } catch (const Sql::Error &e) {
        tell(e.message());
    }
}

void UsersPage::fillPanel(const UserRecords::User &user)
{
    ui->Edit_userId->setText(user.id);
    ui->Edit_userName->setText(user.name);
    ui->Edit_userPass->setText(user.password);
    const QList<QCheckBox *> boxes = rightBoxes();
    const QList<UserRecords::RightColumn> &columns = UserRecords::rightColumns();
    for (int i = 0; i < boxes.size(); ++i)
        boxes.at(i)->setChecked(user.rights.*(columns.at(i).flag));
    // These four flags are not in rightColumns, so they are set one by one.
    ui->ChectEdit->setChecked(user.rights.Noeditright);
    ui->Checkckqtyh->setChecked(user.rights.Nockqtyhright);
    ui->CheckHK->setChecked(user.rights.NoHKright);
    ui->Checkggyh->setChecked(user.rights.ggyhright);
}

UserRecords::User UsersPage::panelUser() const
{
    UserRecords::User user;
    // All three texts are trimmed, so leading and trailing spaces never reach the store, including
    // in the password.
    user.id = ui->Edit_userId->text().trimmed();
    user.name = ui->Edit_userName->text().trimmed();
    user.password = ui->Edit_userPass->text().trimmed();
    const QList<QCheckBox *> boxes = rightBoxes();
    const QList<UserRecords::RightColumn> &columns = UserRecords::rightColumns();
    for (int i = 0; i < boxes.size(); ++i)
        user.rights.*(columns.at(i).flag) = boxes.at(i)->isChecked();
    user.rights.Noeditright = ui->ChectEdit->isChecked();
    user.rights.Nockqtyhright = ui->Checkckqtyh->isChecked();
    user.rights.NoHKright = ui->CheckHK->isChecked();
    user.rights.ggyhright = ui->Checkggyh->isChecked();
    return user;
}

void UsersPage::DBGridEh4CellClick(int row)
{
    // The selection is recorded on every click, even with the panel closed, so change and delete
    // act on the row clicked last.
    SelectedUserId = ui->DBGridEh4->value(row, QStringLiteral("userId")).toString();
    // In add mode the panel keeps the new entry, and a closed panel is not filled.
    if (!panelShown() || addMode())
        return;
    UserRecords::User user;
    try {
        if (UserRecords::read(SelectedUserId, &user))
            fillPanel(user);
    } catch (const Sql::Error &e) {
        tell(e.message());
    }
}

void UsersPage::Button_addClick()
{
    ui->but_sure->setText(QStringLiteral("增加(F6)"));
    ui->pan_usermaneage->show();
    for (QCheckBox *box : rightBoxes())
        box->setChecked(box == ui->chkckright);
    for (QCheckBox *box : {ui->ChectEdit, ui->Checkckqtyh, ui->CheckHK, ui->Checkggyh})
        box->setChecked(false);
    ui->Edit_userId->setFocus();
}

void UsersPage::Button_changeClick()
{
    if (SelectedUserId.isEmpty()) {
        tell(QStringLiteral("请指定您要修改的记录！"));
        return;
    }
    UserRecords::User user;
    try {
        if (!UserRecords::read(SelectedUserId, &user)) {
            tell(QStringLiteral("请指定您要修改的记录！"));
            return;
        }
    } catch (const Sql::Error &e) {
        tell(e.message());
        return;
    }
    ui->but_sure->setText(QStringLiteral("修改(F6)"));
    fillPanel(user);
    SelectedUserId = user.id;
    ui->pan_usermaneage->show();
    ui->Edit_userId->setFocus();
}

void UsersPage::Button_deleClick()
{
    DataGrid *grid = ui->DBGridEh4;
    // An empty grid is tested before the selection.
    if (grid->rowCount() == 0) {
        tell(QStringLiteral("当前用户表中记录为空"));
        return;
    }
    if (SelectedUserId.isEmpty()) {
        tell(QStringLiteral("请指定您要删除的记录！"));
        return;
    }
    QStringList ids;
    const QList<int> selected = grid->selectedRows();
    // With more than one row selected, the ids come from those rows and not from SelectedUserId;
    // the question gives their count.
    if (selected.size() > 1) {
        for (int row : selected)
            ids << grid->value(row, QStringLiteral("userId")).toString();
        if (!Messages::get().question(QStringLiteral("您确定要删除选中的这") + QString::number(ids.size())
                                      + QStringLiteral("条记录吗？！")))
            return;
    } else {
        // One row or none selected: the row last clicked, which the question names.
        UserRecords::User user;
        try {
            if (!UserRecords::read(SelectedUserId, &user)) {
                tell(QStringLiteral("请指定您要删除的记录！"));
                return;
            }
        } catch (const Sql::Error &e) {
            tell(e.message());
            return;
        }
        if (!Messages::get().question(QStringLiteral("您确定要删除用户") + user.id + QStringLiteral(" ( ") + user.name
                                      + QStringLiteral(")吗！")))
            return;
        ids << user.id;
    }
    int deleted = 0;
    try {
        // An exception counts as zero deleted; any count above zero is reported as success.
        deleted = UserRecords::remove(ids);
    } catch (const Sql::Error &) {
        deleted = 0;
    }
    if (deleted == 0) {
        tell(QStringLiteral("数据处理失败！"));
        return;
    }
    SelectedUserId.clear();
    loadList();
    tell(QStringLiteral("删除成功！"));
}

void UsersPage::but_sureClick()
{
    const UserRecords::User user = panelUser();
    // This test comes before the mode test, so neither an add nor a rename can take that id.
    if (user.id == superUserName()) {
        tell(QStringLiteral("\"超级用户\"系统已经默认存在,请重新输入用户名"));
        ui->Edit_userId->setFocus();
        return;
    }
    bool saved = true;
    try {
        if (addMode()) {
            QString refusal;
            QLineEdit *focus = ui->Edit_userId;
            // The refusals are tested in this order: duplicate id, empty id, empty name.
            if (UserRecords::exists(user.id))
                refusal = QStringLiteral("该用户名已经存在,请重新输入用户名");
            else if (user.id.isEmpty())
                refusal = QStringLiteral("用户名不能为空！");
            else if (user.name.isEmpty()) {
                refusal = QStringLiteral("用户名称不能为空！");
                focus = ui->Edit_userName;
            }
            if (!refusal.isEmpty()) {
                tell(refusal);
                focus->setFocus();
                return;
            }
            try {
                // The inner catch covers only the insert; the outer one covers exists() and the
                // rest.
                UserRecords::add(user);
                tell(QStringLiteral("数据处理成功！"));
            } catch (const Sql::Error &) {
                tell(QStringLiteral("数据处理失败！"));
                saved = false;
            }
        } else {
            // The empty and duplicate tests run only when the id differs from the selected one.
            if (user.id != SelectedUserId) {
                if (user.id.isEmpty()) {
                    tell(QStringLiteral("用户名不能为空！"));
                    ui->Edit_userId->setFocus();
                    return;
                }
                if (UserRecords::exists(user.id)) {
                    tell(QStringLiteral("该用户名已经存在,请重新输入用户名"));
                    ui->Edit_userId->setFocus();
                    return;
                }
            }
            bool changed = false;
            try {
                // The change is keyed by the old id, which allows a rename.
                changed = UserRecords::change(SelectedUserId, user);
            } catch (const Sql::Error &) {
                changed = false;
            }
            if (changed) {
                // The selection follows a renamed user.
                SelectedUserId = user.id;
                tell(QStringLiteral("修改成功"));
            } else {
                tell(QStringLiteral("数据处理失败！"));
                saved = false;
            }
        }
    } catch (const Sql::Error &e) {
        // An error here returns with the panel still open and the fields kept.
        tell(e.message());
        return;
    }
    // A save that got past the tests closes the panel over a fresh list, also
    // when the database refused it; only a stored user empties the fields.
    if (saved)
        for (QLineEdit *edit : {ui->Edit_userId, ui->Edit_userName, ui->Edit_userPass})
            edit->clear();
    // This reloads the list, hides the panel and rereads CheckFKC, after a failed save as well.
    spSkinTabSheet4Show();
}

void UsersPage::but_cancelClick()
{
    // Cancel hides the panel without clearing its fields.
    ui->pan_usermaneage->hide();
    focusAddButton();
}

void UsersPage::CheckFKCClick()
{
    try {
        // If the store fails, the box stays as clicked while the message is shown.
        UserRecords::setNoNegativeStock(ui->CheckFKC->isChecked());
    } catch (const Sql::Error &) {
        tell(QStringLiteral("数据处理失败！"));
    }
}
