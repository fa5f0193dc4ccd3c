/*
 * Builds the Chinese refusal messages for a file holding another tool's triggers or table clauses:
 * each names the file and what was found, says what to remove with a database tool, and ends with
 * the shared sentence about the backup.
 */
#include "DefinitionRefusal.h"

namespace {

// Wraps each name in Chinese quotation marks and joins them with the enumeration comma, e.g. a and
// b give “a”、“b”.
QString quoted(const QStringList &names)
{
    QStringList out;
    for (const QString &name : names)
        out << QStringLiteral("“%1”").arg(name);
    return out.join(QStringLiteral("、"));
}

QString lastResort()
{
    return QStringLiteral("这样文件里的数据都会保留。只有做不到时，才用备份的副本替换这个文件"
                          "（备份之后记下的数据会丢失）。");
}

}

namespace DefinitionRefusal {

QString triggers(const QString &fileName, const QStringList &names)
{
    // %2 is used twice, so the quoted names appear both in the finding and in the instruction to
    // delete them.
    return QStringLiteral("数据库文件“%1”里有不是本程序建立的触发器：%2。它们会在程序保存数据时改动别的数据，"
                          "所以程序没有使用或改动这个文件。\n请用数据库工具删除触发器%2，再启动程序；%3")
        .arg(fileName, quoted(names), lastResort());
}

QString clauses(const QString &fileName, const QList<TableClauses::Clause> &found)
{
    QStringList listed;
    QStringList indexes;
    QStringList tables;
    // A clause tied to an index is undone by dropping that index, any other by editing its table's
    // definition.
    for (const TableClauses::Clause &clause : found) {
        listed << clause.text();
        if (!clause.index.isEmpty())
            indexes << clause.index;
        else
            tables << clause.table;
    }
    indexes.removeDuplicates();
    tables.removeDuplicates();
    QStringList steps;
    if (!indexes.isEmpty())
        steps << QStringLiteral("删除索引%1").arg(quoted(indexes));
    if (!tables.isEmpty())
        steps << QStringLiteral("从表%1的定义里去掉上面列出的约束").arg(quoted(tables));
    return QStringLiteral("数据库文件“%1”里的表带有不是本程序建立的约束：%2。它们会改变程序保存数据的结果"
                          "（例如新添的一行悄悄删掉原有的一行），所以程序没有使用或改动这个文件。\n"
                          "请用数据库工具%3，再启动程序；%4")
        .arg(fileName, listed.join(QStringLiteral("；")), steps.join(QStringLiteral("，")), lastResort());
}

}
