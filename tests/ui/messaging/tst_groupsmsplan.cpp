/*
 * Tests the GroupSmsPlan helpers, which turn a send request into a plan (a refusal message, or the
 * full text split into batches of numbers with optional scheduled times) and build the texts shown
 * and logged around a send. Each data-driven test pairs a _data function that adds rows with a
 * body that reads them with QFETCH. The body builds a Request from the request() helper and checks
 * what prepare returns. Later tests cover result messages, removing one item from a typed phone
 * list, and the PhoneLists bookkeeping behind ticking partners, where a mobile ticked by several
 * partners stays listed until every tick is undone.
 */
#include "MessagingTests.h"

#include "GroupSmsPlan.h"

#include <QtTest>

using GroupSmsPlan::Mode;

namespace {

// Builds count distinct 11-character numbers: "139" then first+i zero-padded to 8 decimal digits,
// so mobiles(2, 250) gives 13900000250 and 13900000251; the numbers stay distinct and 11 long only
// while first+count stays below 10^8.
QStringList mobiles(int count, int first = 0)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("139%1").arg(first + i, 8, 10, QLatin1Char('0'));
    return out;
}

// A request that passes every check: non-empty content and signature, the given phones, and a
// fixed now so time checks never depend on the real clock. Date and time equal now, so a test that
// only switches to Scheduled is refused, as the "now" row of scheduledTime shows; mode is left at
// its default.
GroupSmsPlan::Request request(const QString &phones)
{
    GroupSmsPlan::Request r;
    r.content = QStringLiteral("新品到货");
    r.signature = QStringLiteral("星辰");
    r.phoneList = phones;
    r.now = QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0));
    r.date = r.now.date();
    r.time = r.now.time();
    return r;
}

// Both are 11 characters, the only length the tick helpers accept after trimming.
const QString A = QStringLiteral("13800000001");
const QString B = QStringLiteral("13800000002");

}

void GroupSmsPlanTest::batchesOfTwoHundred_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("sizes");
    // 450 numbers fill two batches of 200 and leave 50; the 200 and 201 rows pin the boundary so a
    // full batch never spills into an empty one.
    QTest::newRow("450") << 450 << QList<int>{200, 200, 50};
    QTest::newRow("exactly 200") << 200 << QList<int>{200};
    QTest::newRow("201") << 201 << QList<int>{200, 1};
    QTest::newRow("one") << 1 << QList<int>{1};
}

void GroupSmsPlanTest::batchesOfTwoHundred()
{
    QFETCH(int, count);
    QFETCH(QList<int>, sizes);
    const QStringList all = mobiles(count);
    const GroupSmsPlan::Plan plan = GroupSmsPlan::prepare(request(all.join(QLatin1Char(','))));
    QVERIFY2(plan.refusal.isEmpty(), qPrintable(plan.refusal));
    QList<int> got;
    QStringList joined;
    for (const QStringList &batch : plan.batches) {
        got << int(batch.size());
        // Flattening the batches in order and comparing with the input proves the split keeps
        // order and neither drops nor repeats a number.
        joined << batch;
    }
    QCOMPARE(got, sizes);
    QCOMPARE(joined, all); // in the list's order, none lost or repeated
    // The text puts the signature inside 【】 in front of the content.
    QCOMPARE(plan.text, QStringLiteral("【星辰】新品到货"));
}

void GroupSmsPlanTest::numbersAreSplitWithoutEmptyItems_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("numbers");
    // Separators are ASCII and full-width commas, blanks, new lines and tabs; runs of them
    // collapse, and leading or trailing ones give no empty items.
    QTest::newRow("commas") << A + "," + B << QStringList{A, B};
    QTest::newRow("full-width comma") << A + QStringLiteral("，") + B << QStringList{A, B};
    QTest::newRow("blanks") << A + "  " + B << QStringList{A, B};
    QTest::newRow("new line and tab") << A + "\n\t" + B << QStringList{A, B};
    QTest::newRow("doubled commas") << A + ",," + B + ",,," << QStringList{A, B};
    QTest::newRow("comma and blank mixed") << QStringLiteral(" ，") + A + " , ," + B << QStringList{A, B};
    QTest::newRow("separators only") << QStringLiteral(" ,，, ") << QStringList{};
    QTest::newRow("empty") << QString() << QStringList{};
}

