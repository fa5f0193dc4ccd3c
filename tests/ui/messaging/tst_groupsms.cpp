/*
 * Tests the group SMS window end to end against a fresh database, the fake SMS library and a fixed
 * clock. Fixture builds the window with an account row and a short pause between batches. fill
 * types the message, a padded signature and the phone list. send starts sending and waits until
 * sending() stops running, since every batch after the first goes out on a timer. The checks
 * compare the calls recorded by the library, the lines of the send log, the captured messages, and
 * the dxzc signature through signatures().
 */
#include "MessagingTests.h"

#include "Clock.h"
#include "FakeSms.h"
#include "DataGrid.h"
#include "GroupSmsPlan.h"
#include "GroupSmsSending.h"
#include "GroupSmsWindow.h"
#include "RecordingMessages.h"
#include "SmsAccountPanel.h"
#include "Sql.h"
#include "PhrasesDialog.h"
#include "TestDatabase.h"
#include "ui_GroupSmsWindow.h"
#include "ui_SmsAccountPanel.h"
#include "ui_PhrasesDialog.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableView>
#include <QtTest>

#include <memory>

using PartnerNames::Kind;

namespace {

// Two fixed mobile numbers; only the numbers being equal in comparisons matters.
const QString M1 = QStringLiteral("13800000001");
const QString M2 = QStringLiteral("13800000002");
// The fixed clock's time: success log lines show its time part 10:20:30, and scheduling checks
// compare against it.
const QDateTime Now(QDate(2024, 3, 5), QTime(10, 20, 30));

// Inserts a partner with the tick flag PeoDXTX at 0 and the kind code in Peotype, which the grid
// filters on.
void addPartner(Kind kind, const QString &code, const QString &mobile)
{
    Sql::exec(QStringLiteral("INSERT INTO KhGHS (Peocode, Peomobil, Peotype, PeoDXTX) VALUES (?, ?, ?, 0)"),
              {code, mobile, PartnerNames::kindCode(kind)});
}

// Makes count distinct numbers: 139 plus i padded to 8 digits, so i = 7 gives 13900000007.
QStringList numbers(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
    return out;
}

QStringList logLines(GroupSmsWindow &w)
{
    QStringList lines;
    for (int i = 0; i < w.form().sendLog->count(); ++i)
        lines << w.form().sendLog->item(i)->text();
    return lines;
}

// Finds a row by short name, because the grid lists the newest partner first; it returns -1 when
// no row matches.
int rowOf(GroupSmsWindow &w, const QString &shortName)
{
    DataGrid *grid = w.form().partnersGrid;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->value(row, QStringLiteral("供货商简称")).toString() == shortName)
            return row;
    return -1;
}

