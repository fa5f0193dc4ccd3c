/*
 * Asks the delete question and reports the outcome through Messages, for confirmAndRemove.
 */
#include "DeleteFlow.h"

#include "Messages.h"

namespace DeleteFlow {

bool ask(qsizetype count, const Options &options)
{
    // The custom question is used only for exactly one record.
    const QString text =
        count == 1 && !options.singleQuestion.isEmpty() ? options.singleQuestion : DeleteChoice::question(count);
    return Messages::get().question(text, options.caption);
}

void report(const Result &result, const Options &options)
{
    QString text;
    switch (result.outcome) {
    // A declined question shows no message.
    case Outcome::Declined: return;
    case Outcome::Deleted: text = options.success; break;
    case Outcome::NothingDeleted: text = options.nothingDeleted; break;
    case Outcome::Failed: text = options.failed; break;
    }
    if (!text.isEmpty())
        Messages::get().box(text, options.caption);
}

}
