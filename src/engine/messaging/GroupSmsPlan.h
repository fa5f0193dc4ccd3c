#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The rules of a group text message, without widgets: how partner ticks build
// the phone list, the checks of a send in their order, the batches, and the
// texts of the status line, the send log and the closing message.
namespace GroupSmsPlan {

constexpr int BatchSize = 200;        // numbers per library call
constexpr int MaxContentLength = 500; // characters the content memo takes
constexpr int MaxGbkBytes = 998;      // content and signature together, as GBK
constexpr int MobileLength = 11;

// ---- the phone list

// The numbers of a phone list: split at ",", "，" and any white space, empty
// items dropped (so doubled commas give no empty number).
QStringList numbers(const QString &phoneList);
// Whether the list holds the number as one item.
bool holds(const QString &list, const QString &number);
// The number appended, with a "," before it unless the list is empty.
QString append(const QString &list, const QString &number);
// The first item equal to the number taken out with the separator after it, or
// the one before it when it is the last item; the list unchanged when it does
// not hold the number.
QString remove(const QString &list, const QString &number);

// What ticking partners keeps: the phone list, and the numbers of ticked
// partners that were already in the phone list when they were ticked. The
// second lets two partners share one number without it being listed twice or
// dropped while one of them is still ticked.
struct PhoneLists {
    QString phones;
    QString shared;
    bool operator==(const PhoneLists &) const = default;
};

// Whether a partner's mobile (trimmed) has exactly 11 characters; any other
// mobile changes only the tick.
bool isMobile(const QString &mobile);
void tick(PhoneLists &lists, const QString &mobile);
void untick(PhoneLists &lists, const QString &mobile);
// Every partner ticked, one after the other in the order given, from empty
// lists.
PhoneLists tickAll(const QStringList &mobiles);

// ---- the send

enum class Mode { Immediate, Scheduled };

struct Request {
    QString content;   // as typed
    QString signature; // as typed
    QString phoneList;
    Mode mode = Mode::Immediate;
    QDate date;        // scheduled day: the date box's reading, invalid when its text is no date
    QTime time;        // scheduled time of day, to the second
    QDateTime now;
};

struct Plan {
    QString refusal;            // the message of the first check that fails; empty: the send may go
    QList<QStringList> batches; // at most BatchSize numbers each, in the list's order
    QString text;               // "【signature】content"
    Mode mode = Mode::Immediate;
    QString sendTime;           // scheduled: yyyyMMddHHmmss
    QString shownTime;          // scheduled: yyyy-MM-dd HH:mm:ss, for the log
};

// Checks in order: content, signature, phone list, length, and for a
// scheduled send a date (never another day in place of one typed wrong) and
// a time still to come.
Plan prepare(const Request &request);

// Bytes of the text as GBK (a Chinese character 2, an ASCII character 1).
int gbkLength(const QString &text);
QString sendTime(const QDate &date, const QTime &time);
QString joined(const QStringList &batch);

// Shown while batches go out; after the send the status line is four blanks.
QString statusWhileSending();
QString statusIdle();

// The log line of one batch; now is the time of the call.
QString logLine(const Plan &plan, const QStringList &batch, bool success, const QDateTime &now);
// The log line of a batch that a stopped send never sent.
QString unsentLogLine(const QStringList &batch);

// Numbers the closing message lists before it only counts the rest; the log
// holds every batch whole.
constexpr int ListedNumbers = 10;
// The closing message: the result message of the last batch sent, then the
// batches that failed and those never sent, with their numbers.
QString resultMessage(int lastResult, const QList<QStringList> &failed, const QList<QStringList> &unsent);

}