void GroupSmsPlanTest::numbersAreSplitWithoutEmptyItems()
{
    QFETCH(QString, list);
    QFETCH(QStringList, numbers);
    // numbers() is checked directly and again through prepare; a list with no numbers gets the
    // missing-phones refusal, otherwise the few numbers form a single batch.
    QCOMPARE(GroupSmsPlan::numbers(list), numbers);
    const GroupSmsPlan::Plan plan = GroupSmsPlan::prepare(request(list));
    if (numbers.isEmpty()) {
        QCOMPARE(plan.refusal, QStringLiteral("请输入要发送短信的手机号!"));
        QVERIFY(plan.batches.isEmpty());
    } else {
        QCOMPARE(plan.batches, QList<QStringList>{numbers});
    }
}

void GroupSmsPlanTest::checksInTheirOrder_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QString>("phones");
    QTest::addColumn<QString>("refusal");
    // 600 Chinese characters exceed the limit however it is counted, so any row using it fails the
    // length check unless an earlier check refuses first.
    const QString tooLong(600, QChar(0x4E2D));
    // Each row passes the checks before the one it targets and fails the ones after, so its
    // expected refusal shows the order: content, signature, phones, then length. Blank-only
    // content or signature counts as empty, and "no phones, too long" shows phones are checked
    // before length.
    QTest::newRow("all empty") << QString() << QString() << QString() << QStringLiteral("请输入要发送的短信内容!");
    QTest::newRow("content of blanks") << QStringLiteral("  \n") << QStringLiteral("店") << A
                                       << QStringLiteral("请输入要发送的短信内容!");
    QTest::newRow("no signature, no phones") << QStringLiteral("内容") << QStringLiteral(" ") << QString()
                                             << QStringLiteral("请输入签名(公司名称)!");
    QTest::newRow("no phones, too long") << tooLong << QStringLiteral("店") << QStringLiteral(",,")
                                         << QStringLiteral("请输入要发送短信的手机号!");
    QTest::newRow("too long") << tooLong << QStringLiteral("店") << A
                              << QStringLiteral("短信长度(内容+签名)不能超过500字!");
    QTest::newRow("passes") << QStringLiteral("内容") << QStringLiteral("店") << A << QString();
}

void GroupSmsPlanTest::checksInTheirOrder()
{
    QFETCH(QString, content);
    QFETCH(QString, signature);
    QFETCH(QString, phones);
    QFETCH(QString, refusal);
    GroupSmsPlan::Request r = request(phones);
    r.content = content;
    r.signature = signature;
    const GroupSmsPlan::Plan plan = GroupSmsPlan::prepare(r);
    QCOMPARE(plan.refusal, refusal);
    // Batches are empty exactly when a refusal is set.
    QCOMPARE(plan.batches.isEmpty(), !refusal.isEmpty());
}

void GroupSmsPlanTest::gbkLengthLimit_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<bool>("passes");
    const QChar zhong(0x4E2D);
    // Length is counted in GBK bytes, two for each Chinese character and one for ASCII: 498+1
    // characters make 998 bytes and pass, 500 make 1000 and fail; 997+1 ASCII pass at 998, 998+1
    // fail at 999.
    QTest::newRow("498 + 1 Chinese: 998 bytes") << QString(498, zhong) << QString(1, zhong) << true;
    QTest::newRow("499 + 1 Chinese: 1000 bytes") << QString(499, zhong) << QString(1, zhong) << false;
    QTest::newRow("998 ASCII bytes") << QString(997, QLatin1Char('a')) << QStringLiteral("b") << true;
    QTest::newRow("999 ASCII bytes") << QString(998, QLatin1Char('a')) << QStringLiteral("b") << false;
    // The untrimmed texts count: blanks around the signature add bytes.
    QTest::newRow("blanks count") << QString(498, zhong) << QStringLiteral(" ") + zhong + QStringLiteral(" ") << false;
}

void GroupSmsPlanTest::gbkLengthLimit()
{
    QFETCH(QString, content);
    QFETCH(QString, signature);
    QFETCH(bool, passes);
    GroupSmsPlan::Request r = request(A);
    r.content = content;
    r.signature = signature;
    const GroupSmsPlan::Plan plan = GroupSmsPlan::prepare(r);
    // A plan passes when its refusal is empty.
    QCOMPARE(plan.refusal.isEmpty(), passes);
    if (!passes)
        QCOMPARE(plan.refusal, QStringLiteral("短信长度(内容+签名)不能超过500字!"));
}

