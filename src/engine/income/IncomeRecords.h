#pragma once
#include "PeriodCondition.h"
#include "SqlCondition.h"

#include <QDate>
#include <QList>
#include <QString>

// The entries of the income and expenses page (table zjsz) and the checks of
// an entry, without widgets.
namespace IncomeRecords {

// What the entry fields hold, as typed.
struct Entry {
    QString activity; // "房租(经营支出)"
    QString partner;
    QString amountText;
    QString dateText; // the date field's text, for the empty test and the message
    QDate date;       // its reading: invalid when the text is no date
    QString operatorName;
    QString memo;
};

// An expense is an activity whose text contains "支出"; its amount is stored
// negative and shown without its sign in the entry field.
bool isExpense(const QString &activity);

// The checks of add and edit in their order; the message of the first that
// fails, else empty, with the amount to store (signed) in *amount. The prompt
// of the activity field counts as no activity. An amount must be a plain
// unsigned number that its REAL column holds exactly; it is stored as typed.
QString check(const Entry &entry, double *amount);
// The amount the entry field shows for a stored one.
QString shownAmount(const QString &activity, double stored);

// Writes the entry (and its partner, when no other trading partner has that
// name yet) in one transaction. add returns the new id; update returns false
// when no row has that id. Throw Sql::Error, leaving nothing written.
qint64 add(const Entry &entry, double amount);
bool update(qint64 id, const Entry &entry, double amount);
// Deletes the entries of these ids in one transaction; the number deleted.
int remove(const QList<qint64> &ids);

// The list of every entry, newest first; only the operator's own entries when
// ownOnly.
SqlCondition allEntries(bool ownOnly, const QString &operatorName);

// The query panel's choice.
enum class Kind { Income = 0, Expense = 1, Both = 2, Activity = 3, ActivityType = 4 };
struct Search {
    PeriodValues period;
    QString partner;      // contained, when not empty
    QString operatorName; // contained, when not empty
    Kind kind = Kind::Both;
    QString activity;     // Kind::Activity: contained in 活动名称
    QString activityType; // Kind::ActivityType: contained in 活动名称
    bool totals = false;  // one row per activity (kinds Income, Expense, Both only)
    bool ownOnly = false;
    QString currentUser;
};
bool showsTotals(const Search &search);
// The entries (ID, 日期, 活动名称, 往来单位, 金额, 经手人, 备注) or, for totals,
// 活动名称 with its sum as 金额.
SqlCondition searchStatement(const Search &search);
// The title of the totals' sum column: "日期金额"... "5月金额", "2024年金额",
// "2024-05-01至2024-05-31金额", "金额" for all time; the day kind names its day.
QString totalsTitle(const PeriodValues &period);

// The panel's partner list: every other trading partner and every partner
// named by an entry.
QStringList partnerChoices();

}
