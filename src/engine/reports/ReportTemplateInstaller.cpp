#include "ReportTemplateInstaller.h"

#include "AppPaths.h"
#include "FileReplace.h"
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
        // Whole or not at all, and a file (or link) that appeared meanwhile
        // is left alone.
        if (!FileReplace::replaceWhole(
                path, in.readAll(),
                {FileReplace::Links::Refuse, FileReplace::Mode::Private, FileReplace::Existing::Keep}, nullptr))
            continue;
        copied << name;
    }
    return copied;
}
}
