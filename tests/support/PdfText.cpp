/*
 * Runs pdftotext from the search path with "-" as output file, so the text comes on standard
 * output; waits at most 60 seconds.
 */
#include "PdfText.h"

#include <QProcess>
#include <QStandardPaths>

QString pdfText(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
