/*
 * Finds the folder the program keeps its files in and returns a name Qt can open. programFolder
 * takes the environment variable it reads when set, else the program file's folder when writable,
 * else a folder under the home folder. absoluteNative then makes the choice absolute, the folder
 * is created, and usableName turns its bytes into a QString. filePath calls programFolder each
 * time, so each call reads the environment again and creates the folder again if it is gone.
 */
#include "AppPaths.h"
#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <climits>
#include <fcntl.h>
#include <unistd.h>

namespace AppPaths {

namespace {

QByteArray absoluteNative(QByteArray path)
{
    // A relative path is joined to the working folder; if getcwd fails, the path stays relative.
    if (!path.startsWith('/')) {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd))
            path = QByteArray(cwd) + '/' + path;
    }
    // "/a/b//" becomes "/a/b"; the size check keeps "/" itself.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

QByteArray programFileFolder()
{
    char target[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", target, sizeof target - 1);
    if (n <= 0)
        return {};
    const QByteArray file(target, int(n));
    // "/usr/bin/app" gives "/usr/bin"; a file directly under the root gives "/", since qMax turns
    // index 0 into length 1.
    return file.left(qMax(1, int(file.lastIndexOf('/'))));
}

// Qt holds file names as text; bytes that are not UTF-8 would come back as
// another name. Such a folder is opened once and named by its descriptor.
QString usableName(const QByteArray &native)
{
    // Bytes that survive a decode and encode round trip are used as text.
    if (QFile::encodeName(QFile::decodeName(native)) == native)
        return QDir::cleanPath(QFile::decodeName(native));
    // One descriptor per folder name, kept for the rest of the run, so repeated calls give the
    // same path and open nothing new.
    static QHash<QByteArray, int> held;
    int fd = held.value(native, -1);
    if (fd < 0) {
        fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return QDir::cleanPath(QFile::decodeName(native));
        held.insert(native, fd);
    }
    return QStringLiteral("/proc/%1/fd/%2").arg(::getpid()).arg(fd);
}

}

QString programFolder()
{
    QByteArray folder = qgetenv("KAVANTO_HOME");
    if (folder.isEmpty()) {
        const QByteArray exeDir = programFileFolder();
        if (!exeDir.isEmpty() && ::access(exeDir.constData(), W_OK) == 0)
            folder = exeDir;
        else
            folder = (qEnvironmentVariableIsEmpty("HOME") ? QFile::encodeName(QDir::homePath()) : qgetenv("HOME"))
                + "/.local/share/Kavanto";
    }
    // Made absolute before creation, so the folder created and the name returned are the same.
    folder = absoluteNative(folder);
    PrivateFiles::makeFolderNative(folder);
    return usableName(folder);
}

QString filePath(const QString &name)
{
    return programFolder() + QLatin1Char('/') + name;
}

}
