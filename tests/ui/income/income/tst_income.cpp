/*
 * Drives the income page of a signed-in MainWindow against a fresh test database. It covers entry
 * checks, add, edit and delete, rights limits, search filters, per-activity totals, the item
 * picker, keys and print options. Rows are seeded straight into zjsz by book() and read back by
 * stored(), so each test compares what the page wrote with what SQL sees. Page adds an optional
 * restricted user, and open() must run before fill() or grid(), because both go through page. main
 * runs the item tests first, then these, in one QApplication.
 */
#include "IncomeTest.h"
#include "tst_income_items.h"

#include "Amount.h"
#include "IncomePage.h"
#include "IncomeRecords.h"
#include "PeriodSelector.h"
#include "IncomeItemsWindow.h"
#include "MainWindow.h"
#include "UserRecords.h"
#include "ui_IncomePage.h"
#include "ui_IncomeItemsWindow.h"
#include "ui_MainWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QtTest>

namespace {

// Every added user gets the income right. The optional member pointer sets one more flag: for
// example, &UserRightFlags::noEdit also sets rights.noEdit.
void addUser(const QString &id, const QString &name, bool UserRightFlags::*restriction = nullptr)
{
    UserRecords::User u;
    u.id = id;
    u.name = name;
    u.rights.incomeRight = true;
    if (restriction)
        u.rights.*restriction = true;
    UserRecords::add(u);
}

// Inserts directly, bypassing the page's checks, with an empty memo. The amount is stored exactly
// as given, so seeded expenses are passed already negative, such as -500.
void book(const QString &day, const QString &activity, double amount, const QString &operatorName = QStringLiteral("超级用户"),
          const QString &partner = {})
{
    Sql::exec(QStringLiteral("INSERT INTO zjsz (日期, 活动名称, 往来单位, 金额, 经手人, 备注) VALUES (?, ?, ?, ?, ?, '')"),
              {day, activity, partner, amount, operatorName});
}

// "activity:amount" of every stored entry, in id order.
QStringList stored()
{
    QStringList out;
    Sql::Rows q = Sql::run(QStringLiteral("SELECT 活动名称, 金额 FROM zjsz ORDER BY ID"));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(':') + QString::number(q.value(1).toDouble());
    return out;
}

int partnersNamed(const QString &name)
{
    // Counts partner rows with exactly this name and Peotype '3'. The tests use it to check that a
    // partner is stored once, or not at all.
    return Sql::scalar(QStringLiteral("SELECT count(*) FROM KhGHS WHERE Peocode = ? AND Peotype = '3'"), {name}).toInt();
}

// A signed-in main window with the income page opened.
struct Page : IncomeTestBase {
    // The default user is used as is. Any other id is first added with the name id + 名, which
    // matches the handler of entries booked for that user. The constructor does not set m_user, so
    // tests assign it before open().
    explicit Page(const QString &user = QStringLiteral("超级用户"), bool UserRightFlags::*restriction = nullptr)
    {
        if (user != QStringLiteral("超级用户"))
            addUser(user, user + QStringLiteral("名"), restriction);
    }
    IncomePage &open()
    {
        // The window is built for userId() here, so m_user must already hold the right id. The
        // page is then found as a child and shown.
        window = std::make_unique<MainWindow>(userId());
        page = window->findChild<IncomePage *>();
        window->showIncomePage();
        return *page;
    }
    QString userId() const { return m_user; }
    // Only the activity, amount and partner fields are written. Date, handler and memo keep
    // whatever the page last set.
    void fill(const QString &activity, const QString &amount, const QString &partner = {})
    {
        Ui::IncomePage &f = page->form();
        f.itemBox->setEditText(activity);
        f.amountEdit->setText(amount);
        f.partnerBox->setEditText(partner);
    }
    DataGrid *grid() const { return page->form().incomeGrid; }
    std::unique_ptr<MainWindow> window;
    IncomePage *page = nullptr;
    QString m_user = QStringLiteral("超级用户");
};

}

class IncomePageTest : public QObject
{
    Q_OBJECT
private slots:
    void entryChecks_data();
    void entryChecks();
    void addSignsExpensesAndAddsThePartnerOnce();
    void pickShowsTheAmountWithoutSign();
    void editActsOnThePickedRow();
    void deleteActsOnPickedOrSelectedRows();
    void changesRefusedUnderNoeditright();
    void ownEntriesOnly();
    void panelFilters_data();
    void panelFilters();
    void totalsPerActivity();
    void itemPickerFillsTheActivity();
    void keysAndEnterChain();
    void printout();
};

