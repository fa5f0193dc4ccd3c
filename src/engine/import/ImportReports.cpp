/*
 * Stores, lists, deletes and formats the import reports in DRBG. add stamps each row with Clock's
 * current time as fixed-width text, so ordering by that text column follows time. The two
 * formatting functions only read a Report that all has already fetched.
 */
#include "ImportReports.h"

#include "Clock.h"
#include "Sql.h"

#include <QDateTime>

namespace ImportReports {

void add(const QString &summary, const QString &cancelled, const QString &skipped)
{
    const QString now = Clock::get().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    Sql::exec(QStringLiteral("INSERT INTO DRBG (导入日期, 导入报告, 未知详情, 失败详情) VALUES (?, ?, ?, ?)"),
              {now, Sql::text(summary), Sql::text(cancelled), Sql::text(skipped)});
}

QList<Report> all()
{
    // Reports written within the same second share a date, so ID decides their order.
    Sql::Rows q = Sql::run(QStringLiteral("SELECT ID, 导入日期, 导入报告, 未知详情, 失败详情 FROM DRBG "
                                          "ORDER BY 导入日期 DESC, ID DESC"));
    QList<Report> reports;
    while (q.next())
        reports << Report{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString(), q.value(4).toString()};
    return reports;
}

int remove(const QList<qint64> &ids)
{
    // The deletions commit together. An id that matches no row adds 0 to the returned count.
    Sql::Transaction transaction;
    int removed = 0;
    for (qint64 id : ids)
        removed += Sql::exec(QStringLiteral("DELETE FROM DRBG WHERE ID = ?"), {id});
    transaction.commit();
    return removed;
}

QString detailsText(const Report &report)
{
    QStringList lines = {QStringLiteral("导入时间:") + report.date, report.summary, QString()};
    if (!report.cancelled.isEmpty())
        lines << QStringLiteral("导入不成功原因:") + report.cancelled;
    // This blank line is added even without a cancellation reason, so the skipped reasons keep the
    // same spacing below the summary either way.
    lines << QString();
    if (!report.skipped.isEmpty())
        lines << QStringLiteral("失败记录原因:") + report.skipped;
    return lines.join(QLatin1Char('\n'));
}

// Unlike detailsText, this adds no blank lines, and an empty reason leaves out its whole line.
QStringList printLines(const Report &report)
{
    QStringList lines = {QStringLiteral("-----------导入报告------------------------"),
                         QStringLiteral("导入时间:") + report.date, report.summary};
    if (!report.cancelled.isEmpty())
        lines << QStringLiteral("导入不成功原因:") + report.cancelled;
    if (!report.skipped.isEmpty())
        lines << QStringLiteral("失败记录原因:") + report.skipped;
    return lines;
}

}
