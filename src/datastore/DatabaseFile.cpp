/*
 * Switches the database file's first 16 bytes between SQLite's header and the program's marker.
 * classify reads those bytes to tell the file's state. The mask and restore calls overwrite them
 * in place, while rewriteHeader writes them on a copy that is then renamed over the live file.
 * Each write is fsynced before it counts as done.
 */
#include "DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace DatabaseFile {

QByteArray sqliteHeader()
{
    return QByteArray("SQLite format 3", 16); // the trailing zero byte is part of it
}

QByteArray marker()
{
    static const char bytes[16] = {'K', 'V', 'N', 'T', 0x1A, 'L', 'E', 'D', 'G', 'E', 'R', 0x00, 0x4B, 0x01, 0x7F, 0x00};
    return QByteArray(bytes, 16);
}

HeaderKind classify(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return HeaderKind::Missing;
    // A file that exists but cannot be opened counts as Foreign, so no header is written to it.
    if (!file.open(QIODevice::ReadOnly))
        return HeaderKind::Foreign;
    if (file.size() == 0)
        return HeaderKind::Empty;
    // A file shorter than 16 bytes gives a shorter head that matches neither header, so it is
    // Foreign.
    const QByteArray head = file.read(16);
    if (head == sqliteHeader())
        return HeaderKind::Sqlite;
    if (head == marker())
        return HeaderKind::Marker;
    return HeaderKind::Foreign;
}

namespace {

bool syncFile(QFile &file)
{
    return file.flush() && ::fsync(file.handle()) == 0;
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeHeader(const QString &path, const QByteArray &header)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // A file shorter than the header is refused rather than extended by the write.
    if (file.size() < header.size())
        return false;
    return file.seek(0) && file.write(header) == header.size() && syncFile(file);
}

}

bool MaskDatabaseHeader(const QString &path)
{
    return writeHeader(path, marker());
}

bool RestoreDatabaseHeader(const QString &path)
{
    return writeHeader(path, sqliteHeader());
}

bool rewriteHeader(const QString &livePath, const QString &scratchPath, const QByteArray &header, QString *error)
{
    auto fail = [&](const QString &why) {
        // Every failure removes the scratch copy, so no half-written copy is left behind. The live
        // file is untouched until the rename.
        if (QFileInfo(scratchPath).isFile())
            QFile::remove(scratchPath);
        if (error)
            *error = why;
        return false;
    };
    if (!QFileInfo(livePath).isFile())
        return fail(QStringLiteral("%1 does not exist").arg(livePath));
    const QFileInfo scratchInfo(scratchPath);
    if (scratchInfo.exists() && (!scratchInfo.isFile() || !QFile::remove(scratchPath)))
        return fail(QStringLiteral("cannot replace %1").arg(scratchPath));
    if (!QFile::copy(livePath, scratchPath))
        return fail(QStringLiteral("cannot copy %1 to %2").arg(livePath, scratchPath));
    {
        QFile scratch(scratchPath);
        if (!scratch.open(QIODevice::ReadWrite))
            return fail(QStringLiteral("cannot open %1").arg(scratchPath));
        if (scratch.size() != QFileInfo(livePath).size())
            return fail(QStringLiteral("incomplete copy %1").arg(scratchPath));
        // The copy takes the live file's permissions, so the rename does not change who can open
        // the database.
        scratch.setPermissions(QFileInfo(livePath).permissions());
        if (!scratch.seek(0) || scratch.write(header) != header.size() || !syncFile(scratch))
            return fail(QStringLiteral("cannot write %1").arg(scratchPath));
    }
    // The rename replaces the live name in one step within one file system. The folder is synced
    // afterwards so that the new entry itself reaches the disk.
    if (std::rename(QFile::encodeName(scratchPath).constData(), QFile::encodeName(livePath).constData()) != 0)
        return fail(QStringLiteral("cannot rename %1: %2").arg(scratchPath, QString::fromLocal8Bit(std::strerror(errno))));
    syncFolder(QFileInfo(livePath).absolutePath());
    return true;
}

}
