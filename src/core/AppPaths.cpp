#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppPaths {

QString programFolder()
{
    QString folder = qEnvironmentVariable("KAVANTO_HOME");
    if (folder.isEmpty()) {
        const QString exeDir = QCoreApplication::applicationDirPath();
        const QFileInfo info(exeDir);
        if (!exeDir.isEmpty() && info.isDir() && info.isWritable())
            folder = exeDir;
        else
            folder = QDir::homePath() + QStringLiteral("/.local/share/Kavanto");
    }
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

QString filePath(const QString &name)
{
    return programFolder() + QLatin1Char('/') + name;
}

}