// Gives each dxzc row as serial|signature, showing both where the signature went and how many rows
// exist.
QStringList signatures()
{
    QStringList out;
    Sql::Rows q = Sql::run(QStringLiteral("SELECT 序列号 || '|' || 签名 FROM dxzc ORDER BY ID"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Clicks the centre of a cell through the real view, so the grid's own mouse handling runs.
void clickCell(DataGrid *grid, int row, int column)
{
    QTableView *view = static_cast<QTableView *>(grid->view());
    const QRect rect = view->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// Answers questions only after the event loop ran a while, as a person does.
struct SlowAnswers : RecordingMessages {
    // At 0 the answer comes at once. Above 0 the event loop keeps running timers while the
    // question is open, which closingDuringASend relies on.
    int delayMs = 0;
    bool question(const QString &text, const QString &caption) override
    {
        if (delayMs > 0)
            QTest::qWait(delayMs);
        return RecordingMessages::question(text, caption);
    }
};

// A window over a fresh database with the fake library, an account row, the
// clock at Now and a short pause between batches.
struct Fixture {
    // db is declared before fake, so the database home exists before fake takes its path.
    Fixture()
        : fake(db.home().path())
    {
        // The clock is installed before the window exists, so any time the window reads is Now.
        Clock::install(&clock);
        Sql::exec(QStringLiteral("INSERT INTO dxzc (序列号, 密码, 签名) VALUES ('6SDK-1', '9abc', '')"));
        window = std::make_unique<GroupSmsWindow>();
        // A 5 ms pause keeps the multi-batch tests quick.
        window->sending().setPause(5);
    }
    ~Fixture()
    {
        // The window is destroyed while the clock is still installed. The clock is then
        // uninstalled, because the clock member is destroyed after this body.
        window.reset();
        Clock::install(nullptr);
    }
    void fill(const QString &phones)
    {
        window->form().messageEdit->setPlainText(QStringLiteral("新品到货"));
        // The blanks around the signature check the trimming; the sent text becomes 【星辰】 followed
        // by the message.
        window->form().signatureEdit->setText(QStringLiteral(" 星辰 "));
        window->form().phoneNumbersEdit->setPlainText(phones);
    }
    void send()
    {
        window->sendMessages();
        // Every batch after the first runs on a timer, so this polls for up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!window->sending().isRunning(), 10000);
    }

    TestDatabase db;
    SlowAnswers messages;
    FakeSms fake;
    FixedClock clock{Now};
    std::unique_ptr<GroupSmsWindow> window;
};

}

void GroupSmsWindowTest::sendsInBatches_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("sizes");
    // 450 numbers go out as 200, 200 and 50; exactly 200 gives one batch and no empty second one.
    QTest::newRow("450 numbers") << 450 << QList<int>{200, 200, 50};
    QTest::newRow("exactly 200") << 200 << QList<int>{200};
    QTest::newRow("two") << 2 << QList<int>{2};
}

void GroupSmsWindowTest::sendsInBatches()
{
    QFETCH(int, count);
    QFETCH(QList<int>, sizes);
    Fixture f;
    f.window->show();
    const QStringList all = numbers(count);
    // Blanks, full-width commas and doubled commas between the numbers.
    QString typed;
    // Separators cycle on i % 3: 1 gives a blank, 2 gives doubled commas, 0 a full-width comma.
    // Numbers 0 to 3 become n0 n1,,n2，n3, and all of them must parse to the same list.
    for (int i = 0; i < all.size(); ++i)
        typed += (i == 0 ? QString() : i % 3 == 0 ? QStringLiteral("，") : i % 3 == 1 ? QStringLiteral(" ") : QStringLiteral(",,"))
            + all.at(i);
    f.fill(typed);
    f.send();

    QList<QStringList> expected;
    QStringList expectedLog;
    int at = 0;
    for (int size : sizes) {
        // Each batch goes out in typed order, joined by plain commas.
        const QString batch = all.mid(at, size).join(QLatin1Char(','));
        at += size;
        expected << QStringList{QStringLiteral("SendSMS"), QStringLiteral("6SDK-1"), batch,
                                QStringLiteral("【星辰】新品到货"), QStringLiteral("5")};
        expectedLog << QStringLiteral("发送成功 :  ") + batch + QStringLiteral(" :  10:20:30");
    }
    QCOMPARE(f.fake.calls(), expected);
    QCOMPARE(logLines(*f.window), expectedLog);
    // A whole send shows one success box, not one per batch.
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("成功!")});
    QCOMPARE(f.messages.entries().first().kind, QStringLiteral("dialog"));
    QCOMPARE(f.window->form().statusLabel->text(), QStringLiteral("    "));
    // The trimmed signature is saved on the existing account row.
    QCOMPARE(signatures(), QStringList{QStringLiteral("6SDK-1|星辰")});
}

void GroupSmsWindowTest::refusedSendCallsNothing_data()
{
    QTest::addColumn<QString>("phones");
    QTest::addColumn<bool>("scheduled");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("typedDate"); // empty: the date the window set
    // Only separators, so no number is left.
    QTest::newRow("no number") << QStringLiteral(" ,, ， ") << false << QStringLiteral("请输入要发送短信的手机号!")
                               << QString();
    // Scheduling at exactly the current time is refused; the time must be later.
    QTest::newRow("scheduled now") << M1 << true << QStringLiteral("定时发送时间必须晚于当前时间！") << QString();
    // Never sent on another day than the one typed.
    QTest::newRow("scheduled on an impossible day")
        << M1 << true << QStringLiteral("定时发送日期不是一个有效的日期！") << QStringLiteral("2024-02-30");
}

