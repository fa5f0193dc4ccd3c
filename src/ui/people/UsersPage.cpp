/*
 * Runs the users page: a grid of users loaded through UserRecords, one hidden edit panel that
 * serves both adding and changing a user, and a switch for the system-wide no-negative-stock
 * setting. A grid click stores the user id in m_selectedUserId, which edit, delete and change then
 * use. The save button's caption tells add mode from change mode. Showing the page, and a save
 * that passes its tests, reload the list and hide the panel. Database errors arrive as Sql::Error
 * and end as hints; none leaves this page.
 */
#include "UsersPage.h"
#include "ui_UsersPage.h"

#include "EnterChain.h"
#include "KeyDispatcher.h"
#include "DeleteFlow.h"
#include "Messages.h"
#include "Schema.h"
#include "SqlError.h"
#include "ShellActions.h"

namespace {

}

// Needs the main window for the users page slot; the page reloads itself whenever that slot is
// activated.
UsersPage::UsersPage(ShellActions &window, QWidget *parent)
    : QWidget(parent)
    , m_window(window)
    , ui(new Ui::UsersPage)
{
    ui->setupUi(this);
    // The panel starts hidden. panelShown() reads this state, so F6 and Esc stay inert until add
    // or edit shows it.
    ui->userFieldsGroup->hide();
    // The edits' length limits come from Schema for the userinfo columns userId, userName and
    // userPass.
    ui->userIdEdit->setMaxLength(Schema::maxLength(QStringLiteral("userinfo"), QStringLiteral("userId")));
    ui->userNameEdit->setMaxLength(Schema::maxLength(QStringLiteral("userinfo"), QStringLiteral("userName")));
    ui->passwordEdit->setMaxLength(Schema::maxLength(QStringLiteral("userinfo"), QStringLiteral("userPass")));

    connect(ui->addButton, &QPushButton::clicked, this, &UsersPage::addRecord);
    connect(ui->editButton, &QPushButton::clicked, this, &UsersPage::editRecord);
    connect(ui->deleteButton, &QPushButton::clicked, this, &UsersPage::deleteRecords);
    connect(ui->saveButton, &QPushButton::clicked, this, &UsersPage::saveUser);
    connect(ui->cancelButton, &QPushButton::clicked, this, &UsersPage::cancelWindow);
    // clicked, not toggled: the switch set from code on showing writes nothing.
    connect(ui->noNegativeStockCheck, &QCheckBox::clicked, this, &UsersPage::noNegativeStockCheckClicked);
    connect(ui->usersGrid, &DataGrid::rowClicked, this, [this](int row, const QVariantMap &) { usersGridRowClicked(row); });

    // F2 adds, F3 edits and F4 deletes, but only while focus is in the grid or one of those three
    // buttons.
    auto *ygglkeys = new FunctionKeyDispatcher(this);
    ygglkeys->bind(Qt::Key_F2, ui->addButton);
    ygglkeys->bind(Qt::Key_F3, ui->editButton);
    ygglkeys->bind(Qt::Key_F4, ui->deleteButton);
    ygglkeys->attach({ui->usersGrid, ui->addButton, ui->editButton, ui->deleteButton});

    // This is a second dispatcher for the panel fields. Both handlers test panelShown()
    // themselves, so the keys do nothing while the panel is hidden.
    auto *ygeditkeys = new FunctionKeyDispatcher(this);
    ygeditkeys->bind(Qt::Key_F6, [this] {
        if (panelShown())
            saveUser();
    });
    ygeditkeys->bind(Qt::Key_Escape, [this] {
        if (panelShown())
            cancelWindow();
    });
    ygeditkeys->attach({ui->userIdEdit, ui->userNameEdit, ui->passwordEdit, ui->checkckqtyhCheck, ui->noRepaymentCheck,
                        ui->noNegativeStockCheck, ui->checteditCheck, ui->checkggyhCheck});

    // The check boxes are not in the chain; Enter only walks the three text fields.
    auto *chain = new EnterChain(this);
    chain->add({ui->userIdEdit, ui->userNameEdit, ui->passwordEdit});

    QWidget *page = window.page(ShellPage::Users);
    // Any other page being activated is ignored; only the users page slot, captured as page,
    // triggers a reload.
    window.onPageActivated(this, [this, page](QWidget *shown) {
        if (shown == page)
            usersTabShown();
    });
}

