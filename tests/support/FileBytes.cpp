/*
 * Whole-file reads and writes through QFile, and a recursive folder walk that reuses fileBytes to
 * hash each regular file.
 */
#include "FileBytes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the open, the full byte count and the flush all succeed; a short write gives
    // false.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

QStringList folderSnapshot(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st = {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        // Folders, links and other non-regular entries hash the empty byte array.
        const QByteArray bytes = S_ISREG(st.st_mode) ? fileBytes(path) : QByteArray();
        entries << QStringLiteral("%1 uid %2 gid %3 mode %4 inode %5 %6")
                       .arg(QDir(folder).relativeFilePath(path))
                       .arg(st.st_uid)
                       .arg(st.st_gid)
                       .arg(st.st_mode, 0, 8)
                       .arg(quint64(st.st_ino))
                       .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()));
    }
    // Sorting takes the iterator's order out of the comparison.
    entries.sort();
    return entries;
}