void GroupSmsWindowTest::refusedSendCallsNothing()
{
    QFETCH(QString, phones);
    QFETCH(bool, scheduled);
    QFETCH(QString, message);
    QFETCH(QString, typedDate);
    Fixture f;
    f.window->show();
    f.fill(phones);
    if (scheduled) {
        f.window->form().sendLaterOption->click();
        // Choosing the later option sets the date and time edits to the clock's now.
        QCOMPARE(f.window->form().sendDateEdit->date(), Now.date());
        QCOMPARE(f.window->form().sendTimeEdit->time(), Now.time());
    }
    if (!typedDate.isEmpty()) {
        // The late hour keeps the too-early check from firing, so only the impossible date can
        // refuse the send.
        f.window->form().sendTimeEdit->setTime(QTime(23, 0, 0));
        f.window->form().sendDateEdit->setText(typedDate);
    }
    f.window->sendMessages();
    QCOMPARE(f.messages.texts(), QStringList{message});
    // Each refusal comes before anything starts or is saved: no call, no log line, and the
    // signature is unchanged.
    QVERIFY(!f.window->sending().isRunning());
    QVERIFY(f.fake.calls().isEmpty());
    QVERIFY(logLines(*f.window).isEmpty());
    QCOMPARE(signatures(), QStringList{QStringLiteral("6SDK-1|")});
}

void GroupSmsWindowTest::scheduledSendPassesTheTime()
{
    Fixture f;
    f.window->show();
    Ui::GroupSmsWindow &form = f.window->form();
    QVERIFY(form.schedulePanel->isHidden());
    form.sendLaterOption->click();
    QVERIFY(!form.schedulePanel->isHidden());
    form.sendDateEdit->setText(QStringLiteral("2024-3-6")); // as typed
    form.sendTimeEdit->setTime(QTime(8, 5, 0));
    f.fill(M1 + "," + M2);
    f.send();
    // A scheduled send calls SendScheSMS with the typed date and time as digits from year to
    // second, with no separators.
    QCOMPARE(f.fake.calls(), (QList<QStringList>{{QStringLiteral("SendScheSMS"), QStringLiteral("6SDK-1"), M1 + "," + M2,
                                                  QStringLiteral("【星辰】新品到货"), QStringLiteral("20240306080500")}}));
    QCOMPARE(logLines(*f.window), QStringList{QStringLiteral("发送成功 :  ") + M1 + "," + M2
                                              + QStringLiteral(" :定时发送时间2024-03-06 08:05:00")});
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("成功!")});

    form.sendNowOption->click();
    QVERIFY(form.schedulePanel->isHidden());
}

void GroupSmsWindowTest::modeFollowsTheButtonsState_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("clicked") << "click";
    QTest::newRow("toggled by a screen reader") << "accessible";
    QTest::newRow("checked by the program") << "setChecked";
}