UsersPage::~UsersPage()
{
    delete ui;
}

bool UsersPage::panelShown() const
{
    // isHidden reflects only this group's own hide/show, so the answer does not depend on whether
    // the page itself is on screen.
    return !ui->userFieldsGroup->isHidden();
}

bool UsersPage::addMode() const
{
    // The mode travels in the save button's caption: addRecord sets "增加(F6)" and editRecord sets
    // "修改(F6)". Any caption without 增加 counts as change mode.
    return ui->saveButton->text().contains(QStringLiteral("增加"));
}

QList<QCheckBox *> UsersPage::rightBoxes() const
{
    // fillPanel and panelUser pair the i-th box with entry i of UserRecords::rightColumns(). This
    // list of eleven boxes must therefore keep the same order as that list, and must not be longer
    // than it.
    return {ui->purchaseRightCheck, ui->salesRightCheck, ui->stockCheck, ui->productProfitCheck, ui->incomeCheck, ui->usersCheck,
            ui->partnersRightCheck, ui->statsCheck, ui->backupRightCheck, ui->restoreRightCheck, ui->upgradeCheck};
}

void UsersPage::focusAddButton()
{
    // Skipped while the page is disabled.
    if (isEnabled())
        ui->addButton->setFocus();
}

void UsersPage::loadList()
{
    DataGrid *grid = ui->usersGrid;
    try {
        // If the query fails, the hint is shown and none of the titles or widths below are
        // applied.
        grid->setQuery(UserRecords::listSql());
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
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

void UsersPage::usersTabShown()
{
    // The switch is read again from the database at each showing. setChecked does not emit
    // clicked, so this does not write the value back.
    loadList();
    ui->userFieldsGroup->hide();
    focusAddButton();
    try {
        ui->noNegativeStockCheck->setChecked(UserRecords::noNegativeStock());
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
    }
}

void UsersPage::fillPanel(const UserRecords::User &user)
{
    ui->userIdEdit->setText(user.id);
    ui->userNameEdit->setText(user.name);
    ui->passwordEdit->setText(user.password);
    const QList<QCheckBox *> boxes = rightBoxes();
    const QList<UserRecords::RightColumn> &columns = UserRecords::rightColumns();
    for (int i = 0; i < boxes.size(); ++i)
        boxes.at(i)->setChecked(user.rights.*(columns.at(i).flag));
    // These four restrictions are outside rightBoxes() and are set one by one.
    ui->checteditCheck->setChecked(user.rights.noEdit);
    ui->checkckqtyhCheck->setChecked(user.rights.ownRecordsOnly);
    ui->noRepaymentCheck->setChecked(user.rights.noRepayment);
    ui->checkggyhCheck->setChecked(user.rights.operatorFixed);
}

UserRecords::User UsersPage::panelUser() const
{
    UserRecords::User user;
    // Leading and trailing spaces never reach the store; " bob " is saved and compared as "bob".
    user.id = ui->userIdEdit->text().trimmed();
    user.name = ui->userNameEdit->text().trimmed();
    user.password = ui->passwordEdit->text().trimmed();
    const QList<QCheckBox *> boxes = rightBoxes();
    const QList<UserRecords::RightColumn> &columns = UserRecords::rightColumns();
    for (int i = 0; i < boxes.size(); ++i)
        user.rights.*(columns.at(i).flag) = boxes.at(i)->isChecked();
    user.rights.noEdit = ui->checteditCheck->isChecked();
    user.rights.ownRecordsOnly = ui->checkckqtyhCheck->isChecked();
    user.rights.noRepayment = ui->noRepaymentCheck->isChecked();
    user.rights.operatorFixed = ui->checkggyhCheck->isChecked();
    return user;
}

void UsersPage::usersGridRowClicked(int row)
{
    // The id is recorded on every click, even with the panel hidden, so a later edit or delete
    // targets this row. The panel is refilled only when it is open in change mode; in add mode the
    // typed entry is kept.
    m_selectedUserId = ui->usersGrid->value(row, QStringLiteral("userId")).toString();
    if (!panelShown() || addMode())
        return;
    UserRecords::User user;
    try {
        // If read finds no user, the panel is left unchanged without a message.
        if (UserRecords::read(m_selectedUserId, &user))
            fillPanel(user);
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
    }
}

void UsersPage::addRecord()
{
    // Shows the panel in add mode, with only the sales right checked and the four restrictions
    // cleared. The text fields keep whatever they last held; only a stored save empties them.
    ui->saveButton->setText(QStringLiteral("增加(F6)"));
    ui->userFieldsGroup->show();
    for (QCheckBox *box : rightBoxes())
        box->setChecked(box == ui->salesRightCheck);
    for (QCheckBox *box : {ui->checteditCheck, ui->checkckqtyhCheck, ui->noRepaymentCheck, ui->checkggyhCheck})
        box->setChecked(false);
    ui->userIdEdit->setFocus();
}

void UsersPage::editRecord()
{
    // An empty selection and a failed read give the same hint.
    if (m_selectedUserId.isEmpty()) {
        Messages::hint(QStringLiteral("请指定您要修改的记录！"));
        return;
    }
    UserRecords::User user;
    try {
        if (!UserRecords::read(m_selectedUserId, &user)) {
            Messages::hint(QStringLiteral("请指定您要修改的记录！"));
            return;
        }
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        return;
    }
    ui->saveButton->setText(QStringLiteral("修改(F6)"));
    fillPanel(user);
    // This becomes the old key that saveUser passes to change(), even if the user edits the id
    // field.
    m_selectedUserId = user.id;
    ui->userFieldsGroup->show();
    ui->userIdEdit->setFocus();
}

void UsersPage::deleteRecords()
{
    DataGrid *grid = ui->usersGrid;
    // An empty grid is reported before a missing selection.
    if (grid->rowCount() == 0) {
        Messages::hint(QStringLiteral("当前用户表中记录为空"));
        return;
    }
    if (m_selectedUserId.isEmpty()) {
        Messages::hint(QStringLiteral("请指定您要删除的记录！"));
        return;
    }
    // DeleteChoice::targets, under this rule, picks the ids from the selected rows' userIds and
    // the last clicked id. Only when it yields exactly one is the question built from that user's
    // stored id and name.
    const DeleteChoice::Rule rule = DeleteChoice::Rule::SeveralElseClicked;
    QStringList selected;
    for (int row : grid->selectedRows())
        selected << grid->value(row, QStringLiteral("userId")).toString();
    QString clicked = m_selectedUserId;
    DeleteFlow::Options options;
    options.success.clear(); // said after the list is loaded again
    if (DeleteChoice::targets(rule, selected, clicked).size() == 1) {
        // The row last clicked, which the question names.
        UserRecords::User user;
        try {
            // The user may have vanished since the click; the delete is then refused without
            // asking.
            if (!UserRecords::read(m_selectedUserId, &user)) {
                Messages::hint(QStringLiteral("请指定您要删除的记录！"));
                return;
            }
        } catch (const Sql::Error &e) {
            Messages::hint(e.message());
            return;
        }
        options.singleQuestion =
            QStringLiteral("您确定要删除用户") + user.id + QStringLiteral(" ( ") + user.name + QStringLiteral(")吗！");
        clicked = user.id;
    }
    // Only a Deleted outcome clears the selection, reloads and reports. Any other outcome leaves
    // the list and m_selectedUserId as they were.
    if (DeleteFlow::run<QString>(rule, selected, clicked, options, UserRecords::remove).outcome
        != DeleteFlow::Outcome::Deleted)
        return;
    m_selectedUserId.clear();
    loadList();
    Messages::hint(QStringLiteral("删除成功！"));
}

void UsersPage::saveUser()
{
    const UserRecords::User user = panelUser();
    // The trimmed id is compared, and the reserved name is refused in both modes.
    if (user.id == superUserName()) {
        Messages::hint(QStringLiteral("\"超级用户\"系统已经默认存在,请重新输入用户名"));
        ui->userIdEdit->setFocus();
        return;
    }
    bool saved = true;
    try {
        // The outer try catches errors from exists() or from a test. These return without
        // reloading, so the panel stays open with its entry.
        if (addMode()) {
            QString refusal;
            QLineEdit *focus = ui->userIdEdit;
            // The first failing test picks the message and the focus: duplicate, then empty id,
            // then empty name. An empty name moves focus to the name field.
            if (UserRecords::exists(user.id))
                refusal = QStringLiteral("该用户名已经存在,请重新输入用户名");
            else if (user.id.isEmpty())
                refusal = QStringLiteral("用户名不能为空！");
            else if (user.name.isEmpty()) {
                refusal = QStringLiteral("用户名称不能为空！");
                focus = ui->userNameEdit;
            }
            if (!refusal.isEmpty()) {
                Messages::hint(refusal);
                focus->setFocus();
                return;
            }
            try {
                // A database refusal here is reported, and saved becomes false. The flow still
                // falls through to the reload below, so the panel closes.
                UserRecords::add(user);
                Messages::hint(QStringLiteral("数据处理成功！"));
            } catch (const Sql::Error &e) {
                Messages::hint(e.withCause(QStringLiteral("数据处理失败！")));
                saved = false;
            }
        } else {
            // The id tests run only when the id was changed. Keeping the same id skips the
            // duplicate test, which would otherwise find the user itself. An empty name is not
            // checked in change mode.
            if (user.id != m_selectedUserId) {
                if (user.id.isEmpty()) {
                    Messages::hint(QStringLiteral("用户名不能为空！"));
                    ui->userIdEdit->setFocus();
                    return;
                }
                if (UserRecords::exists(user.id)) {
                    Messages::hint(QStringLiteral("该用户名已经存在,请重新输入用户名"));
                    ui->userIdEdit->setFocus();
                    return;
                }
            }
            bool changed = false;
            QString failed = QStringLiteral("数据处理失败！");
            try {
                // The change is keyed by the old id. A false return and an exception both count as
                // failure; only an exception adds its cause to the message.
                changed = UserRecords::change(m_selectedUserId, user);
            } catch (const Sql::Error &e) {
                failed = e.withCause(failed);
            }
            if (changed) {
                // The selection follows a renamed user, so a further edit or delete finds it under
                // its new id.
                m_selectedUserId = user.id;
                Messages::hint(QStringLiteral("修改成功"));
            } else {
                Messages::hint(failed);
                saved = false;
            }
        }
    } catch (const Sql::Error &e) {
        Messages::hint(e.message());
        return;
    }
    // A save that got past the tests closes the panel over a fresh list, also
    // when the database refused it; only a stored user empties the fields.
    if (saved)
        for (QLineEdit *edit : {ui->userIdEdit, ui->userNameEdit, ui->passwordEdit})
            edit->clear();
    // Reloads the list, hides the panel and rereads the switch.
    usersTabShown();
}

void UsersPage::cancelWindow()
{
    // Only hides the panel; the fields and the mode caption keep their state until the next add or
    // edit.
    ui->userFieldsGroup->hide();
    focusAddButton();
}

void UsersPage::noNegativeStockCheckClicked()
{
    try {
        // The setting is written at once on each click, independent of the save button; a failure
        // is only reported.
        UserRecords::setNoNegativeStock(ui->noNegativeStockCheck->isChecked());
    } catch (const Sql::Error &e) {
        Messages::hint(e.withCause(QStringLiteral("数据处理失败！")));
    }
}
