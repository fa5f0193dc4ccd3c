/*
 * Drives the users page and the partners page of a signed-in main window against a fresh test
 * database for each test. Helpers in the anonymous namespace seed users and partners through the
 * record classes, read the userinfo table back as compact strings, and find or select grid rows by
 * value. Each test builds a Fixture, which may first add the signed-in user with given rights,
 * then calls the page slots or sends the keys a user would. It then checks the texts
 * RecordingMessages recorded, the stored rows and the widget state, with answer(true) standing in
 * for a yes to any question. init opens the database before the recorders, and cleanup drops the
 * recorders before the database.
 */
#include "AppPaths.h"
#include "ColumnLayout.h"
#include "ControlEvents.h"
#include "DataGrid.h"
#include "GroupSmsWindow.h"
#include "PartnerRecords.h"
#include "PartnersPage.h"
#include "RecordingDesktop.h"
#include "RecordingMessages.h"
#include "Sql.h"
#include "MainWindow.h"
#include "TestDatabase.h"
#include "UserRecords.h"
#include "UsersPage.h"
#include "ui_PartnersPage.h"
#include "ui_MainWindow.h"
#include "ui_UsersPage.h"

#include <QFile>
#include <QFontMetricsF>
#include <QItemSelectionModel>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

#include <memory>

using PartnerNames::Kind;