// However 定时发送 comes to be checked, the time panel shows with the time
// set to now, and the scheduled send is taken; 即时发送 hides it again.
void GroupSmsWindowTest::modeFollowsTheButtonsState()
{
    QFETCH(QString, way);
    Fixture f;
    f.window->show();
    Ui::GroupSmsWindow &form = f.window->form();
    const auto check = [&way](QRadioButton *button) {
        if (way == "click") {
            button->click();
        } else if (way == "accessible") {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
            QVERIFY(accessible && accessible->actionInterface());
            QVERIFY(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
            accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        } else {
            button->setChecked(true);
        }
    };
    // An old date set first shows that checking the option resets the date to the clock's day.
    form.sendDateEdit->setDate(Now.date().addDays(-5));
    check(form.sendLaterOption);
    QVERIFY(form.sendLaterOption->isChecked());
    QVERIFY(!form.schedulePanel->isHidden());
    QCOMPARE(form.sendDateEdit->date(), Now.date());
    // A future date, so the scheduled send passes its time check.
    form.sendDateEdit->setDate(Now.date().addDays(1));
    form.sendTimeEdit->setTime(QTime(8, 5, 0));
    f.fill(M1);
    f.send();
    QCOMPARE(f.fake.calls().size(), 1);
    QCOMPARE(f.fake.calls().first().first(), QStringLiteral("SendScheSMS"));

    check(form.sendNowOption);
    QVERIFY(form.sendNowOption->isChecked());
    QVERIFY(form.schedulePanel->isHidden());
}

void GroupSmsWindowTest::everyFailedBatchIsReported()
{
    Fixture f;
    f.window->show();
    const QStringList all = numbers(450);
    f.fill(all.join(QLatin1Char(',')));
    // One code per call in order, so only the middle batch fails, with code 17.
    f.fake.setResults({1, 17, 1});
    f.send();
    QCOMPARE(f.fake.calls().size(), 3);
    const QStringList log = logLines(*f.window);
    QCOMPARE(log.size(), 3);
    QVERIFY(log.at(0).startsWith(QStringLiteral("发送成功 :  ")));
    // A failure line has its own prefix and spacing, and it still ends with the clock's time.
    QCOMPARE(log.at(1), QStringLiteral("发送失败  : ") + all.mid(200, 200).join(QLatin1Char(',')) + QStringLiteral(" : 10:20:30"));
    QVERIFY(log.at(2).startsWith(QStringLiteral("发送成功 :  ")));
    // The last batch's message, then the failed batch and its numbers.
    QCOMPARE(f.messages.texts(),
             QStringList{QStringLiteral("成功!\n共 1 批发送失败，手机号为：") + all.mid(200, 10).join(QStringLiteral(", "))
                         + QStringLiteral(" 等 200 个（详见发送的短信记录）")});
}

void GroupSmsWindowTest::missingLibraryIsReportedAsSuch()
{
    TestDatabase db;
    RecordingMessages messages;
    // No library is copied, so the first batch fails to load it.
    FakeSms fake(db.home().path(), false);
    GroupSmsWindow window;
    window.sending().setPause(5);
    window.show();
    window.form().messageEdit->setPlainText(QStringLiteral("内容"));
    window.form().signatureEdit->setText(QStringLiteral("店"));
    const QStringList all = numbers(250);
    window.form().phoneNumbersEdit->setPlainText(all.join(QLatin1Char(',')));
    // This case has no Fixture, so there is no account row and no fixed clock; the time in the
    // failure line is not checked.
    window.sendMessages();
    QTRY_VERIFY(!window.sending().isRunning());
    // One try: a library that does not load stops the send.
    const QStringList log = logLines(window);
    QCOMPARE(log.size(), 2);
    QVERIFY(log.at(0).startsWith(QStringLiteral("发送失败  : ") + all.mid(0, 200).join(QLatin1Char(',')) + " : "));
    // Batches after the failed load are logged as not sent, without a time.
    QCOMPARE(log.at(1), QStringLiteral("未发送  : ") + all.mid(200).join(QLatin1Char(',')));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("加载 EUCPComm.DLL 动态库失败\n共 1 批发送失败，手机号为：")
                                           + all.mid(0, 10).join(QStringLiteral(", "))
                                           + QStringLiteral(" 等 200 个（详见发送的短信记录）")
                                           + QStringLiteral("\n共 1 批未发送，手机号为：")
                                           + all.mid(200, 10).join(QStringLiteral(", "))
                                           + QStringLiteral(" 等 50 个（详见发送的短信记录）")});
    // The message names the load failure without the network hint.
    QVERIFY(!messages.texts().join(QString()).contains(QStringLiteral("请检查网络连接")));
}

void GroupSmsWindowTest::signatureIsStored_data()
{
    QTest::addColumn<bool>("accountRow");
    QTest::addColumn<QStringList>("after");
    // With a row, the new signature replaces the old one; without a row, one row with an empty
    // serial is created.
    QTest::newRow("existing row") << true << QStringList{QStringLiteral("SN|新签名")};
    QTest::newRow("no row") << false << QStringList{QStringLiteral("|新签名")};
}

void GroupSmsWindowTest::signatureIsStored()
{
    QFETCH(bool, accountRow);
    QFETCH(QStringList, after);
    TestDatabase db;
    RecordingMessages messages;
    FakeSms fake(db.home().path());
    if (accountRow)
        Sql::exec(QStringLiteral("INSERT INTO dxzc (序列号, 密码, 签名) VALUES ('SN', '9p', '旧签名')"));
    GroupSmsWindow window;
    window.show();
    // Showing the window loads the stored signature into the edit.
    QCOMPARE(window.form().signatureEdit->text(), accountRow ? QStringLiteral("旧签名") : QString());
    window.form().messageEdit->setPlainText(QStringLiteral("内容"));
    window.form().signatureEdit->setText(QStringLiteral("  新签名 "));
    window.form().phoneNumbersEdit->setPlainText(M1);
    window.sendMessages();
    QTRY_VERIFY(!window.sending().isRunning());
    QCOMPARE(signatures(), after);
    // The trimmed signature is wrapped in 【】 and placed before the message.
    QCOMPARE(fake.calls().first().at(3), QStringLiteral("【新签名】内容"));
    // Sent again: still one row.
    window.sendMessages();
    QTRY_VERIFY(!window.sending().isRunning());
    QCOMPARE(signatures(), after);
}

