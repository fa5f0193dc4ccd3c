#pragma once
#include "DeleteChoice.h"

#include <QList>
#include <QString>
#include <functional>
#include <stdexcept>

// The delete command every list window shares: the records by the window's
// selection rule, the Yes/No question, the delete, and the message after it.
// What comes before (rights, "nothing picked") and after (reloading the list)
// stays with the window.
namespace DeleteFlow {

struct Options {
    QString caption = QStringLiteral("提示");               // of the question and the messages
    QString singleQuestion;                                 // asked for one record instead of the usual question
    QString success = QStringLiteral("删除记录成功！");      // empty: the window says it itself
    QString nothingDeleted = QStringLiteral("数据处理失败！"); // no row went
    QString failed = QStringLiteral("数据处理失败！");         // the engine refused the delete
};

enum class Outcome { Declined, Deleted, NothingDeleted, Failed };

struct Result {
    Outcome outcome = Outcome::Declined;
    int deleted = 0;
    bool confirmed() const { return outcome != Outcome::Declined; }
};

// Asks and answers through Messages; a failed delete is an engine error
// (std::runtime_error, which Sql::Error is).
bool ask(qsizetype count, const Options &options);
void report(const Result &result, const Options &options);

// Deletes ids, already chosen, after the question.
template <typename Id>
Result confirmAndRemove(const QList<Id> &ids, const Options &options,
                        const std::function<int(const QList<Id> &)> &remove)
{
    Result r;
    if (!ask(ids.size(), options))
        return r;
    try {
        r.deleted = remove(ids);
        r.outcome = r.deleted > 0 ? Outcome::Deleted : Outcome::NothingDeleted;
    } catch (const std::runtime_error &) {
        r.outcome = Outcome::Failed;
    }
    report(r, options);
    return r;
}

// The whole command: the records by the rule, the question, the delete.
template <typename Id>
Result run(DeleteChoice::Rule rule, const QList<Id> &selected, const Id &clicked, const Options &options,
           const std::function<int(const QList<Id> &)> &remove)
{
    return confirmAndRemove(DeleteChoice::targets(rule, selected, clicked), options, remove);
}

}
