#include "ReportTemplateInstaller.h"

#include "AppPaths.h"
#include "ReportNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ReportTemplateInstaller {

QString defaultTemplate(const QString &fileName)
{
    const QString path = QStringLiteral(":/reports/templates/") + fileName;
    return QFile::exists(path) ? path : QString();
}

QStringList installMissing(const QString &folder)
{
    const QString target = folder.isEmpty() ? AppPaths::programFolder() : folder;
    QStringList copied;
    for (const QString &name : ReportNames::templateFiles()) {
        const QString path = QDir(target).filePath(name);
        // A dangling link counts as present: the user put it there.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;
        const QString source = defaultTemplate(name);
        if (source.isEmpty())
            continue;
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        QFile out(path);
        // NewOnly: a file that appeared meanwhile is left alone.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            continue;
        const QByteArray data = in.readAll();
        if (out.write(data) != data.size() || !out.flush()) {
            out.remove();
            continue;
        }
        out.close();
        copied << name;
    }
    return copied;
}

}