void GroupSmsWindowTest::ticksShareNumbers()
{
    Fixture f;
    // 甲 and 乙 share M1, 丙's number has a leading blank, 丁's has only 10 digits, and 戊 is a
    // supplier, so it is not listed under customers.
    addPartner(Kind::Customer, QStringLiteral("甲"), M1);
    addPartner(Kind::Customer, QStringLiteral("乙"), M1);
    addPartner(Kind::Customer, QStringLiteral("丙"), QStringLiteral(" ") + M2);
    addPartner(Kind::Customer, QStringLiteral("丁"), QStringLiteral("1380000000"));
    addPartner(Kind::Supplier, QStringLiteral("戊"), QStringLiteral("13900000009"));
    GroupSmsWindow &w = *f.window;
    w.show();
    Ui::GroupSmsWindow &form = w.form();
    // Four customers are listed; the supplier is filtered out.
    QCOMPARE(form.partnersGrid->rowCount(), 4);
    QCOMPARE(form.partnersGrid->value(0, QStringLiteral("供货商简称")).toString(), QStringLiteral("丁")); // newest first
    auto phones = [&form] { return form.phoneNumbersEdit->toPlainText(); };

    w.togglePartner(rowOf(w, QStringLiteral("甲")));
    // Any tick switches the select-all button to its cancel label.
    QCOMPARE(form.payAllButton->text(), QStringLiteral("取消全部"));
    w.togglePartner(rowOf(w, QStringLiteral("乙")));
    w.togglePartner(rowOf(w, QStringLiteral("丁"))); // ticked, adds nothing
    QCOMPARE(phones(), M1);
    // sharedNumbers gives the numbers held by more than one ticked partner, here M1 from 甲 and 乙.
    QCOMPARE(w.sharedNumbers(), M1);
    QVERIFY(w.isTicked(rowOf(w, QStringLiteral("丁"))));
    // 丙's leading blank is trimmed, and M2 is added after M1.
    w.togglePartner(rowOf(w, QStringLiteral("丙")));
    QCOMPARE(phones(), M1 + "," + M2);
    w.togglePartner(rowOf(w, QStringLiteral("甲")));
    QCOMPARE(phones(), M1 + "," + M2); // 乙 still holds it
    w.togglePartner(rowOf(w, QStringLiteral("乙")));
    QCOMPARE(phones(), M2);
    QVERIFY(!w.isTicked(rowOf(w, QStringLiteral("乙"))));
    // Ticks stay in the window.
    QCOMPARE(Sql::scalar(QStringLiteral("SELECT count(*) FROM KhGHS WHERE PeoDXTX <> 0")).toInt(), 0);

    // 全部选中 replaces the list by every partner's number, each once.
    form.payAllButton->setText(QStringLiteral("全部选中"));
    // The list follows the grid, newest first: 丙 (M2) before 乙 and 甲 (M1). 丁's short number is
    // left out, and M1 appears once.
    form.payAllButton->click();
    QCOMPARE(form.payAllButton->text(), QStringLiteral("取消全部"));
    QCOMPARE(phones(), M2 + "," + M1);
    QCOMPARE(w.sharedNumbers(), M1);
    for (int row = 0; row < form.partnersGrid->rowCount(); ++row)
        QVERIFY(w.isTicked(row));
    // Unticking one sharer keeps the number; the other removes it.
    w.togglePartner(rowOf(w, QStringLiteral("乙")));
    QCOMPARE(phones(), M2 + "," + M1);
    w.togglePartner(rowOf(w, QStringLiteral("甲")));
    QCOMPARE(phones(), M2);
    // The button now reads 取消全部, so this click unticks every row and empties the list.
    form.payAllButton->click();
    QCOMPARE(form.payAllButton->text(), QStringLiteral("全部选中"));
    QCOMPARE(phones(), QString());
    QCOMPARE(w.sharedNumbers(), QString());
    for (int row = 0; row < form.partnersGrid->rowCount(); ++row)
        QVERIFY(!w.isTicked(row));

    // A kind change unticks everything and empties the list, typed numbers too.
    w.togglePartner(rowOf(w, QStringLiteral("甲")));
    w.togglePartner(rowOf(w, QStringLiteral("乙")));
    form.phoneNumbersEdit->setPlainText(phones() + QStringLiteral(",13700000000"));
    form.suppliersOption->click();
    QCOMPARE(w.kind(), Kind::Supplier);
    QCOMPARE(phones(), QString());
    QCOMPARE(w.sharedNumbers(), QString());
    QCOMPARE(form.payAllButton->text(), QStringLiteral("全部选中"));
    // Only the one supplier is listed.
    QCOMPARE(form.partnersGrid->rowCount(), 1);
    QVERIFY(!w.isTicked(0));
    // Switching back lists the customers unticked; ticks are not kept per kind.
    form.customersOption->click();
    for (int row = 0; row < form.partnersGrid->rowCount(); ++row)
        QVERIFY(!w.isTicked(row));
}

