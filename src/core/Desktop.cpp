#include "Desktop.h"
#include "FileReplace.h"
#include "PrivateFiles.h"
#include "SetAside.h"
#include "SettingsKeys.h"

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
        + QString::fromUtf8(StoredNames::kAutostartEntry);
}

namespace {

// One argument of a desktop entry's Exec line: quoted, with the characters
// special inside quotes escaped and percent signs doubled; then the escapes
// of the file's string values (a backslash is written twice again).
QString execArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    QString written;
    for (QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            written += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            written += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            written += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            written += QStringLiteral("\\r");
        else
            written += c;
    }
    return written;
}

}

QString Desktop::autostartEntry(const QString &program, const QString &dataFolder)
{
    QString exec;
    if (!dataFolder.isEmpty())
        exec = QStringLiteral("env ") + execArgument(QStringLiteral("KAVANTO_HOME=") + dataFolder) + QLatin1Char(' ');
    exec += execArgument(program);
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Kavanto\nExec=%1\nX-GNOME-Autostart-enabled=true\n")
        .arg(exec);
}

bool Desktop::setAutostart(bool enabled)
{
    const QString path = autostartFilePath();
    if (!enabled)
        return !QFileInfo::exists(path) || QFile::remove(path);
    // A program started with its own data folder starts with it again;
    // without the folder it would open other, maybe empty, books.
    QString dataFolder;
    const QByteArray home = qgetenv("KAVANTO_HOME");
    if (!home.isEmpty()) {
        // The entry is text: a name that is no valid text cannot be carried.
        if (QFile::encodeName(QFile::decodeName(home)) != home)
            return false;
        dataFolder = QFileInfo(QFile::decodeName(home)).absoluteFilePath();
    }
    PrivateFiles::makeFolder(QFileInfo(path).absolutePath());
    // The entry is the program's own file: a link or anything but a plain
    // file under its name is moved aside, never written through.
    const QFileInfo found(path);
    if ((found.isSymLink() || (found.exists() && !found.isFile()))
        && SetAside::rename(path, QStringLiteral(".not-ours")).isEmpty())
        return false;
    const QByteArray text = autostartEntry(QCoreApplication::applicationFilePath(), dataFolder).toUtf8();
    return FileReplace::replaceWhole(path, text, {FileReplace::Links::Refuse, FileReplace::Mode::Private}, nullptr);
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
