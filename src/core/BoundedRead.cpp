/*
 * Reads a whole file into memory within a byte limit and turns the result into a Chinese message.
 * file() reads paths starting with ':' through QFile. It opens every other path through
 * RegularFile::open, which settles Missing, NotRegular and open failures before any byte is read,
 * and then reads the descriptor to its end. problem() passes the stored outcome, limit and errno
 * to describe, which uses sizeText for the limit.
 */
#include "BoundedRead.h"

#include "OsErrorText.h"
#include "RegularFile.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

BoundedRead BoundedRead::file(const QString &path, qint64 limit)
{
    BoundedRead result;
    result.m_limit = limit;
    if (path.startsWith(QLatin1Char(':'))) {
        // Built into the program (Qt resources): in memory, never a pipe.
        QFile resource(path);
        if (!resource.exists()) {
            result.m_outcome = Outcome::Missing;
        } else if (resource.size() > limit) {
            result.m_outcome = Outcome::TooLarge;
        } else if (!resource.open(QIODevice::ReadOnly)) {
            result.m_outcome = Outcome::Failed;
            result.m_error = EIO;
        } else {
            result.m_bytes = resource.read(limit);
            result.m_outcome = Outcome::Read;
        }
        return result;
    }
    RegularFile file = RegularFile::open(path, limit);
    if (!file.isOpen()) {
        result.m_outcome = file.outcome();
        result.m_error = file.error();
        return result;
    }
    const int fd = file.descriptor();
    const qint64 size = file.size();
    // One byte over the limit tells a file that grew since it was looked at.
    QByteArray bytes(qsizetype(qMin<qint64>(limit + 1, qMax<qint64>(size, 0) + 1)), Qt::Uninitialized);
    qsizetype got = 0;
    while (true) {
        // A full buffer either ends the loop, once more than limit bytes are in, or grows to twice
        // its size plus 4096 (11 becomes 4118), never past limit + 1.
        if (got == bytes.size()) {
            if (got > limit)
                break;
            bytes.resize(qsizetype(qMin<qint64>(limit + 1, qint64(bytes.size()) * 2 + 4096)));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        // An interrupted read is tried again; any other error ends with Failed and no bytes.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.m_error = errno;
            result.m_outcome = Outcome::Failed;
            return result;
        }
        // End of file: got is the file's whole length.
        if (n == 0)
            break;
        got += n;
    }
    // More bytes than the limit, even from a file that grew after its size was read, gives
    // TooLarge and keeps no bytes.
    if (got > limit) {
        result.m_outcome = Outcome::TooLarge;
        return result;
    }
    bytes.truncate(got);
    result.m_bytes = bytes;
    result.m_outcome = Outcome::Read;
    return result;
}

QString BoundedRead::sizeText(qint64 bytes)
{
    // Only exact multiples take a unit: 1048576 gives "1 MB", 2048 gives "2 KB", 1536 stays in
    // bytes.
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 字节").arg(bytes);
}

QString BoundedRead::problem(const QString &what) const
{
    return describe(m_outcome, what, m_limit, m_error);
}

QString BoundedRead::describe(Outcome outcome, const QString &what, qint64 limit, int error)
{
    // Read gives an empty text; every other outcome gives one sentence that starts with `what`.
    switch (outcome) {
    case Outcome::Read:
        return {};
    case Outcome::Missing:
        return QStringLiteral("%1不存在").arg(what);
    case Outcome::NotRegular:
        return QStringLiteral("%1不是普通文件（是文件夹、管道或设备），程序没有读取它").arg(what);
    case Outcome::TooLarge:
        return QStringLiteral("%1超过 %2，不是程序能用的文件，程序没有读取它").arg(what, sizeText(limit));
    case Outcome::Failed:
        return QStringLiteral("%1无法读取（%2）").arg(what, OsErrorText::describe(error));
    }
    return {};
}
