#include "BoundedRead.h"

#include "OsErrorText.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

BoundedRead BoundedRead::file(const QString &path, qint64 limit)
{
    BoundedRead result;
    result.m_limit = limit;
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        result.m_outcome = errno == ENOENT ? Outcome::Missing : Outcome::Failed;
        result.m_error = errno;
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.m_outcome = Outcome::NotRegular;
        return result;
    }
    if (st.st_size > limit) {
        result.m_outcome = Outcome::TooLarge;
        return result;
    }
    // Non-blocking, should the name be swapped for a pipe meanwhile.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.m_outcome = errno == ENOENT ? Outcome::Missing : Outcome::Failed;
        result.m_error = errno;
        return result;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.m_outcome = Outcome::NotRegular;
        return result;
    }
    // One byte over the limit tells a file that grew since it was looked at.
    QByteArray bytes(qsizetype(qMin<qint64>(limit + 1, qMax<qint64>(st.st_size, 0) + 1)), Qt::Uninitialized);
    qsizetype got = 0;
    while (true) {
        if (got == bytes.size()) {
            if (got > limit)
                break;
            bytes.resize(qsizetype(qMin<qint64>(limit + 1, qint64(bytes.size()) * 2 + 4096)));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.m_error = errno;
            ::close(fd);
            result.m_outcome = Outcome::Failed;
            return result;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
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
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 字节").arg(bytes);
}

QString BoundedRead::problem(const QString &what) const
{
    switch (m_outcome) {
    case Outcome::Read:
        return {};
    case Outcome::Missing:
        return QStringLiteral("%1不存在").arg(what);
    case Outcome::NotRegular:
        return QStringLiteral("%1不是普通文件（是文件夹、管道或设备），程序没有读取它").arg(what);
    case Outcome::TooLarge:
        return QStringLiteral("%1超过 %2，不是程序能用的文件，程序没有读取它").arg(what, sizeText(m_limit));
    case Outcome::Failed:
        return QStringLiteral("%1无法读取（%2）").arg(what, OsErrorText::describe(m_error));
    }
    return {};
}
