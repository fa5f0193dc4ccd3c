#include "SetAside.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace SetAside {

QString rename(const QString &path, const QString &suffix)
{
    QString aside = path + suffix;
    struct stat st;
    for (int attempt = 0; ::lstat(QFile::encodeName(aside).constData(), &st) == 0; ++attempt) {
        aside = path + suffix + QLatin1Char('-')
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
        if (attempt)
            aside += QLatin1Char('-') + QString::number(attempt);
    }
    // A rename moves the name itself, never what a link leads to; it never
    // replaces a file that took the new name meanwhile.
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(aside);
    int done = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    if (done != 0 && errno == EINVAL) // a file system without the flag
        done = ::rename(from.constData(), to.constData());
    return done == 0 ? aside : QString();
}

}