// 全部选中 and 取消全部 change the tick column once, not row by row (each row's
// change repainted the list and re-read the phone list).
void GroupSmsWindowTest::selectAllIsOneChangeOfTheGrid()
{
    Fixture f;
    // Thirty customers with distinct numbers, from 13800000000 to 13800000029.
    for (int i = 0; i < 30; ++i)
        addPartner(Kind::Customer, QStringLiteral("客户%1").arg(i), QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')));
    GroupSmsWindow &w = *f.window;
    w.show();
    Ui::GroupSmsWindow &form = w.form();
    QCOMPARE(form.partnersGrid->rowCount(), 30);
    // dataChanged counts model updates, while checkToggled counts the per-row toggles that
    // select-all must not emit.
    QSignalSpy changes(form.partnersGrid->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy toggles(form.partnersGrid, &DataGrid::checkToggled);
    form.payAllButton->click();
    QCOMPARE(changes.count(), 1);
    QCOMPARE(toggles.count(), 0);
    // The edit is parsed back, so 30 numbers show that each partner's number was added once.
    QCOMPARE(GroupSmsPlan::numbers(form.phoneNumbersEdit->toPlainText()).size(), 30);
    for (int row = 0; row < 30; ++row)
        QVERIFY(w.isTicked(row));
    form.payAllButton->click();
    QCOMPARE(changes.count(), 2);
    QVERIFY(form.phoneNumbersEdit->toPlainText().isEmpty());
    for (int row = 0; row < 30; ++row)
        QVERIFY(!w.isTicked(row));
}

void GroupSmsWindowTest::clicksOnTheGridToggleOnce()
{
    Fixture f;
    addPartner(Kind::Customer, QStringLiteral("甲"), M1);
    GroupSmsWindow &w = *f.window;
    // A fixed size gives the cells room, so visualRect returns points that can be clicked.
    w.resize(1000, 700);
    w.show();
    // Mouse clicks reach the view only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    DataGrid *grid = w.form().partnersGrid;
    // On the short name: ticks.
    clickCell(grid, 0, grid->columnOf(QStringLiteral("供货商简称")));
    QVERIFY(w.isTicked(0));
    QCOMPARE(w.form().phoneNumbersEdit->toPlainText(), M1);
    // On the tick box itself: one toggle, not two.
    QTableView *view = static_cast<QTableView *>(grid->view());
    const QModelIndex tick = grid->model()->index(0, grid->columnOf(QStringLiteral("选中")));
    // The check box's rectangle is computed with the view's style, the way an item view lays it
    // out, so the click lands on the box itself.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(tick);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    QVERIFY(!w.isTicked(0));
    QCOMPARE(w.form().phoneNumbersEdit->toPlainText(), QString());
    QTest::qWait(10);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    QVERIFY(w.isTicked(0));
    QCOMPARE(w.form().phoneNumbersEdit->toPlainText(), M1);
}

void GroupSmsWindowTest::staysResponsiveWhileSending()
{
    Fixture f;
    // A 100 ms pause leaves time to inspect the state between batches.
    f.window->sending().setPause(100);
    f.window->show();
    f.fill(numbers(450).join(QLatin1Char(',')));
    f.window->sendMessages();
    // The click returned after the first batch; the others follow the timer.
    QCOMPARE(f.fake.calls().size(), 1);
    QVERIFY(f.window->sending().isRunning());
    // The status label tells the user that sending is under way.
    QCOMPARE(f.window->form().statusLabel->text(), QStringLiteral("    正在发送中，请耐心等待结果,无需重新点击\"发送短信\"按钮"));
    // A second click while sending does nothing.
    f.window->form().sendButton->click();
    QCOMPARE(f.fake.calls().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!f.window->sending().isRunning(), 10000);
    QCOMPARE(f.fake.calls().size(), 3);
    QCOMPARE(logLines(*f.window).size(), 3);
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("成功!")});
}