void GroupSmsPlanTest::scheduledTime_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("sendTime");
    // now is 2024-03-05 10:00:00
    QTest::newRow("tomorrow morning") << QDate(2024, 3, 6) << QTime(7, 8, 9) << QStringLiteral("20240306070809");
    QTest::newRow("one second ahead") << QDate(2024, 3, 5) << QTime(10, 0, 1) << QStringLiteral("20240305100001");
    QTest::newRow("afternoon") << QDate(2024, 12, 31) << QTime(23, 59, 59) << QStringLiteral("20241231235959");
    QTest::newRow("now") << QDate(2024, 3, 5) << QTime(10, 0, 0) << QString();
    QTest::newRow("an hour ago") << QDate(2024, 3, 5) << QTime(9, 0, 0) << QString();
    QTest::newRow("yesterday, later hour") << QDate(2024, 3, 4) << QTime(23, 0, 0) << QString();
}

void GroupSmsPlanTest::scheduledTime()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, sendTime);
    GroupSmsPlan::Request r = request(A);
    r.mode = Mode::Scheduled;
    r.date = date;
    r.time = time;
    const GroupSmsPlan::Plan plan = GroupSmsPlan::prepare(r);
    if (sendTime.isEmpty()) {
        QCOMPARE(plan.refusal, QStringLiteral("定时发送时间必须晚于当前时间！"));
        QVERIFY(plan.batches.isEmpty());
        return;
    }
    QVERIFY2(plan.refusal.isEmpty(), qPrintable(plan.refusal));
    QCOMPARE(plan.sendTime, sendTime);
    QCOMPARE(plan.sendTime.size(), 14);
    // shownTime is the date as yyyy-MM-dd, a blank, then HH:mm:ss.
    QCOMPARE(plan.shownTime, date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
                                 + time.toString(QStringLiteral("HH:mm:ss")));

    // An immediate send at the same moment takes no time at all.
    r.mode = Mode::Immediate;
    // An immediate send ignores date and time: even a date long past gives no refusal and an empty
    // sendTime.
    r.date = QDate(2000, 1, 1);
    QVERIFY(GroupSmsPlan::prepare(r).refusal.isEmpty());
    QVERIFY(GroupSmsPlan::prepare(r).sendTime.isEmpty());
}

void GroupSmsPlanTest::logLinesAndStatus()
{
    GroupSmsPlan::Request r = request(A + "," + B);
    const QDateTime at(QDate(2024, 3, 5), QTime(9, 5, 7));
    GroupSmsPlan::Plan plan = GroupSmsPlan::prepare(r);
    const QStringList batch{A, B};
    // An immediate plan's line ends with the clock time of at as HH:mm:ss, and the success and
    // failure lines space their colons differently.
    QCOMPARE(GroupSmsPlan::logLine(plan, batch, true, at),
             QStringLiteral("发送成功 :  13800000001,13800000002 :  09:05:07"));
    QCOMPARE(GroupSmsPlan::logLine(plan, batch, false, at),
             QStringLiteral("发送失败  : 13800000001,13800000002 : 09:05:07"));

    r.mode = Mode::Scheduled;
    r.date = QDate(2024, 3, 6);
    r.time = QTime(8, 30, 0);
    plan = GroupSmsPlan::prepare(r);
    // A scheduled plan's line ends with the label and shownTime instead of the time of at.
    QCOMPARE(GroupSmsPlan::logLine(plan, batch, true, at),
             QStringLiteral("发送成功 :  13800000001,13800000002 :定时发送时间2024-03-06 08:30:00"));
    QCOMPARE(GroupSmsPlan::logLine(plan, batch, false, at),
             QStringLiteral("发送失败 :  13800000001,13800000002 :定时发送时间2024-03-06 08:30:00"));

    // Both status texts start with four blanks; the idle one is nothing else.
    QCOMPARE(GroupSmsPlan::statusWhileSending(),
             QStringLiteral("    正在发送中，请耐心等待结果,无需重新点击\"发送短信\"按钮"));
    QCOMPARE(GroupSmsPlan::statusIdle(), QStringLiteral("    "));
}

