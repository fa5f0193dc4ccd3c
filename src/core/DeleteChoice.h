#pragma once
#include <QList>
#include <QString>

// Which records a delete command acts on, and the question it asks. The lists
// follow one of two rules, kept as they were in the windows that use them.
namespace DeleteChoice {

enum class Rule {
    // The rows selected in the list when there are any, else the clicked row.
    SelectedElseClicked,
    // The selected rows when two or more are selected, else the clicked row
    // (a single selected row does not override the click).
    SeveralElseClicked,
};

template <typename Id>
QList<Id> targets(Rule rule, const QList<Id> &selected, const Id &clicked)
{
    const qsizetype enough = rule == Rule::SelectedElseClicked ? 1 : 2;
    return selected.size() >= enough ? selected : QList<Id>{clicked};
}

// "您确定要删除这条记录吗？！", or naming how many for several.
inline QString question(qsizetype count)
{
    return count > 1 ? QStringLiteral("您确定要删除选中的这%1条记录吗？！").arg(count)
                     : QStringLiteral("您确定要删除这条记录吗？！");
}

}