void GroupSmsWindowTest::closingDuringASend_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("answered no: goes on") << false;
    QTest::newRow("answered yes: stops after the batch") << true;
}

void GroupSmsWindowTest::closingDuringASend()
{
    QFETCH(bool, stop);
    Fixture f;
    f.window->sending().setPause(50);
    f.window->show();
    const QStringList all = numbers(450);
    f.fill(all.join(QLatin1Char(',')));
    f.window->sendMessages();
    // While the question is open the pause runs out several times over, yet
    // no batch goes out.
    f.messages.delayMs = 300;
    // Sending is running, so the close button asks whether to stop; the 300 ms delay covers
    // several 50 ms pauses.
    f.messages.answer(stop);
    f.window->form().closeButton->click();
    f.messages.delayMs = 0;
    // The question is the first message, so no batch result was shown before it.
    QCOMPARE(f.messages.entries().first().kind, QStringLiteral("question"));
    // Still only the first batch went out, although the pause ran out during the question.
    QCOMPARE(f.fake.calls().size(), 1);
    if (stop) {
        QVERIFY(!f.window->sending().isRunning());
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.fake.calls().size(), 1);
        // Stopping after the first batch reports the remaining 250 numbers as two unsent batches,
        // listing the first ten.
        QCOMPARE(f.messages.last(), QStringLiteral("成功!\n共 2 批未发送，手机号为：")
                                        + all.mid(200, 10).join(QStringLiteral(", "))
                                        + QStringLiteral(" 等 250 个（详见发送的短信记录）"));
        // mid(1) skips the first batch's success line.
        QCOMPARE(logLines(*f.window).mid(1),
                 (QStringList{QStringLiteral("未发送  : ") + all.mid(200, 200).join(QLatin1Char(',')),
                              QStringLiteral("未发送  : ") + all.mid(400).join(QLatin1Char(','))}));
        QCOMPARE(signatures(), QStringList{QStringLiteral("6SDK-1|星辰")});
        // Nothing else goes out later.
        QTest::qWait(300);
        QCOMPARE(f.fake.calls().size(), 1);
    } else {
        // Answering no keeps the window open, and the send goes on through all three batches.
        QVERIFY(f.window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!f.window->sending().isRunning(), 10000);
        QCOMPARE(f.fake.calls().size(), 3);
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.messages.last(), QStringLiteral("成功!"));
    }
    // Without a send under way 关闭 just closes.
    f.window->show();
    f.messages.clear();
    f.window->form().closeButton->click();
    QVERIFY(!f.window->isVisible());
    QVERIFY(f.messages.entries().isEmpty());
}