void GroupSmsPlanTest::resultMessageNamesFailedAndUnsentBatches()
{
    // The first line comes from the code: 1 gives success, 17 a server failure, -1 a library load
    // failure. A line follows for each non-empty group, failed first, then unsent, giving its
    // batch count and its numbers joined with ", ".
    QCOMPARE(GroupSmsPlan::resultMessage(1, {}, {}), QStringLiteral("成功!"));
    QCOMPARE(GroupSmsPlan::resultMessage(1, {{A, B}}, {}),
             QStringLiteral("成功!\n共 1 批发送失败，手机号为：13800000001, 13800000002"));
    QCOMPARE(GroupSmsPlan::resultMessage(17, {{A}, {B}}, {}),
             QStringLiteral("服务器返回:发送信息失败\n共 2 批发送失败，手机号为：13800000001, 13800000002"));
    QCOMPARE(GroupSmsPlan::resultMessage(-1, {{A}}, {{B}}),
             QStringLiteral("加载 EUCPComm.DLL 动态库失败\n共 1 批发送失败，手机号为：13800000001"
                            "\n共 1 批未发送，手机号为：13800000002"));
    // Long lists name their first ten numbers and count them all, so the box
    // fits on the screen; the log has every batch whole.
    const QStringList many = mobiles(250);
    // 250 unsent numbers in two batches name only the first ten and then give the total of 250,
    // while exactly ten numbers are named in full with no total.
    QCOMPARE(GroupSmsPlan::resultMessage(1, {}, {many.mid(0, 200), many.mid(200)}),
             QStringLiteral("成功!\n共 2 批未发送，手机号为：") + many.mid(0, 10).join(QStringLiteral(", "))
                 + QStringLiteral(" 等 250 个（详见发送的短信记录）"));
    QCOMPARE(GroupSmsPlan::resultMessage(1, {mobiles(10)}, {}),
             QStringLiteral("成功!\n共 1 批发送失败，手机号为：") + mobiles(10).join(QStringLiteral(", ")));
    // The unsent log line joins numbers with bare commas.
    QCOMPARE(GroupSmsPlan::unsentLogLine({A, B}), QStringLiteral("未发送  : 13800000001,13800000002"));
}

void GroupSmsPlanTest::removeTakesOneItem_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("after");
    // Only the first item equal to the number as a whole goes; A9 is not touched by removing A,
    // and short non-mobile items such as 1 and 2 stay. Full-width commas and blanks are read as
    // separators, and what is left is rejoined with ASCII commas.
    QTest::newRow("first") << A + "," + B << A << B;
    QTest::newRow("last") << A + "," + B << B << A;
    QTest::newRow("only") << A << A << QString();
    QTest::newRow("middle") << "1," + A + ",2" << A << QStringLiteral("1,2");
    QTest::newRow("not held") << A << B << A;
    QTest::newRow("part of a longer item") << A + "9," + B << A << A + "9," + B;
    QTest::newRow("held twice: the first goes") << A + "," + B + "," + A << A << B + "," + A;
    QTest::newRow("typed with a full-width comma") << A + QStringLiteral("，") + B << A << B;
    QTest::newRow("last after a blank") << B + " " + A << A << B;
}

void GroupSmsPlanTest::removeTakesOneItem()
{
    QFETCH(QString, list);
    QFETCH(QString, number);
    QFETCH(QString, after);
    QCOMPARE(GroupSmsPlan::remove(list, number), after);
}

void GroupSmsPlanTest::ticksBuildThePhoneList_data()
{
    // Steps: "+n" ticks a partner with mobile n, "-n" unticks it.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("phones");
    QTest::addColumn<QString>("shared");
    // phones lists each ticked mobile once; shared keeps one extra copy for each further tick, and
    // untick drops a shared copy before touching phones. Trace for "shared among three": +A +B +A
    // +A gives phones A,B and shared A,A; -A leaves shared A.
    QTest::newRow("two partners") << QStringList{"+" + A, "+" + B} << A + "," + B << QString();
    QTest::newRow("shared: listed once") << QStringList{"+" + A, "+" + A} << A << A;
    QTest::newRow("shared: untick one keeps it") << QStringList{"+" + A, "+" + A, "-" + A} << A << QString();
    QTest::newRow("shared: untick both removes it")
        << QStringList{"+" + A, "+" + A, "-" + A, "-" + A} << QString() << QString();
    QTest::newRow("shared among three") << QStringList{"+" + A, "+" + B, "+" + A, "+" + A, "-" + A}
                                        << A + "," + B << A;
    // Ticking a number already typed adds a shared copy instead of a second entry, so unticking
    // drops that copy and keeps the typed number.
    QTest::newRow("typed number kept when its partner is unticked")
        << QStringList{"=" + A, "+" + A, "-" + A} << A << QString();
    // Only mobiles of 11 characters after trimming are ticked; 10, 12 and empty entries change
    // nothing, and unticking a 12-character one leaves phones as it was.
    QTest::newRow("10 characters") << QStringList{QStringLiteral("+1380000000")} << QString() << QString();
    QTest::newRow("12 characters") << QStringList{QStringLiteral("+138000000012")} << QString() << QString();
    QTest::newRow("empty") << QStringList{QStringLiteral("+")} << QString() << QString();
    QTest::newRow("11 once trimmed") << QStringList{"+ " + A + " "} << A << QString();
    QTest::newRow("untick a 12-character mobile") << QStringList{"+" + A, QStringLiteral("-138000000012")} << A
                                                  << QString();
}