void IncomePageTest::entryChecks_data()
{
    // Each row gives raw activity and amount text, the expected message (empty means accepted) and
    // the signed value stored. The 经营支出 rows are stored negated, for example 12.5 becomes -12.5,
    // while the 日常收入 row stays positive.
    QTest::addColumn<QString>("activity");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("signedAmount");

    QTest::newRow("no activity") << "  " << "5" << "活动名称不能为空！" << 0.0;
    QTest::newRow("the prompt is no activity") << "新增或选择活动名点右边放大镜" << "5" << "活动名称不能为空！" << 0.0;
    QTest::newRow("empty amount") << "房租(经营支出)" << "" << "金额有误,应为数字！" << 0.0;
    QTest::newRow("two points") << "房租(经营支出)" << "1.2.3" << "金额有误,应为数字！" << 0.0;
    QTest::newRow("minus") << "房租(经营支出)" << "-5" << "金额有误,应为数字！" << 0.0;
    QTest::newRow("letters") << "房租(经营支出)" << "5元" << "金额有误,应为数字！" << 0.0;
    // The expected text comes from Amount::notStorableMessage with the field label, so this row
    // follows that wording.
    QTest::newRow("more digits than a REAL holds") << "房租(经营支出)" << "12345678901234567.5"
        << Amount::notStorableMessage(QStringLiteral("金额")) << 0.0;
    // Spaces around both fields are trimmed before the check, so this padded input is accepted.
    QTest::newRow("accepted") << " 房租(经营支出) " << " 12.5 " << "" << -12.5;
    // No amount is refused for its decimals, nor rounded.
    QTest::newRow("five decimals") << "房租(经营支出)" << "1.00001" << "" << -1.00001;
    QTest::newRow("income of 2.345 x 12.99") << "利息(日常收入)" << "30.46155" << "" << 30.46155;
}

void IncomePageTest::entryChecks()
{
    QFETCH(QString, activity);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    QFETCH(double, signedAmount);

    IncomeRecords::Entry e;
    e.activity = activity;
    e.amountText = amount;
    e.dateText = QStringLiteral("2024-05-20");
    e.date = QDate(2024, 5, 20);
    double value = 0;
    // check returns the message. The signed value written through the pointer is compared only
    // when the entry is accepted.
    QCOMPARE(IncomeRecords::check(e, &value), message);
    if (message.isEmpty())
        QCOMPARE(value, signedAmount);

    // The page's add and edit give the same answer and store nothing refused.
    Page p;
    IncomePage &page = p.open();
    // The seeded entry gives the edit below a row to pick. showAllRecords lists it.
    book(QStringLiteral("2024-05-01"), QStringLiteral("杂费(经营支出)"), -1);
    page.showAllRecords();
    p.fill(activity, amount);
    p.messages.clear();
    // Clearing after setup means exactly one message is expected from the add.
    page.addRecord();
    QCOMPARE(p.messages.texts(), QStringList{message.isEmpty() ? QStringLiteral("登记成功！") : message});

    page.incomeGridRowClicked(rowOf(p.grid(), QStringLiteral("活动名称"), QStringLiteral("杂费(经营支出)")));
    p.fill(activity, amount);
    p.messages.clear();
    page.editRecord();
    QCOMPARE(p.messages.texts(), QStringList{message.isEmpty() ? QStringLiteral("修改成功！") : message});
    // When accepted, add stores a new row and edit rewrites the seed, so both rows read the same.
    // When refused, only the seed remains, with -1.
    const QString row = activity.trimmed() + QLatin1Char(':') + QString::number(signedAmount);
    if (message.isEmpty())
        QCOMPARE(stored(), (QStringList{row, row}));
    else
        QCOMPARE(stored(), QStringList{QStringLiteral("杂费(经营支出):-1")});
}