namespace {

// "id:name:rights" of every user, rights as the names of the set columns.
QStringList users()
{
    QStringList out;
    // ORDER BY userId keeps the list comparable with fixed expectations, and SELECT * lets each
    // right column be read by its own name.
    Sql::Rows q = Sql::run(QStringLiteral("SELECT * FROM userinfo ORDER BY userId"));
    while (q.next()) {
        QStringList held;
        // Rights are listed in the order rightColumns returns them, and only those whose column
        // holds a non-zero value. A user with none therefore ends in a bare colon, as in the
        // "e:名e:" that deleteUsers expects.
        for (const UserRecords::RightColumn &c : UserRecords::rightColumns())
            if (q.value(QString::fromLatin1(c.column)).toInt())
                held << QString::fromLatin1(c.column);
        out << q.value(QStringLiteral("userId")).toString() + QLatin1Char(':') + q.value(QStringLiteral("userName")).toString()
                + QLatin1Char(':') + held.join(QLatin1Char(','));
    }
    return out;
}

// rights is a comma list matched to column names without regard to case, so "rkright,ggyhright"
// sets those two flags. A name that matches no column sets nothing, and an empty string adds a
// user with no rights.
void addUser(const QString &id, const QString &name, const QString &rights = {})
{
    UserRecords::User u;
    u.id = id;
    u.name = name;
    for (const QString &right : rights.split(QLatin1Char(','), Qt::SkipEmptyParts))
        for (const UserRecords::RightColumn &c : UserRecords::rightColumns())
            if (right.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
                u.rights.*(c.flag) = true;
    UserRecords::add(u);
}

int rowOf(DataGrid *grid, const QString &field, const QString &value)
{
    // Compares the field as text and returns the first matching row, or -1 when none matches;
    // callers hand the result straight to the page.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->value(row, field).toString() == value)
            return row;
    return -1;
}

void selectRows(DataGrid *grid, const QList<int> &rows)
{
    QItemSelectionModel *selection = grid->view()->selectionModel();
    // Clearing first means an empty list leaves no row selected, which lets a delete fall back to
    // the last clicked row.
    selection->clearSelection();
    for (int row : rows)
        selection->select(grid->model()->index(row, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Only code, memo and salesperson are set. The id returned by PartnerRecords::add is what
// partnerEditUsesThePickedRecord compares with the window's selected record id.
qint64 addPartner(Kind kind, const QString &code, const QString &memo = {}, const QString &salesperson = {})
{
    PartnerRecords::Partner p;
    p.code = code;
    p.memo = memo;
    p.salesperson = salesperson;
    return PartnerRecords::add(kind, p);
}

QStringList listed(DataGrid *grid, const QString &field)
{
    QStringList out;
    // Grid values in display order, so a comparison also checks the order of the rows.
    for (int row = 0; row < grid->rowCount(); ++row)
        out << grid->value(row, field).toString();
    return out;
}

// A signed-in main window over a fresh database.
struct Fixture {
    // The super user is not added to userinfo. Any other user is added first, named user + "名" and
    // given the rights listed, so partner tests can match a salesperson name such as "u1名". The
    // pages are looked up as children of the window and stay null when absent.
    explicit Fixture(const QString &user = QStringLiteral("超级用户"), const QString &userRights = {})
    {
        if (user != QStringLiteral("超级用户"))
            addUser(user, user + QStringLiteral("名"), userRights);
        window = std::make_unique<MainWindow>(user);
        usersPage = window->findChild<UsersPage *>();
        partnersPage = window->findChild<PartnersPage *>();
    }
    // The window owns both pages, so the two raw pointers below are valid only while it lives.
    std::unique_ptr<MainWindow> window;
    UsersPage *usersPage = nullptr;
    PartnersPage *partnersPage = nullptr;
};

}

// Each private slot runs between init and cleanup, so every test starts from an empty database and
// an empty message record.
class PeopleTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void userSave_data();
    void userSave();
    void changePanelFollowsTheClickedRow();
    void deleteUsers();
    void noNegativeStockSwitch();
    void panelKeysActOnlyWhilePanelShown();

    void partnerListAndFind();
    void partnerListOfOwnPartnersOnly();
    void partnerEditUsesThePickedRecord();
    void partnerRowClickFillsEveryField();
    void partnerEditDuplicateTest();
    void partnerDelete();
    void partnerAddCarriesTheUserUnderOperatorLock();
    void groupSmsOpensFromTheMenuAndThePartnersPage();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordingMessages> m_messages;
    std::unique_ptr<RecordingDesktop> m_desktop;
};

void PeopleTest::init()
{
    // If the database does not open, init fails and the test body does not run.
    m_db = std::make_unique<TestDatabase>();
    QVERIFY(m_db->isOpen());
    m_messages = std::make_unique<RecordingMessages>();
    m_desktop = std::make_unique<RecordingDesktop>();
}

void PeopleTest::cleanup()
{
    // The recorders go before the database they were created after.
    m_messages.reset();
    m_desktop.reset();
    m_db.reset();
}

void PeopleTest::userSave_data()
{
    // Each row gives the single message the save must show and the whole userinfo content
    // afterwards. Every row starts from the user admin, who holds rkright and ggyhright.
    QTest::addColumn<bool>("change");   // change the user admin, else add
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("refused"); // the database refuses every write to userinfo

    const QString admin = QStringLiteral("admin:管理员:rkright,ggyhright");
    const QString exists = QStringLiteral("该用户名已经存在,请重新输入用户名");
    // An added user is expected to store ckright as its only right.
    QTest::newRow("add gets sales only")
        << false << "u1" << "张三" << "数据处理成功！" << QStringList{admin, QStringLiteral("u1:张三:ckright")} << false;
    // Ids are trimmed before they are tested, so the super user's name padded with blanks is still
    // refused.
    QTest::newRow("add super user with blanks")
        << false << " 超级用户 " << "张三" << "\"超级用户\"系统已经默认存在,请重新输入用户名" << QStringList{admin} << false;
    // The id test ignores case, so "ADMIN" collides with the existing "admin".
    QTest::newRow("add existing id in other case") << false << "ADMIN" << "张三" << exists << QStringList{admin} << false;
    QTest::newRow("add empty id") << false << "  " << "张三" << "用户名不能为空！" << QStringList{admin} << false;
    QTest::newRow("add empty name") << false << "u1" << " " << "用户名称不能为空！" << QStringList{admin} << false;
    QTest::newRow("rename") << true << "boss" << "老板" << "修改成功"
                            << QStringList{QStringLiteral("boss:老板:rkright,ggyhright")} << false;
    // A rename that changes only the letter case of the user's own id is refused with the same
    // message as a clash with another user.
    QTest::newRow("rename in letter case only") << true << "Admin" << "管理员" << exists << QStringList{admin} << false;
    QTest::newRow("rename to empty") << true << "" << "管理员" << "用户名不能为空！" << QStringList{admin} << false;
    QTest::newRow("rename to super user") << true << "超级用户" << "管理员"
                                          << "\"超级用户\"系统已经默认存在,请重新输入用户名" << QStringList{admin} << false;
    // Unlike an add, a change accepts and stores an empty user name.
    QTest::newRow("empty name is stored on change")
        << true << "admin" << "" << "修改成功" << QStringList{QStringLiteral("admin::rkright,ggyhright")} << false;
    // With the triggers in place, both rows expect the failure message and an unchanged table.
    QTest::newRow("add refused by the database")
        << false << "u1" << "张三" << "数据处理失败！" << QStringList{admin} << true;
    QTest::newRow("change refused by the database")
        << true << "boss" << "老板" << "数据处理失败！" << QStringList{admin} << true;
}

void PeopleTest::userSave()
{
    QFETCH(bool, change);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QStringList, stored);
    QFETCH(bool, refused);

    addUser(QStringLiteral("admin"), QStringLiteral("管理员"), QStringLiteral("rkright,ggyhright"));
    Fixture f;
    UsersPage *page = f.usersPage;
    QVERIFY(page);
    page->usersTabShown();
    // Change rows click row 0, which holds the only user, and open it for editing; add rows open
    // an empty panel.
    if (change) {
        page->usersGridRowClicked(0);
        page->editRecord();
        QCOMPARE(page->form().saveButton->text(), QStringLiteral("修改(F6)"));
        QVERIFY(page->form().checkggyhCheck->isChecked());
    } else {
        page->addRecord();
    }
    page->form().userIdEdit->setText(id);
    page->form().userNameEdit->setText(name);
    // The triggers are created after the form is filled, so only the save runs into them.
    // RAISE(ABORT) makes every INSERT or UPDATE on userinfo fail.
    if (refused)
        for (const char *event : {"INSERT", "UPDATE"})
            Sql::exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON userinfo BEGIN SELECT RAISE(ABORT, 'locked'); END")
                          .arg(QLatin1String(event)));
    page->saveUser();

    QCOMPARE(m_messages->texts(), QStringList{message});
    QCOMPARE(users(), stored);
    const bool saved = message == QStringLiteral("数据处理成功！") || message == QStringLiteral("修改成功");
    // A save past the tests closes the panel over a reloaded list, also when
    // the database refused it; a refused test leaves the panel as it was.
    const bool tested = saved || message == QStringLiteral("数据处理失败！");
    // For example, a refused add shows the failure message and counts as tested, so the panel is
    // expected to be closed. An empty id fails the checks and leaves the panel open.
    QCOMPARE(page->panelShown(), !tested);
    // Only a successful save clears the id edit; after a refused save the typed id is still there.
    QCOMPARE(page->form().userIdEdit->text(), saved ? QString() : id);
    // The grid is reloaded after every save, so its row count follows the table.
    QCOMPARE(page->form().usersGrid->rowCount(), int(stored.size()));
}

void PeopleTest::changePanelFollowsTheClickedRow()
{
    addUser(QStringLiteral("a"), QStringLiteral("甲"), QStringLiteral("rkright"));
    addUser(QStringLiteral("b"), QStringLiteral("乙"), QStringLiteral("kcright,NoHKright"));
    Fixture f;
    UsersPage *page = f.usersPage;
    page->usersTabShown();
    DataGrid *grid = page->form().usersGrid;
    QCOMPARE(grid->rowCount(), 2);

    // Once the panel is open for editing, clicking another row refills it from that row, and the
    // save then goes to the user clicked last.
    page->usersGridRowClicked(rowOf(grid, QStringLiteral("userId"), QStringLiteral("a")));
    page->editRecord();
    QCOMPARE(page->form().userNameEdit->text(), QStringLiteral("甲"));
    page->usersGridRowClicked(rowOf(grid, QStringLiteral("userId"), QStringLiteral("b")));
    QCOMPARE(page->form().userIdEdit->text(), QStringLiteral("b"));
    // b holds kcright and NoHKright, and exactly the matching boxes are checked while
    // purchaseRightCheck stays clear.
    QVERIFY(page->form().stockCheck->isChecked());
    QVERIFY(!page->form().purchaseRightCheck->isChecked());
    QVERIFY(page->form().noRepaymentCheck->isChecked());
    page->form().userNameEdit->setText(QStringLiteral("乙二"));
    page->saveUser();
    // a is untouched, and b keeps its rights under the new name.
    QCOMPARE(users(), (QStringList{QStringLiteral("a:甲:rkright"), QStringLiteral("b:乙二:kcright,NoHKright")}));

    // The grid never shows the password.
    QCOMPARE(grid->columnOf(QStringLiteral("userPass")), -1);
}

void PeopleTest::deleteUsers()
{
    Fixture f;
    UsersPage *page = f.usersPage;
    page->usersTabShown();
    // With no users in the table, the page reports an empty table before asking anything.
    page->deleteRecords();
    QCOMPARE(m_messages->last(), QStringLiteral("当前用户表中记录为空"));

    for (const char *id : {"a", "b", "c", "d", "e"})
        addUser(QString::fromLatin1(id), QStringLiteral("名") + QString::fromLatin1(id));
    page->usersTabShown();
    DataGrid *grid = page->form().usersGrid;
    // Clearing before each call lets last() and texts() speak for that call alone.
    m_messages->clear();
    page->deleteRecords();
    QCOMPARE(m_messages->last(), QStringLiteral("请指定您要删除的记录！"));

    // No multi-selection: the row last clicked, named in the question, even
    // when the grid's cursor went elsewhere.
    m_messages->clear();
    page->usersGridRowClicked(rowOf(grid, QStringLiteral("userId"), QStringLiteral("b")));
    grid->setCurrentRow(rowOf(grid, QStringLiteral("userId"), QStringLiteral("d")));
    selectRows(grid, {});
    // The queued answer says yes to the confirmation question that deleteRecords asks.
    m_messages->answer(true);
    page->deleteRecords();
    // The question names the id followed by the name, and success is reported as a second message.
    QCOMPARE(m_messages->texts(), (QStringList{QStringLiteral("您确定要删除用户b ( 名b)吗！"), QStringLiteral("删除成功！")}));
    QCOMPARE(users().size(), 4);
    QVERIFY(!UserRecords::exists(QStringLiteral("b")));

    // Three selected rows.
    m_messages->clear();
    page->usersGridRowClicked(0);
    // With three rows selected, the question gives the count instead of a name. Only e is left
    // afterwards, so rows 0 to 2 held a, c and d.
    selectRows(grid, {0, 1, 2});
    m_messages->answer(true);
    page->deleteRecords();
    QCOMPARE(m_messages->entries().first().text, QStringLiteral("您确定要删除选中的这3条记录吗？！"));
    QCOMPARE(users(), QStringList{QStringLiteral("e:名e:")});

    // A delete the database refuses is reported, not announced as done.
    Sql::exec(QStringLiteral("CREATE TRIGGER keep_users BEFORE DELETE ON userinfo BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    m_messages->clear();
    page->usersGridRowClicked(0);
    m_messages->answer(true);
    page->deleteRecords();
    QCOMPARE(m_messages->last(), QStringLiteral("数据处理失败！"));
    // The failed delete leaves the one remaining user in place.
    QCOMPARE(users().size(), 1);
}

void PeopleTest::noNegativeStockSwitch()
{
    Fixture f;
    UsersPage *page = f.usersPage;
    // Joins count(*) and max(fkc) with a colon, and ifnull turns the null max of an empty table
    // into an empty string. An empty table therefore reads "0:", and a single row with fkc 1 reads
    // "1:1".
    auto rows = [] { return Sql::scalar(QStringLiteral("SELECT count(*) || ':' || ifnull(max(fkc), '') FROM cjyhpwd")).toString(); };
    page->usersTabShown();
    QVERIFY(!page->form().noNegativeStockCheck->isChecked());
    QCOMPARE(rows(), QStringLiteral("0:"));

    setCheckedAndClick(page->form().noNegativeStockCheck, true);
    // The first click inserts the single cjyhpwd row.
    QCOMPARE(rows(), QStringLiteral("1:1"));
    setCheckedAndClick(page->form().noNegativeStockCheck, false);
    // The second click updates that row to 0 rather than adding a new one, so the count stays 1.
    QCOMPARE(rows(), QStringLiteral("1:0"));

    // Set from the stored value on showing: nothing written.
    Sql::exec(QStringLiteral("UPDATE cjyhpwd SET fkc = 1"));
    // Any update made while the tab is shown would be aborted by this trigger. The test expects
    // the box checked and no message raised.
    Sql::exec(QStringLiteral("CREATE TRIGGER watch BEFORE UPDATE ON cjyhpwd BEGIN SELECT RAISE(ABORT, 'written'); END"));
    page->usersTabShown();
    QVERIFY(page->form().noNegativeStockCheck->isChecked());
    QVERIFY(m_messages->entries().isEmpty());
}

void PeopleTest::panelKeysActOnlyWhilePanelShown()
{
    Fixture f;
    UsersPage *page = f.usersPage;
    page->usersTabShown();
    QVERIFY(!page->panelShown());
    page->form().userIdEdit->setText(QStringLiteral("u1"));
    page->form().userNameEdit->setText(QStringLiteral("张三"));
    // While the panel is hidden, F6 on the id edit or on the check box saves nothing and shows no
    // message.
    QTest::keyClick(page->form().userIdEdit, Qt::Key_F6);
    QTest::keyClick(page->form().noNegativeStockCheck, Qt::Key_F6);
    QVERIFY(users().isEmpty());
    QVERIFY(m_messages->entries().isEmpty());

    // F2 on the list opens the panel; the edits keep their text.
    QTest::keyClick(page->form().usersGrid->view(), Qt::Key_F2);
    QVERIFY(page->panelShown());
    // Escape closes the panel without saving.
    QTest::keyClick(page->form().userNameEdit, Qt::Key_Escape);
    QVERIFY(!page->panelShown());
    QVERIFY(users().isEmpty());

    // addRecord reopens the panel without clearing the edits. F6 from the password edit then saves
    // the earlier text, giving the same stored row as an add in userSave.
    page->addRecord();
    QTest::keyClick(page->form().passwordEdit, Qt::Key_F6);
    QCOMPARE(users(), QStringList{QStringLiteral("u1:张三:ckright")});
    QVERIFY(!page->panelShown());
}

void PeopleTest::partnerListAndFind()
{
    addPartner(Kind::Customer, QStringLiteral("张三"));
    addPartner(Kind::Supplier, QStringLiteral("华丰"));
    // The memo texts are chosen for the search below: one holds a literal percent sign, both hold
    // 100.
    addPartner(Kind::Customer, QStringLiteral("李四"), QStringLiteral("老客户 100%"));
    addPartner(Kind::Customer, QStringLiteral("王五"), QStringLiteral("100 箱"));
    Fixture f;
    PartnersPage *page = f.partnersPage;
    QVERIFY(page);
    DataGrid *grid = page->form().partnersGrid;
    const QString layout = ColumnLayout::filePath(QStringLiteral("khcolumn.ini"));
    // The customer layout file must not exist yet, so openKind has to write it.
    QVERIFY(!QFile::exists(layout));
    // A font whose date width is known, so the default width below is a
    // number worked out by hand: WenQuanYi Micro Hei at 24 px unhinted sets
    // "0000-00-00" in 121.1875 px, which widens a default width by
    // 121.1875 / 60 (ColumnLayout::scaledWidths; see ColumnLayoutTest).
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(24);
    font.setHintingPreference(QFont::PreferNoHinting);
    grid->setFont(font);
    // If the font measures the date differently here, this fails at once instead of the width
    // check further down.
    QCOMPARE(QFontMetricsF(grid->font()).horizontalAdvance(QStringLiteral("0000-00-00")), 121.1875);

    page->openKind(Kind::Customer);
    QCOMPARE(f.window->activePage(), f.window->form().partnersTab);
    // The customers appear in reverse order of adding, and the supplier is left out.
    QCOMPARE(listed(grid, QStringLiteral("客户简称")), (QStringList{QStringLiteral("王五"), QStringLiteral("李四"),
                                                                   QStringLiteral("张三")}));
    QCOMPARE(page->form().listCaption->text(), QStringLiteral("客户清单"));
    // The layout file is written with the default widths when missing.
    QVERIFY(QFile::exists(layout));
    QCOMPARE(grid->columns().at(grid->columnOf(QStringLiteral("公司名"))).width, 182); // 90 * 2.0198 = 181.78
    // The id column is loaded but hidden.
    QVERIFY(!grid->columns().at(grid->columnOf(QStringLiteral("peoid"))).visible);

    // A saved layout is used as it is.
    grid->setColumnWidth(grid->columnOf(QStringLiteral("公司名")), 150);
    QVERIFY(saveColumnLayout(*grid, QStringLiteral("khcolumn.ini")));
    page->showAllRecords();
    QCOMPARE(grid->columns().at(grid->columnOf(QStringLiteral("公司名"))).width, 150);

    page->openSearch();
    QVERIFY(!page->form().searchPanel->isHidden());
    QCOMPARE(page->form().searchGroup->title(), QStringLiteral("客户查询"));
    // The search text is trimmed, and the % sign is matched as itself, so only the memo containing
    // "100%" matches. A search that runs hides the search panel.
    page->form().searchEdit->setText(QStringLiteral(" 100% "));
    page->runSearch();
    QCOMPARE(listed(grid, QStringLiteral("客户简称")), QStringList{QStringLiteral("李四")});
    QVERIFY(page->form().searchPanel->isHidden());

    // "100" matches both memos, still newest first.
    page->form().searchEdit->setText(QStringLiteral("100"));
    page->runSearch();
    QCOMPARE(listed(grid, QStringLiteral("客户简称")), (QStringList{QStringLiteral("王五"), QStringLiteral("李四")}));
    // An empty search lists every customer again.
    page->form().searchEdit->clear();
    page->runSearch();
    QCOMPARE(grid->rowCount(), 3);

    // Switching kind lists suppliers only, writes the supplier layout file, and relabels the form.
    page->openKind(Kind::Supplier);
    QCOMPARE(listed(grid, QStringLiteral("供货商简称")), QStringList{QStringLiteral("华丰")});
    QVERIFY(QFile::exists(ColumnLayout::filePath(QStringLiteral("ghscolumn.ini"))));
    QCOMPARE(page->form().shortNameLabel->text(), QStringLiteral("供货商名称(必填)"));
}

void PeopleTest::partnerListOfOwnPartnersOnly()
{
    // This user holds Nockqtyhright. The customer list then holds only partners whose salesperson
    // equals the user's name, "u1名", and a search cannot reach anyone else's partners.
    Fixture f(QStringLiteral("u1"), QStringLiteral("khglright,Nockqtyhright"));
    addPartner(Kind::Customer, QStringLiteral("张三"), {}, QStringLiteral("u1名"));
    addPartner(Kind::Customer, QStringLiteral("李四"), {}, QStringLiteral("别人"));
    PartnersPage *page = f.partnersPage;
    page->openKind(Kind::Customer);
    QCOMPARE(listed(page->form().partnersGrid, QStringLiteral("客户简称")), QStringList{QStringLiteral("张三")});
    page->form().searchEdit->setText(QStringLiteral("李"));
    page->runSearch();
    QCOMPARE(page->form().partnersGrid->rowCount(), 0);

    // A second window for a user without khglright: opening the page shows the refusal, and the
    // partners tab does not become active.
    Fixture without(QStringLiteral("u2"), QStringLiteral("rkright"));
    without.partnersPage->openKind(Kind::Customer);
    QCOMPARE(m_messages->last(), QStringLiteral("对不起，您无此权限"));
    QVERIFY(without.window->activePage() != without.window->form().partnersTab);
}

void PeopleTest::partnerEditUsesThePickedRecord()
{
    const qint64 first = addPartner(Kind::Customer, QStringLiteral("张三"));
    addPartner(Kind::Customer, QStringLiteral("李四"));
    Fixture f;
    PartnersPage *page = f.partnersPage;
    DataGrid *grid = page->form().partnersGrid;
    page->openKind(Kind::Customer);
    // An edit before any row has been clicked is refused.
    page->editRecord();
    QCOMPARE(m_messages->last(), QStringLiteral("请选择您要修改的记录。"));

    const int row = rowOf(grid, QStringLiteral("客户简称"), QStringLiteral("张三"));
    page->partnersGridRowClicked(row);
    // A row click stores the partner's id in the window as the selected record.
    QCOMPARE(f.window->selectedRecordId(), QString::number(first));
    QVERIFY(page->form().editButton->isEnabled());
    // The cursor moves on; the edit still changes the picked partner.
    grid->setCurrentRow(rowOf(grid, QStringLiteral("客户简称"), QStringLiteral("李四")));
    page->form().shortNameEdit->setText(QStringLiteral("张三丰"));
    page->form().phoneEdit->setText(QStringLiteral("123"));
    page->editRecord();
    QCOMPARE(m_messages->last(), QStringLiteral("客户修改成功！"));
    QCOMPARE(PartnerRecords::shortName(first), QStringLiteral("张三丰"));
    // The new name replaces the old one in the customer name list.
    QCOMPARE(PartnerNames::all(Kind::Customer), (QStringList{QStringLiteral("张三丰"), QStringLiteral("李四")}));
    QCOMPARE(grid->value(rowOf(grid, QStringLiteral("客户简称"), QStringLiteral("张三丰")), QStringLiteral("联系电话")).toString(),
             QStringLiteral("123"));

    // Every list load forgets the picked row.
    page->showAllRecords();
    QVERIFY(f.window->selectedRecordId().isEmpty());
    // Even after a fresh click, running a search clears the selection again.
    page->partnersGridRowClicked(0);
    page->runSearch();
    QVERIFY(f.window->selectedRecordId().isEmpty());
}

void PeopleTest::partnerRowClickFillsEveryField()
{
    // Every field gets a distinct value, so two widgets filled from swapped fields would fail the
    // comparison.
    PartnerRecords::Partner p;
    p.code = QStringLiteral("华丰");
    p.contact = QStringLiteral("王工");
    p.company = QStringLiteral("华丰公司");
    p.tel = QStringLiteral("0571-1234");
    p.mobile = QStringLiteral("139");
    p.email = QStringLiteral("a@b.cn");
    p.fax = QStringLiteral("0571-5678");
    p.address = QStringLiteral("杭州");
    p.postcode = QStringLiteral("310000");
    p.sex = QStringLiteral("女");
    p.job = QStringLiteral("采购");
    p.qq = QStringLiteral("42");
    p.www = QStringLiteral("hf.cn");
    p.salesperson = QStringLiteral("小李");
    p.memo = QStringLiteral("老客户");
    PartnerRecords::add(Kind::Supplier, p);
    Fixture f;
    PartnersPage *page = f.partnersPage;
    page->openKind(Kind::Supplier);
    // Row 0 is the only supplier.
    page->partnersGridRowClicked(0);
    Ui::PartnersPage &ui = page->form();
    const QStringList shown = {ui.shortNameEdit->text(), ui.contactEdit->text(),
                               ui.companyEdit->text(),   ui.phoneEdit->text(),
                               ui.mobileEdit->text(),    ui.emailEdit->text(),
                               ui.faxEdit->text(),       ui.addressEdit->text(),
                               ui.postcodeEdit->text(),  ui.sexBox->currentText(),
                               ui.jobBox->currentText(), ui.qqEdit->text(),
                               ui.webSiteEdit->text(),   ui.salespersonBox->currentText(),
                               ui.memoEdit->text()};
    QCOMPARE(shown,
             (QStringList{"华丰", "王工", "华丰公司", "0571-1234", "139", "a@b.cn", "0571-5678", "杭州", "310000", "女",
                          "采购", "42", "hf.cn", "小李", "老客户"}));
}

void PeopleTest::partnerEditDuplicateTest()
{
    addPartner(Kind::Customer, QStringLiteral("Acme"));
    addPartner(Kind::Customer, QStringLiteral("Bolt"));
    addPartner(Kind::Supplier, QStringLiteral("Cargo"));
    Fixture f;
    PartnersPage *page = f.partnersPage;
    DataGrid *grid = page->form().partnersGrid;
    page->openKind(Kind::Customer);
    const QString duplicate = QStringLiteral("该客户简称已被使用,请重新输入另外一个客户简称");

    page->partnersGridRowClicked(rowOf(grid, QStringLiteral("客户简称"), QStringLiteral("Bolt")));
    // The duplicate test ignores case, so "ACME" clashes with the other customer. The message is
    // shown as a dialog.
    page->form().shortNameEdit->setText(QStringLiteral("ACME"));
    page->editRecord();
    QCOMPARE(m_messages->last(), duplicate);
    QCOMPARE(m_messages->entries().last().kind, QStringLiteral("dialog"));
    // Only the letter case changed: the partner finds itself.
    page->form().shortNameEdit->setText(QStringLiteral("BOLT"));
    page->editRecord();
    QCOMPARE(m_messages->last(), duplicate);
    // Unchanged name: no test. A supplier's name is free for a customer.
    page->form().shortNameEdit->setText(QStringLiteral("Cargo"));
    page->editRecord();
    QCOMPARE(m_messages->last(), QStringLiteral("客户修改成功！"));
    // Saving again under the same name with only qq changed succeeds, because an unchanged name is
    // not tested.
    page->form().shortNameEdit->setText(QStringLiteral("Cargo"));
    page->form().qqEdit->setText(QStringLiteral("42"));
    page->editRecord();
    QCOMPARE(m_messages->last(), QStringLiteral("客户修改成功！"));
    QCOMPARE(PartnerNames::all(Kind::Customer), (QStringList{QStringLiteral("Acme"), QStringLiteral("Cargo")}));

    // Adding checks the same way.
    page->form().shortNameEdit->setText(QStringLiteral(" acme "));
    page->addRecord();
    QCOMPARE(m_messages->last(), duplicate);
    page->form().shortNameEdit->clear();
    page->addRecord();
    QCOMPARE(m_messages->last(), QStringLiteral("客户名称不能为空！"));
    // Neither refused add created a row.
    QCOMPARE(PartnerNames::all(Kind::Customer).size(), 2);
}

void PeopleTest::partnerDelete()
{
    for (const char *name : {"a", "b", "c", "d"})
        addPartner(Kind::Other, QString::fromLatin1(name));
    Fixture f;
    PartnersPage *page = f.partnersPage;
    DataGrid *grid = page->form().partnersGrid;
    page->openKind(Kind::Other);
    page->deleteRecords();
    QCOMPARE(m_messages->last(), QStringLiteral("当前表记录为空。"));

    page->partnersGridRowClicked(rowOf(grid, QStringLiteral("往来单位简称"), QStringLiteral("b")));
    selectRows(grid, {});
    m_messages->answer(true);
    page->deleteRecords();
    // mid(1) leaves out the message recorded by the first deleteRecords call, because the record
    // was not cleared before this one.
    QCOMPARE(m_messages->texts().mid(1), (QStringList{QStringLiteral("您确定要删除这条记录吗？！"),
                                                      QStringLiteral("删除记录成功！")}));
    QCOMPARE(PartnerNames::all(Kind::Other), (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}));
    // A delete also clears the window's selected record.
    QVERIFY(f.window->selectedRecordId().isEmpty());

    m_messages->clear();
    page->partnersGridRowClicked(0);
    // Rows 0 and 2 are selected; only c is left, so they held a and d.
    selectRows(grid, {0, 2});
    m_messages->answer(true);
    page->deleteRecords();
    QCOMPARE(m_messages->texts(), (QStringList{QStringLiteral("您确定要删除选中的这2条记录吗？！"),
                                               QStringLiteral("删除记录成功！")}));
    QCOMPARE(PartnerNames::all(Kind::Other), QStringList{QStringLiteral("c")});

    // A row deleted meanwhile: nothing deleted, and that is what is said.
    m_messages->clear();
    page->partnersGridRowClicked(0);
    // The table is emptied behind the grid's back, so the delete removes nothing and the page
    // reports a failure instead of success.
    Sql::exec(QStringLiteral("DELETE FROM KhGHS"));
    m_messages->answer(true);
    page->deleteRecords();
    QCOMPARE(m_messages->last(), QStringLiteral("数据处理失败！"));
}

void PeopleTest::partnerAddCarriesTheUserUnderOperatorLock()
{
    // Inserted directly so the salesperson box has another user to offer.
    Sql::exec(QStringLiteral("INSERT INTO userinfo(userId, userName) VALUES('other', '别人')"));
    Fixture f(QStringLiteral("u1"), QStringLiteral("khglright,ggyhright,Noeditright"));
    PartnersPage *page = f.partnersPage;
    page->openKind(Kind::Supplier);
    // The salesperson box is locked to the signed-in user's name.
    QVERIFY(!page->form().salespersonBox->isEnabled());
    QCOMPARE(page->form().salespersonBox->currentText(), QStringLiteral("u1名"));
    // Text typed into the locked box does not reach the stored record.
    page->form().salespersonBox->setEditText(QStringLiteral("别人"));
    page->form().shortNameEdit->setText(QStringLiteral("华丰"));
    page->addRecord();
    QCOMPARE(m_messages->last(), QStringLiteral("供货商增加成功"));
    // Peoywy holds the user's name, not the typed text. Peotype is '2' for a supplier, while
    // customer rows use '1'.
    QCOMPARE(Sql::scalar(QStringLiteral("SELECT Peoywy || '|' || Peotype FROM KhGHS")).toString(), QStringLiteral("u1名|2"));
    QCOMPARE(page->form().partnersGrid->rowCount(), 1);

    // noEdit: edit and delete refuse and grey their buttons.
    page->partnersGridRowClicked(0);
    page->editRecord();
    QCOMPARE(m_messages->last(), QStringLiteral("您无此权限。"));
    QVERIFY(!page->form().editButton->isEnabled());
    page->deleteRecords();
    QCOMPARE(m_messages->last(), QStringLiteral("您无此权限。"));
    QCOMPARE(PartnerNames::all(Kind::Supplier), QStringList{QStringLiteral("华丰")});
}

void PeopleTest::groupSmsOpensFromTheMenuAndThePartnersPage()
{
    addPartner(Kind::Customer, QStringLiteral("张三"));
    Fixture f(QStringLiteral("u1"), QStringLiteral("khglright"));
    // No SMS window exists until it is first asked for.
    QVERIFY(!f.window->findChild<GroupSmsWindow *>());
    f.window->form().groupSmsAction->trigger();
    auto *sms = f.window->findChild<GroupSmsWindow *>();
    QVERIFY(sms);
    QVERIFY(sms->isVisible());
    QCOMPARE(sms->windowModality(), Qt::ApplicationModal);
    QCOMPARE(sms->windowTitle(), QStringLiteral("群发短信"));
    QCOMPARE(sms->kind(), Kind::Customer);
    // reject only hides the window; it stays a child of the main window.
    sms->reject();
    QVERIFY(!sms->isVisible());

    // The partners page's button shows the same window again.
    f.partnersPage->openKind(Kind::Customer);
    f.partnersPage->form().groupSmsButton->click();
    // The button reuses the existing window instead of creating a second one.
    QCOMPARE(f.window->findChildren<GroupSmsWindow *>().size(), 1);
    QVERIFY(sms->isVisible());
    sms->reject();
}

QTEST_MAIN(PeopleTest)
#include "tst_people.moc"