void GroupSmsPlanTest::ticksBuildThePhoneList()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, phones);
    QFETCH(QString, shared);
    GroupSmsPlan::PhoneLists lists;
    for (const QString &step : steps) {
        // The first character picks the action and the rest is the mobile; any other first
        // character means a number typed into the list by hand.
        const QString mobile = step.mid(1);
        if (step.startsWith(QLatin1Char('+')))
            GroupSmsPlan::tick(lists, mobile);
        else if (step.startsWith(QLatin1Char('-')))
            GroupSmsPlan::untick(lists, mobile);
        else
            lists.phones = GroupSmsPlan::append(lists.phones, mobile); // typed by the user
    }
    QCOMPARE(lists.phones, phones);
    QCOMPARE(lists.shared, shared);
}

void GroupSmsPlanTest::tickAllListsEachNumberOnce()
{
    // The 10-character and empty entries are skipped; A appears three times, so phones holds it
    // once and shared holds two copies.
    const GroupSmsPlan::PhoneLists lists =
        GroupSmsPlan::tickAll({A, QStringLiteral("1380000000"), B, A, QString(), A});
    QCOMPARE(lists.phones, A + "," + B);
    QCOMPARE(lists.shared, A + "," + A);
    // Unticking the partners one by one empties both lists.
    GroupSmsPlan::PhoneLists after = lists;
    for (const QString &m : {A, B, A, A})
        GroupSmsPlan::untick(after, m);
    // Unticking every partner returns a default-constructed PhoneLists, compared as a whole with
    // ==.
    QCOMPARE(after, GroupSmsPlan::PhoneLists{});
}

// 全部选中 lists in one pass what ticking each partner in turn lists.
void GroupSmsPlanTest::tickAllIsOneTickAfterAnother_data()
{
    // tickAll must equal ticking each mobile in turn, including entries that differ only by blanks
    // and ones with separators inside.
    QTest::addColumn<QStringList>("mobiles");
    QTest::newRow("distinct") << QStringList{A, B};
    QTest::newRow("shared by three, among others") << QStringList{A, B, A, QStringLiteral("1380000000"), A, B};
    QTest::newRow("the same once trimmed") << QStringList{" " + A, A + " ", A};
    QTest::newRow("separators inside eleven characters")
        << QStringList{QStringLiteral("1380000,001"), QStringLiteral("1380000,001"), QStringLiteral("138 0000 01"),
                       QStringLiteral("138 0000 01"), QStringLiteral("1380000，001"), QStringLiteral(",3800000001")};
    QTest::newRow("a piece of a number with a comma is no number")
        << QStringList{QStringLiteral("13800000,01"), QStringLiteral("13800000"), A};
    QTest::newRow("none fits") << QStringList{QString(), QStringLiteral("1"), QStringLiteral("138000000012")};
    // 500 numbers from 0 and 300 from 250 overlap on 250..499, giving 800 entries, 550 distinct
    // and 250 ticked twice.
    QStringList many = mobiles(500);
    many += mobiles(300, 250);
    QTest::newRow("many, half shared") << many;
}

void GroupSmsPlanTest::tickAllIsOneTickAfterAnother()
{
    QFETCH(QStringList, mobiles);
    GroupSmsPlan::PhoneLists oneByOne;
    for (const QString &m : mobiles)
        GroupSmsPlan::tick(oneByOne, m);
    QCOMPARE(GroupSmsPlan::tickAll(mobiles), oneByOne);
}