void IncomePageTest::addSignsExpensesAndAddsThePartnerOnce()
{
    Page p;
    IncomePage &page = p.open();
    Ui::IncomePage &f = page.form();

    // The same partner is used for both adds. partnersNamed below must still count one row.
    p.fill(QStringLiteral("房租(经营支出)"), QStringLiteral("500"), QStringLiteral("物业公司"));
    f.dateDateEdit->setDate(QDate(2024, 5, 3));
    // The memo is typed with spaces. The third column read below shows it stored trimmed.
    f.memoEdit->setText(QStringLiteral(" 五月 "));
    page.addRecord();
    QCOMPARE(p.messages.texts(), QStringList{QStringLiteral("登记成功！")});
    p.fill(QStringLiteral("银行存款(银行存入)"), QStringLiteral("100"), QStringLiteral("物业公司"));
    page.addRecord();

    QCOMPARE(stored(), (QStringList{QStringLiteral("房租(经营支出):-500"), QStringLiteral("银行存款(银行存入):100")}));
    QCOMPARE(partnersNamed(QStringLiteral("物业公司")), 1);
    // ORDER BY ID with LIMIT 1 reads the first add, the rent entry.
    Sql::Rows q = Sql::run(QStringLiteral("SELECT 日期, 经手人, 备注 FROM zjsz ORDER BY ID LIMIT 1"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("2024-05-03"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("超级用户"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("五月"));

    // The page is set up again: fields reset, newest first, net in the footer.
    QCOMPARE(f.amountEdit->text(), QStringLiteral("0"));
    QCOMPARE(f.itemBox->currentText(), QString());
    QCOMPARE(f.dateDateEdit->date(), QDate(2024, 5, 20));
    // The grid lists newest first, so the 100 added second comes before -500. The footer sums
    // them: 100 - 500 = -400.
    QCOMPARE(listed(p.grid(), QStringLiteral("金额")), (QStringList{QStringLiteral("100"), QStringLiteral("-500")}));
    QCOMPARE(p.grid()->footerText(p.grid()->columnOf(QStringLiteral("日期"))), QStringLiteral("合计"));
    QCOMPARE(p.grid()->footerText(p.grid()->columnOf(QStringLiteral("金额"))).toDouble(), -400.0);
    // The ID column is hidden but still readable through value(), which later tests rely on.
    QVERIFY(p.grid()->view()->isColumnHidden(p.grid()->columnOf(QStringLiteral("ID"))));
    QVERIFY(f.partnerBox->findText(QStringLiteral("物业公司")) >= 0);
}

void IncomePageTest::pickShowsTheAmountWithoutSign()
{
    Page p;
    book(QStringLiteral("2024-05-03"), QStringLiteral("房租(经营支出)"), -500, QStringLiteral("张三"), QStringLiteral("物业"));
    book(QStringLiteral("2024-05-04"), QStringLiteral("银行存款(银行存入)"), 100);
    IncomePage &page = p.open();
    Ui::IncomePage &f = page.form();
    // Edit starts disabled and is enabled only once a row is picked.
    QVERIFY(!f.editButton->isEnabled());

    // The stored -500 appears as 500 in the amount field, because the activity carries the sign.
    // Handler and partner come back from the seeded row.
    page.incomeGridRowClicked(rowOf(p.grid(), QStringLiteral("金额"), QStringLiteral("-500")));
    QCOMPARE(f.itemBox->currentText(), QStringLiteral("房租(经营支出)"));
    QCOMPARE(f.amountEdit->text(), QStringLiteral("500"));
    QCOMPARE(f.partnerBox->currentText(), QStringLiteral("物业"));
    QCOMPARE(f.handlerBox->currentText(), QStringLiteral("张三"));
    QCOMPARE(f.dateDateEdit->date(), QDate(2024, 5, 3));
    QVERIFY(f.editButton->isEnabled() && f.deleteButton->isEnabled());

    page.incomeGridRowClicked(rowOf(p.grid(), QStringLiteral("金额"), QStringLiteral("100")));
    QCOMPARE(f.amountEdit->text(), QStringLiteral("100"));
    // The window's selected id follows the last clicked row, matched against that row's hidden ID.
    QCOMPARE(p.window->selectedRecordId(), p.grid()->value(rowOf(p.grid(), QStringLiteral("金额"), QStringLiteral("100")), QStringLiteral("ID")).toString());
}

void IncomePageTest::editActsOnThePickedRow()
{
    Page p;
    book(QStringLiteral("2024-05-03"), QStringLiteral("房租(经营支出)"), -500);
    book(QStringLiteral("2024-05-04"), QStringLiteral("杂费(经营支出)"), -20);
    IncomePage &page = p.open();
    Ui::IncomePage &f = page.form();

    // Nothing picked: refused, although the grid has a current row.
    p.grid()->setCurrentRow(0);
    p.fill(QStringLiteral("税费(经营支出)"), QStringLiteral("30"));
    page.editRecord();
    QCOMPARE(p.messages.texts(), QStringList{QStringLiteral("当前表记录为空。")});

    // The picked row is written, not the cursor's; an expense turned income
    // changes its sign; the new partner is stored with it.
    p.messages.clear();
    page.incomeGridRowClicked(rowOf(p.grid(), QStringLiteral("活动名称"), QStringLiteral("房租(经营支出)")));
    // The cursor moves to another row after the click, but the edit must still write the clicked
    // row.
    p.grid()->setCurrentRow(rowOf(p.grid(), QStringLiteral("活动名称"), QStringLiteral("杂费(经营支出)")));
    p.fill(QStringLiteral("经营鼓励资金(经营收入)"), QStringLiteral("600"), QStringLiteral("街道办"));
    page.editRecord();
    QCOMPARE(p.messages.texts(), QStringList{QStringLiteral("修改成功！")});
    // 600 is stored positive because the new activity is an income one. The untouched expense
    // keeps -20.
    QCOMPARE(stored(), (QStringList{QStringLiteral("经营鼓励资金(经营收入):600"), QStringLiteral("杂费(经营支出):-20")}));
    QCOMPARE(partnersNamed(QStringLiteral("街道办")), 1);
    // The list shows the change and the row stays picked; the fields stay.
    QVERIFY(rowOf(p.grid(), QStringLiteral("金额"), QStringLiteral("600")) >= 0);
    QVERIFY(!p.window->selectedRecordId().isEmpty());
    QCOMPARE(f.amountEdit->text(), QStringLiteral("600"));

    // A row deleted meanwhile is not reported as changed, and its partner is
    // not stored either.
    p.messages.clear();
    // The picked row is deleted behind the page's back, so the update matches nothing. The page
    // reports failure and also skips storing the new partner.
    Sql::exec(QStringLiteral("DELETE FROM zjsz WHERE ID = ?"), {p.window->selectedRecordId()});
    p.fill(QStringLiteral("房租(经营支出)"), QStringLiteral("1"), QStringLiteral("新房东"));
    page.editRecord();
    QCOMPARE(p.messages.texts(), QStringList{QStringLiteral("数据处理失败！")});
    QCOMPARE(partnersNamed(QStringLiteral("新房东")), 0);
}

void IncomePageTest::deleteActsOnPickedOrSelectedRows()
{
    Page p;
    // Five expenses, -1 to -5, dated May 1 to May 5.
    for (int day = 1; day <= 5; ++day)
        book(QStringLiteral("2024-05-0%1").arg(day), QStringLiteral("杂费(经营支出)"), -day);
    IncomePage &page = p.open();

    // With no row picked and nothing selected, the delete is refused before any question is asked.
    page.deleteRecords();
    QCOMPARE(p.messages.texts(), QStringList{QStringLiteral("当前表记录为空。")});

    // One picked row, the cursor elsewhere: that row is asked about; No keeps it.
    p.messages.clear();
    page.incomeGridRowClicked(rowOf(p.grid(), QStringLiteral("金额"), QStringLiteral("-2")));
    p.grid()->setCurrentRow(0);
    // The recorder answers No unless told otherwise, so only the question is recorded and all five
    // rows stay.
    page.deleteRecords();
    QCOMPARE(p.messages.texts(), QStringList{QStringLiteral("您确定要删除这条记录吗？！")});
    QCOMPARE(stored().size(), 5);
    // answer(true) makes the next confirmation return Yes.
    p.messages.answer(true);
    page.deleteRecords();
    QCOMPARE(p.messages.last(), QStringLiteral("删除记录成功！"));
    QVERIFY(!stored().contains(QStringLiteral("杂费(经营支出):-2")));
    QCOMPARE(stored().size(), 4);
    // A successful delete clears the picked id.
    QVERIFY(p.window->selectedRecordId().isEmpty());

    // Three selected rows.
    p.messages.clear();
    page.incomeGridRowClicked(0);
    // A click plus a three-row selection: the selection wins and the question names the count.
    // Newest first, rows 0-2 are -5, -4 and -3, so only -1 remains.
    selectRows(p.grid(), {0, 1, 2});
    p.messages.answer(true);
    page.deleteRecords();
    QCOMPARE(p.messages.texts(),
             (QStringList{QStringLiteral("您确定要删除选中的这3条记录吗？！"), QStringLiteral("删除记录成功！")}));
    QCOMPARE(stored(), QStringList{QStringLiteral("杂费(经营支出):-1")});

    // Deleted by someone else meanwhile: no success reported.
    p.messages.clear();
    page.incomeGridRowClicked(0);
    // Emptying the table after the click means the delete affects nothing, which is reported as
    // failure.
    Sql::exec(QStringLiteral("DELETE FROM zjsz"));
    p.messages.answer(true);
    page.deleteRecords();
    QCOMPARE(p.messages.last(), QStringLiteral("数据处理失败！"));
}

void IncomePageTest::changesRefusedUnderNoeditright()
{
    // u1 is added with noEdit, and m_user is set so that open() signs in as u1.
    Page p(QStringLiteral("u1"), &UserRightFlags::noEdit);
    p.m_user = QStringLiteral("u1");
    // The handler u1名 equals the name addUser gave u1, so the entry is the user's own.
    book(QStringLiteral("2024-05-03"), QStringLiteral("房租(经营支出)"), -500, QStringLiteral("u1名"));
    IncomePage &page = p.open();
    page.incomeGridRowClicked(0);
    page.editRecord();
    page.deleteRecords();
    // Both actions are refused with the same message, and the single entry is left untouched.
    QCOMPARE(p.messages.texts(), (QStringList{QStringLiteral("您无此权限。"), QStringLiteral("您无此权限。")}));
    QVERIFY(!page.form().editButton->isEnabled());
    QVERIFY(!page.form().deleteButton->isEnabled());
    QCOMPARE(stored(), QStringList{QStringLiteral("房租(经营支出):-500")});
}

void IncomePageTest::ownEntriesOnly()
{
    Page p(QStringLiteral("u1"), &UserRightFlags::ownRecordsOnly);
    p.m_user = QStringLiteral("u1");
    book(QStringLiteral("2024-05-03"), QStringLiteral("房租(经营支出)"), -500, QStringLiteral("u1名"));
    // The entries by u1名其他 and by the default user must not show. The own-entries filter matches
    // the handler name exactly, not as a prefix.
    book(QStringLiteral("2024-05-03"), QStringLiteral("杂费(经营支出)"), -7, QStringLiteral("u1名其他"));
    book(QStringLiteral("2024-05-03"), QStringLiteral("税费(经营支出)"), -9, QStringLiteral("超级用户"));
    IncomePage &page = p.open();
    Ui::IncomePage &f = page.form();
    QCOMPARE(listed(p.grid(), QStringLiteral("活动名称")), QStringList{QStringLiteral("房租(经营支出)")});

    page.openSearch();
    QVERIFY(!f.searchPanel->isHidden());
    // The handler filter is locked to the user's own name, so a search cannot widen it.
    QVERIFY(!f.searchHandlerBox->isEnabled());
    QCOMPARE(f.searchHandlerBox->currentText(), QStringLiteral("u1名"));
    page.period()->setKind(PeriodKind::All);
    page.runSearch();
    QCOMPARE(listed(p.grid(), QStringLiteral("活动名称")), QStringList{QStringLiteral("房租(经营支出)")});

    page.openSearch();
    // Listing all from the panel still applies the own-entries filter, and it closes the panel.
    f.searchAllButton->click();
    QCOMPARE(listed(p.grid(), QStringLiteral("活动名称")), QStringList{QStringLiteral("房租(经营支出)")});
    QVERIFY(f.searchPanel->isHidden());
}

void IncomePageTest::panelFilters_data()
{
    // period is cast to PeriodKind, and kind indexes the five radio buttons in panelFilters. memos
    // lists the expected rows by memo, in the grid's newest-first order.
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("periodText"); // the day, "month/year", the year or "from/to"
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("pick");       // activity (kind 3) or type (kind 4)
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QStringList>("memos");

    QTest::newRow("day") << 0 << "2024-05-03" << 2 << "" << "" << "" << QStringList{"b", "a"};
    QTest::newRow("month") << 1 << "5/2024" << 2 << "" << "" << "" << QStringList{"c", "b", "a"};
    QTest::newRow("year") << 2 << "2023" << 2 << "" << "" << "" << QStringList{"d"};
    QTest::newRow("range") << 3 << "2024-05-04/2024-06-30" << 2 << "" << "" << "" << QStringList{"c"};
    // Period 4 with no text covers every date here, so only the kind filters narrow the rows.
    // Income keeps d and b, expense keeps c and a.
    QTest::newRow("income") << 4 << "" << 0 << "" << "" << "" << QStringList{"d", "b"};
    QTest::newRow("expense") << 4 << "" << 1 << "" << "" << "" << QStringList{"c", "a"};
    QTest::newRow("activity") << 4 << "" << 3 << "房租(经营支出)" << "" << "" << QStringList{"a"};
    QTest::newRow("type") << 4 << "" << 4 << "银行存入" << "" << "" << QStringList{"b"};
    // wy matches both WY物业 and wy, so the partner match takes substrings and ignores case.
    QTest::newRow("partner contained, any case") << 4 << "" << 2 << "" << "wy" << "" << QStringList{"c", "a"};
    // % matches nothing, because it is searched as a literal character, not as a LIKE wildcard.
    QTest::newRow("partner with a wildcard") << 4 << "" << 2 << "" << "%" << "" << QStringList{};
    QTest::newRow("operator") << 4 << "" << 2 << "" << "" << "李" << QStringList{"d"};
}

void IncomePageTest::panelFilters()
{
    QFETCH(int, period);
    QFETCH(QString, periodText);
    QFETCH(int, kind);
    QFETCH(QString, pick);
    QFETCH(QString, partner);
    QFETCH(QString, operatorName);
    QFETCH(QStringList, memos);

    Page p;
    // Unlike book(), this inserter also stores a memo, which the expected lists use as each row's
    // label.
    const auto entry = [](const QString &day, const QString &activity, double amount, const QString &who,
                          const QString &partnerName, const QString &memo) {
        Sql::exec(QStringLiteral("INSERT INTO zjsz (日期, 活动名称, 往来单位, 金额, 经手人, 备注) VALUES (?, ?, ?, ?, ?, ?)"),
                  {day, activity, partnerName, amount, who, memo});
    };
    // Dates are chosen so each period row differs. Rows a and b fall on 2024-05-03, c on
    // 2024-05-31 and d in 2023. For example, the range 2024-05-04 to 2024-06-30 keeps only c.
    entry(QStringLiteral("2024-05-03"), QStringLiteral("房租(经营支出)"), -500, QStringLiteral("张三"), QStringLiteral("WY物业"), QStringLiteral("a"));
    entry(QStringLiteral("2024-05-03"), QStringLiteral("银行存款(银行存入)"), 100, QStringLiteral("张三"), QString(), QStringLiteral("b"));
    entry(QStringLiteral("2024-05-31"), QStringLiteral("杂费(经营支出)"), -5, QStringLiteral("张三"), QStringLiteral("wy"), QStringLiteral("c"));
    entry(QStringLiteral("2023-12-31"), QStringLiteral("奖金分红收入(日常收入)"), 50, QStringLiteral("李四"), QString(), QStringLiteral("d"));
    IncomePage &page = p.open();
    Ui::IncomePage &f = page.form();

    page.openSearch();
    PeriodSelector *selector = page.period();
    selector->setKind(static_cast<PeriodKind>(period));
    // For Month, 5/2024 splits into month and year. For Range, the two parts are ISO dates.
    const QStringList parts = periodText.split(QLatin1Char('/'));
    switch (static_cast<PeriodKind>(period)) {
    case PeriodKind::Day:
        selector->dayEdit()->setDate(QDate::fromString(periodText, Qt::ISODate));
        break;
    case PeriodKind::Month:
        selector->monthOrYearCombo()->setEditText(parts[0]);
        selector->yearCombo()->setEditText(parts[1]);
        break;
    case PeriodKind::Year:
        // The year is typed into the same combo that holds the month in Month mode.
        selector->monthOrYearCombo()->setEditText(periodText);
        break;
    case PeriodKind::Range:
        selector->fromEdit()->setDate(QDate::fromString(parts[0], Qt::ISODate));
        selector->toEdit()->setDate(QDate::fromString(parts[1], Qt::ISODate));
        break;
    case PeriodKind::All:
        break;
    }
    QList<QRadioButton *>{f.incomeOption, f.expensesOption, f.bothOption, f.byItemOption, f.byItemKindOption}.at(kind)->click();
    // The activity and type boxes are emptied unless the kind uses them, so no leftover text
    // filters the search.
    f.searchItemBox->setEditText(kind == 3 ? pick : QString());
    f.itemKindBox->setEditText(kind == 4 ? pick : QString());
    f.searchPartnerBox->setEditText(partner);
    f.searchHandlerBox->setEditText(operatorName);
    page.runSearch();

    // A valid search shows no message, closes the panel and lists entries rather than totals.
    QCOMPARE(p.messages.texts(), QStringList{});
    QCOMPARE(listed(p.grid(), QStringLiteral("备注")), memos);
    QVERIFY(f.searchPanel->isHidden());
    QVERIFY(!page.showsTotals());
}

void IncomePageTest::totalsPerActivity()
{
    Page p;
    // Three May entries: rent -500 and -300, and bank +100. One June rent of -1 falls outside the
    // searched month, so rent totals -800 and the footer -800 + 100 = -700.
    book(QStringLiteral("2024-05-03"), QStringLiteral("房租(经营支出)"), -500);
    book(QStringLiteral("2024-05-09"), QStringLiteral("房租(经营支出)"), -300);
    book(QStringLiteral("2024-05-09"), QStringLiteral("银行存款(银行存入)"), 100);
    book(QStringLiteral("2024-06-01"), QStringLiteral("房租(经营支出)"), -1);
    IncomePage &page = p.open();
    Ui::IncomePage &f = page.form();

    page.openSearch();
    // The activity lists hide the detail choice, the kinds 0-2 show it.
    f.byItemOption->click();
    QVERIFY(f.detailChoice->isHidden() && !f.searchItemBox->isHidden() && f.itemKindBox->isHidden());
    f.bothOption->click();
    QVERIFY(!f.detailChoice->isHidden() && f.searchItemBox->isHidden());
    // The totals option turns the result into one row per activity.
    f.totalsOption->click();
    page.period()->setKind(PeriodKind::Month);
    page.period()->monthOrYearCombo()->setEditText(QStringLiteral("5"));
    page.period()->yearCombo()->setEditText(QStringLiteral("2024"));
    page.runSearch();

    QVERIFY(page.showsTotals());
    // Column 1's title names the month searched.
    QCOMPARE(p.grid()->columns().at(1).title, QStringLiteral("5月金额"));
    QCOMPARE(p.grid()->rowCount(), 2);
    const int rent = rowOf(p.grid(), QStringLiteral("活动名称"), QStringLiteral("房租(经营支出)"));
    QCOMPARE(p.grid()->value(rent, QStringLiteral("金额")).toDouble(), -800.0);
    QCOMPARE(p.grid()->footerText(0), QStringLiteral("合计"));
    QCOMPARE(p.grid()->footerText(1).toDouble(), -700.0);

    // A totals row is no entry: nothing is picked.
    f.amountEdit->setText(QStringLiteral("0"));
    // A totals row has no ID, so clicking it must leave the fields alone and select nothing.
    page.incomeGridRowClicked(rent);
    QCOMPARE(f.amountEdit->text(), QStringLiteral("0"));
    QVERIFY(p.window->selectedRecordId().isEmpty());
    QVERIFY(!f.deleteButton->isEnabled());

    // A month that is no number is refused before anything runs.
    page.openSearch();
    // A month that is not a number produces exactly one message and leaves the panel open.
    page.period()->monthOrYearCombo()->setEditText(QStringLiteral("五"));
    page.runSearch();
    QCOMPARE(p.messages.entries().size(), 1);
    QVERIFY(!f.searchPanel->isHidden());

    // totalsTitle works from a period spec alone. All gives the plain title, Year prefixes the
    // year, and Range prefixes both ISO dates joined by 至.
    QCOMPARE(IncomeRecords::totalsTitle({PeriodKind::All, {}, {}, {}, {}, {}}), QStringLiteral("金额"));
    QCOMPARE(IncomeRecords::totalsTitle({PeriodKind::Year, {}, QStringLiteral("2024"), {}, {}, {}}),
             QStringLiteral("2024年金额"));
    QCOMPARE(IncomeRecords::totalsTitle({PeriodKind::Range, {}, {}, {}, QDate(2024, 5, 1), QDate(2024, 5, 31)}),
             QStringLiteral("2024-05-01至2024-05-31金额"));
}

void IncomePageTest::itemPickerFillsTheActivity()
{
    Page p;
    IncomePage &page = p.open();
    Ui::IncomePage &f = page.form();
    bool choose = true;
    int openings = 0;
    bool pickMode = true;
    // This replaces the modal run of the picker. It counts openings and checks that pick mode is
    // set each time. When choose is true, it double-clicks the 房租 row as a user would.
    page.runItemWindow = [&](IncomeItemsWindow &w) -> int {
        ++openings;
        pickMode = pickMode && w.pickMode;
        if (choose) {
            DataGrid *items = w.form().itemsGrid;
            w.itemsGridRowDoubleClicked(rowOf(items, QStringLiteral("活动名称"), QStringLiteral("房租")));
        }
        return 0;
    };
    page.addItem();
    QCOMPARE(f.itemBox->currentText(), QStringLiteral("房租(经营支出)"));
    // The page keeps one item window, and the second addItem reuses it, as the pointer comparison
    // below shows.
    IncomeItemsWindow *first = page.itemWindow();

    // Opened again and left without a choice: the field keeps its text.
    choose = false;
    page.addItem();
    QCOMPARE(f.itemBox->currentText(), QStringLiteral("房租(经营支出)"));
    QCOMPARE(page.itemWindow(), first);
    QCOMPARE(openings, 2);
    QVERIFY(pickMode);
    // The search item box also lists activities with their type, and its first entry stays
    // current.
    QVERIFY(f.searchItemBox->findText(QStringLiteral("银行存款(银行存入)")) >= 0);
    QCOMPARE(f.searchItemBox->currentIndex(), 0);
}

void IncomePageTest::keysAndEnterChain()
{
    Page p;
    book(QStringLiteral("2024-05-03"), QStringLiteral("房租(经营支出)"), -500);
    IncomePage &page = p.open();
    Ui::IncomePage &f = page.form();
    // Key shortcuts and focus moves need a shown, exposed window.
    p.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.window.get()));
    p.window->showIncomePage(); // showing the window opened the first page

    // F3 with the button disabled still runs the delete, which answers itself.
    QTest::keyClick(f.itemBox, Qt::Key_F3);
    QCOMPARE(p.messages.texts(), QStringList{QStringLiteral("当前表记录为空。")});
    // F2 adds (and is checked first).
    p.messages.clear();
    // The Shift modifier does not stop the add key, and the entry checks run before anything is
    // stored.
    QTest::keyClick(f.amountEdit, Qt::Key_F2, Qt::ShiftModifier);
    QCOMPARE(p.messages.texts(), QStringList{QStringLiteral("活动名称不能为空！")});
    // F6 opens the panel; Esc outside it does nothing, inside it closes it.
    QTest::keyClick(f.memoEdit, Qt::Key_Escape);
    QTest::keyClick(f.memoEdit, Qt::Key_F6);
    QVERIFY(!f.searchPanel->isHidden());
    QTest::keyClick(f.searchPartnerBox, Qt::Key_Escape);
    QVERIFY(f.searchPanel->isHidden());
    // F6 in the panel searches, F5 there lists all.
    QTest::keyClick(f.memoEdit, Qt::Key_F6);
    page.period()->setKind(PeriodKind::Day);
    page.period()->dayEdit()->setDate(QDate(2024, 1, 1));
    // No entry exists on 2024-01-01, so the search from the panel empties the grid.
    QTest::keyClick(f.searchHandlerBox, Qt::Key_F6);
    QCOMPARE(p.grid()->rowCount(), 0);
    QTest::keyClick(f.memoEdit, Qt::Key_F6);
    // F5 inside the panel lists everything again, the one seeded entry, and closes the panel.
    QTest::keyClick(page.period()->dayEdit(), Qt::Key_F5);
    QCOMPARE(p.grid()->rowCount(), 1);
    QVERIFY(f.searchPanel->isHidden());

    // Enter walks the entry fields.
    const QList<QWidget *> chain = {f.itemBox, f.partnerBox, f.amountEdit, f.dateDateEdit, f.handlerBox, f.memoEdit};
    chain.first()->setFocus();
    // Each Return must move focus to the next field. With composite widgets such as the date edit,
    // focus may sit on a child, which is why isAncestorOf is also accepted.
    for (int i = 1; i < chain.size(); ++i) {
        QWidget *before = QApplication::focusWidget();
        QTest::keyClick(before, Qt::Key_Return);
        QVERIFY2(chain[i]->hasFocus() || chain[i]->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(QStringLiteral("step %1").arg(i)));
    }
}

void IncomePageTest::printout()
{
    Page p;
    book(QStringLiteral("2024-05-03"), QStringLiteral("房租(经营支出)"), -500);
    IncomePage &page = p.open();

    // With no settings written, only the title and the print date are filled. The date comes from
    // the fixed clock.
    GridPrintOptions bare = page.printOptions();
    QCOMPARE(bare.title, QStringLiteral("经营收支清单"));
    QCOMPARE(bare.pageHeader, QString());
    QCOMPARE(bare.pageHeaderCenter, QString());
    QCOMPARE(bare.textAfter, QStringLiteral("打印日期:2024-05-20"));

    // Sys/top1 and top2 form the centred header joined by a newline. top3 goes before the print
    // date line.
    p.window->settingsFile().writeString(QStringLiteral("Sys"), QStringLiteral("top1"), QStringLiteral("好运商店"));
    p.window->settingsFile().writeString(QStringLiteral("Sys"), QStringLiteral("top2"), QStringLiteral("电话 1234"));
    p.window->settingsFile().writeString(QStringLiteral("Sys"), QStringLiteral("top3"), QStringLiteral("中山路 1 号"));
    GridPrintOptions options = page.printOptions();
    QCOMPARE(options.pageHeader, QString());
    QCOMPARE(options.pageHeaderCenter, QStringLiteral("好运商店\n电话 1234"));
    QCOMPARE(options.textAfter, QStringLiteral("中山路 1 号\n打印日期:2024-05-20"));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Both test objects share one QApplication. Their failure counts are ORed, so any failure
    // gives a nonzero exit.
    int status = 0;
    {
        ItemsTest items;
        status |= QTest::qExec(&items, argc, argv);
    }
    {
        IncomePageTest page;
        status |= QTest::qExec(&page, argc, argv);
    }
    return status;
}

#include "tst_income.moc"
