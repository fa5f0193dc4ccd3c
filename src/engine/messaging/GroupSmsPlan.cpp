/*
 * Turns the group SMS form's inputs into a send plan and the texts shown around it. A phone list
 * is a plain string of separated numbers. items() finds each number's span, and numbers, holds and
 * remove all work through it. tick and untick keep a second shared list, so a number ticked by two
 * partners survives one untick. prepare runs the checks, cuts the numbers into batches and builds
 * the signed text. logLine, unsentLogLine and resultMessage then describe what became of each
 * batch.
 */
#include "GroupSmsPlan.h"

#include "SmsResult.h"

#include <QSet>
#include <QStringEncoder>
#include <algorithm>

namespace GroupSmsPlan {

namespace {

const QChar Comma = QLatin1Char(',');

bool isSeparator(QChar c)
{
    // 0xFF0C is the full-width comma, so "，" separates as "," does; any white space separates too.
    return c == Comma || c == QChar(0xFF0C) || c.isSpace();
}

struct Item {
    qsizetype start;
    qsizetype end; // one past the last character
};

// The spans of the runs between separators; separator runs yield nothing. For example, ",,a  b"
// gives "a" at [2,3) and "b" at [5,6).
QList<Item> items(const QString &list)
{
    QList<Item> found;
    qsizetype i = 0;
    while (i < list.size()) {
        while (i < list.size() && isSeparator(list.at(i)))
            ++i;
        const qsizetype start = i;
        while (i < list.size() && !isSeparator(list.at(i)))
            ++i;
        if (i > start)
            found << Item{start, i};
    }
    return found;
}

// The first numbers of the batches, and how many there are when not all are
// listed; a message box must fit on the screen.
QString numbersOf(const QList<QStringList> &batches)
{
    QStringList all;
    for (const QStringList &batch : batches)
        all << batch;
    // A blank after each comma lets the message box wrap the line.
    const QString listed = all.mid(0, ListedNumbers).join(QStringLiteral(", "));
    if (all.size() <= ListedNumbers)
        return listed;
    // For example, 25 numbers in the given batches list the first 10, then "等 25 个".
    return listed + QStringLiteral(" 等 %1 个（详见发送的短信记录）").arg(all.size());
}

}

QStringList numbers(const QString &phoneList)
{
    QStringList found;
    for (const Item &item : items(phoneList))
        found << phoneList.mid(item.start, item.end - item.start);
    return found;
}

bool holds(const QString &list, const QString &number)
{
    // Whole items only: "138" is not held by a list containing "13800000000".
    return !number.isEmpty() && numbers(list).contains(number);
}

QString append(const QString &list, const QString &number)
{
    // There is no separator check, so appending to a list ending in "," gives ",,", which items()
    // later skips.
    return list.isEmpty() ? number : list + Comma + number;
}

QString remove(const QString &list, const QString &number)
{
    for (const Item &item : items(list)) {
        if (QStringView(list).mid(item.start, item.end - item.start) != number)
            continue;
        qsizetype from = item.start;
        qsizetype to = item.end;
        // Removing "b" from "a,b,c" takes "b," and gives "a,c"; removing "c" takes ",c" and gives
        // "a,b". Only one separator goes, so "a, b" minus "a" gives " b".
        if (to < list.size())
            ++to; // the separator after it
        else if (from > 0)
            --from; // the last item: the separator before it
        return list.left(from) + list.mid(to);
    }
    return list;
}

bool isMobile(const QString &mobile)
{
    // Only the length is tested, so any 11 characters pass; surrounding blanks do not count.
    return mobile.trimmed().size() == MobileLength;
}

void tick(PhoneLists &lists, const QString &mobile)
{
    const QString m = mobile.trimmed();
    if (!isMobile(m))
        return;
    // For example, when two partners share 13800000000, phones lists it once and shared holds it
    // once.
    if (holds(lists.phones, m))
        lists.shared = append(lists.shared, m);
    else
        lists.phones = append(lists.phones, m);
}

void untick(PhoneLists &lists, const QString &mobile)
{
    const QString m = mobile.trimmed();
    if (!isMobile(m))
        return;
    // Untick takes from shared first, so the number stays in phones while another partner sharing
    // it is still ticked.
    if (holds(lists.shared, m))
        lists.shared = remove(lists.shared, m);
    else
        lists.phones = remove(lists.phones, m);
}

PhoneLists tickAll(const QStringList &mobiles)
{
    // What ticking one after the other gives, in one pass: a number is listed
    // once, each further partner of it goes to the shared list. A number with
    // a separator inside is never found in the list, so every tick lists it.
    QStringList phones;
    QStringList shared;
    QSet<QString> listed;
    for (const QString &mobile : mobiles) {
        const QString m = mobile.trimmed();
        if (!isMobile(m))
            continue;
        // whole mirrors what holds can find; a number with a blank or comma inside goes to phones
        // on each tick.
        const bool whole = std::none_of(m.begin(), m.end(), isSeparator);
        if (whole && listed.contains(m)) {
            shared << m;
            continue;
        }
        phones << m;
        if (whole)
            listed.insert(m);
    }
    return {phones.join(Comma), shared.join(Comma)};
}

int gbkLength(const QString &text)
{
    QStringEncoder encoder("GBK");
    const QByteArray bytes = encoder.encode(text);
    return int(bytes.size());
}

QString sendTime(const QDate &date, const QTime &time)
{
    // Fourteen digits without separators: year, then month, day, hour, minute and second.
    return date.toString(QStringLiteral("yyyyMMdd")) + time.toString(QStringLiteral("HHmmss"));
}

QString joined(const QStringList &batch)
{
    return batch.join(Comma);
}

Plan prepare(const Request &request)
{
    Plan plan;
    plan.mode = request.mode;
    const QStringList all = numbers(request.phoneList);
    // Only the first failing check is kept. all is split before the checks because the phone check
    // needs it.
    if (request.content.trimmed().isEmpty())
        plan.refusal = QStringLiteral("请输入要发送的短信内容!");
    else if (request.signature.trimmed().isEmpty())
        plan.refusal = QStringLiteral("请输入签名(公司名称)!");
    else if (all.isEmpty())
        plan.refusal = QStringLiteral("请输入要发送短信的手机号!");
    else if (gbkLength(request.content + request.signature) > MaxGbkBytes)
        plan.refusal = QStringLiteral("短信长度(内容+签名)不能超过500字!");
    else if (request.mode == Mode::Scheduled && !request.date.isValid())
        plan.refusal = QStringLiteral("定时发送日期不是一个有效的日期！");
    else if (request.mode == Mode::Scheduled
             && (!request.time.isValid() || QDateTime(request.date, request.time) <= request.now))
        plan.refusal = QStringLiteral("定时发送时间必须晚于当前时间！");
    if (!plan.refusal.isEmpty())
        return plan;

    // For example, 450 numbers give batches of 200, 200 and 50, in list order.
    for (qsizetype i = 0; i < all.size(); i += BatchSize)
        plan.batches << all.mid(i, BatchSize);
    // The signature is trimmed inside the brackets; the content goes as typed.
    plan.text = QStringLiteral("【") + request.signature.trimmed() + QStringLiteral("】") + request.content;
    if (request.mode == Mode::Scheduled) {
        plan.sendTime = sendTime(request.date, request.time);
        plan.shownTime = request.date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
            + request.time.toString(QStringLiteral("HH:mm:ss"));
    }
    return plan;
}

QString statusWhileSending()
{
    return QStringLiteral("    正在发送中，请耐心等待结果,无需重新点击\"发送短信\"按钮");
}

QString statusIdle()
{
    return QStringLiteral("    ");
}

QString logLine(const Plan &plan, const QStringList &batch, bool success, const QDateTime &now)
{
    const QString numbers = joined(batch);
    // Scheduled lines show the planned time, and now is used only for immediate sends.
    if (plan.mode == Mode::Scheduled)
        return (success ? QStringLiteral("发送成功 :  ") : QStringLiteral("发送失败 :  ")) + numbers
            + QStringLiteral(" :定时发送时间") + plan.shownTime;
    const QString time = now.time().toString(QStringLiteral("HH:mm:ss"));
    return success ? QStringLiteral("发送成功 :  ") + numbers + QStringLiteral(" :  ") + time
                   : QStringLiteral("发送失败  : ") + numbers + QStringLiteral(" : ") + time;
}

QString unsentLogLine(const QStringList &batch)
{
    return QStringLiteral("未发送  : ") + joined(batch);
}

QString resultMessage(int lastResult, const QList<QStringList> &failed, const QList<QStringList> &unsent)
{
    // The lead line reflects only the last batch's result code; earlier failures appear through
    // the failed list.
    QString text = SmsResult::message(lastResult);
    if (!failed.isEmpty())
        text += QStringLiteral("\n共 %1 批发送失败，手机号为：").arg(failed.size()) + numbersOf(failed);
    if (!unsent.isEmpty())
        text += QStringLiteral("\n共 %1 批未发送，手机号为：").arg(unsent.size()) + numbersOf(unsent);
    return text;
}

}