void GroupSmsWindowTest::phoneListCannotBeCopied()
{
    Fixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QPlainTextEdit *phones = f.window->form().phoneNumbersEdit;
    // A known clipboard value shows whether Ctrl+C replaced it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    phones->setPlainText(M1);
    phones->setFocus();
    phones->selectAll();
    QTest::keyClick(phones, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    // Typing still works.
    QTest::keyClick(phones, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(phones, QStringLiteral(",1"));
    QCOMPARE(phones->toPlainText(), M1 + QStringLiteral(",1"));

    // A menu would run its own event loop: close it from there and note it.
    bool menuShown = false;
    // sendEvent would not return while a menu runs, so this timer closes any popup from inside
    // that loop and records that one appeared.
    QTimer::singleShot(50, phones, [&menuShown] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), phones->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(phones->viewport(), &menu);
    // The wait runs past the 50 ms timer.
    QTest::qWait(100);
    QVERIFY(!menuShown);
}

void GroupSmsWindowTest::showingStartsAfreshButKeepsTheMessage()
{
    Fixture f;
    addPartner(Kind::Customer, QStringLiteral("甲"), M1);
    addPartner(Kind::Supplier, QStringLiteral("乙"), M2);
    GroupSmsWindow &w = *f.window;
    Ui::GroupSmsWindow &form = w.form();
    w.show();
    form.suppliersOption->click();
    // Row 0 of the supplier grid is 乙, the only supplier.
    w.togglePartner(0);
    form.sendLaterOption->click();
    form.bottomTabs->setCurrentIndex(1);
    form.messageEdit->setPlainText(QStringLiteral("内容"));
    form.signatureEdit->setText(QStringLiteral("店"));
    form.sendLog->addItem(QStringLiteral("旧记录"));
    // Hides the window as a cancel does, then it is shown again.
    w.reject();

    // One hour later, so the time edit shows whether showing refreshes it: 10:20:30 becomes
    // 11:20:30.
    f.clock.set(Now.addSecs(3600));
    w.show();
    // Showing resets the kind, ticks, phone list, send mode, time and tab, but keeps the message,
    // signature and log.
    QCOMPARE(w.kind(), Kind::Customer);
    QVERIFY(form.customersOption->isChecked());
    QCOMPARE(form.partnersGrid->rowCount(), 1);
    QVERIFY(!w.isTicked(0));
    QCOMPARE(form.phoneNumbersEdit->toPlainText(), QString());
    QVERIFY(form.sendNowOption->isChecked());
    QVERIFY(form.schedulePanel->isHidden());
    QCOMPARE(form.sendTimeEdit->time(), QTime(11, 20, 30));
    QCOMPARE(form.bottomTabs->currentIndex(), 0);
    QCOMPARE(form.bottomTabs->tabText(0), QStringLiteral("发送的短信记录 "));
    QCOMPARE(form.bottomTabs->tabText(1), QStringLiteral("卡号注册"));
    QCOMPARE(form.messageEdit->toPlainText(), QStringLiteral("内容"));
    QCOMPARE(form.signatureEdit->text(), QStringLiteral("店")); // no stored signature to replace it
    QCOMPARE(logLines(w), QStringList{QStringLiteral("旧记录")});
    // The embedded account panel is also prepared on show: it holds the stored serial and hides
    // its details.
    QCOMPARE(w.account().form().serialEdit->text(), QStringLiteral("6SDK-1"));
    QVERIFY(w.account().form().detailsGroup->isHidden());
    // 查询余额 beside 发送短信 still asks the library.
    w.account().form().balanceButton->click();
    QCOMPARE(f.fake.calls(), (QList<QStringList>{{QStringLiteral("GetBalance"), QStringLiteral("6SDK-1")}}));
}

void GroupSmsWindowTest::phrases()
{
    Fixture f;
    GroupSmsWindow &w = *f.window;
    Ui::GroupSmsWindow &form = w.form();
    w.show();

    // Content of blanks only is refused.
    form.messageEdit->setPlainText(QStringLiteral("   "));
    w.addContentAsPhrase();
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("短信内容不能为空！")});
    // 256 characters are one over the 255-character phrase limit.
    form.messageEdit->setPlainText(QString(256, QChar(0x4E2D)));
    w.addContentAsPhrase();
    QCOMPARE(f.messages.last(), QStringLiteral("常用短信不能超过255个字！"));
    form.messageEdit->setPlainText(QStringLiteral("  周末特价  "));
    w.addContentAsPhrase();
    QCOMPARE(f.messages.last(), QStringLiteral("增加成功！"));
    // The phrase is stored trimmed.
    QCOMPARE(Sql::scalar(QStringLiteral("SELECT 短信内容 FROM cydx ORDER BY ID DESC LIMIT 1")).toString(),
             QStringLiteral("周末特价"));

    // The content memo takes at most 500 characters.
    form.messageEdit->setPlainText(QString(501, QLatin1Char('a')));
    QCOMPARE(form.messageEdit->toPlainText().size(), 500);

    // 常用短信: a picked phrase becomes the content; closing without one keeps it.
    form.messageEdit->setPlainText(QStringLiteral("原内容"));
    // pickPhrase returns only once the dialog closes, so a zero timer acts on the dialog from
    // inside its loop.
    QTimer::singleShot(0, &w, [&w] { w.phrasesDialog().reject(); });
    w.pickPhrase();
    QCOMPARE(form.messageEdit->toPlainText(), QStringLiteral("原内容"));
    QTimer::singleShot(0, &w, [&w] {
        PhrasesDialog &dialog = w.phrasesDialog();
        const int last = dialog.form().phrasesGrid->rowCount() - 1;
        // The last row is expected to hold the phrase added above.
        dialog.phrasesGridRowDoubleClicked(last);
    });
    w.pickPhrase();
    QCOMPARE(form.messageEdit->toPlainText(), QStringLiteral("周末特价"));
}
