#include "Desktop.h"
#include "PrivateFiles.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace {
Desktop *g_installed = nullptr;
}

Desktop &Desktop::get()
{
    static Desktop real;
    return g_installed ? *g_installed : real;
}

void Desktop::install(Desktop *desktop)
{
    g_installed = desktop;
}

bool Desktop::startProgram(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool Desktop::openDocument(const QString &path)
{
    // xdg-open starts even when no program handles the file's type and then
    // fails on its own, unseen; where the desktop can tell, ask it first.
    const QString mimeQuery = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!mimeQuery.isEmpty() && type.isValid() && !type.isDefault()) {
        QProcess query;
        query.start(mimeQuery, {QStringLiteral("query"), QStringLiteral("default"), type.name()});
        if (query.waitForFinished(5000) && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
            && query.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool Desktop::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

QString Desktop::autostartFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation)
        + QStringLiteral("/autostart/kavanto.desktop");
}

bool Desktop::setAutostart(bool enabled)
{
    const QString path = autostartFilePath();
    if (!enabled)
        return !QFileInfo::exists(path) || QFile::remove(path);
    PrivateFiles::makeFolder(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    PrivateFiles::restrict(file);
    const QString exec = QCoreApplication::applicationFilePath();
    const QByteArray text = QStringLiteral(
        "[Desktop Entry]\nType=Application\nName=Kavanto\nExec=\"%1\"\nX-GNOME-Autostart-enabled=true\n")
                                .arg(exec).toUtf8();
    return file.write(text) == text.size() && file.flush();
}

bool Desktop::autostartEnabled() const
{
    return QFileInfo::exists(autostartFilePath());
}

QString Desktop::findProgram(const QStringList &candidates) const
{
    for (const QString &name : candidates) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}
