#pragma once
#include <QList>
#include <QString>

// The import reports in table DRBG: one row per import run that reached its
// end or its cancellation.
namespace ImportReports {

struct Report {
    qint64 id = 0;
    QString date;      // 导入日期, "yyyy-MM-dd HH:mm:ss"
    QString summary;   // 导入报告
    QString cancelled; // 未知详情: why the run was cancelled
    QString skipped;   // 失败详情: the rows that were skipped
};

// Adds a report dated now (Clock); runs inside the caller's transaction, if
// any. Throws Sql::Error.
void add(const QString &summary, const QString &cancelled, const QString &skipped);
// Every report, newest first (ties: the later written first). Throws Sql::Error.
QList<Report> all();
// Deletes the reports; the number deleted. Throws Sql::Error.
int remove(const QList<qint64> &ids);
// The details shown for a report: time, summary, reasons.
QString detailsText(const Report &report);
// The printed text of a report, line by line.
QStringList printLines(const Report &report);

}
