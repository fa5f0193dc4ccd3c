/*
 * Opens a path only when it names a regular file within the size limit. The returned object holds
 * either the descriptor and size, or the outcome and errno that stopped it. The type and size are
 * checked by stat before opening and again by fstat on the open descriptor, so a name swapped in
 * between is caught. A move hands the descriptor over and leaves -1 behind, so only one object
 * closes it.
 */
#include "RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

RegularFile RegularFile::open(const QString &path, qint64 limit)
{
    using Outcome = BoundedRead::Outcome;
    RegularFile result;
    result.m_limit = limit;
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0) {
        // ENOENT becomes Missing and any other stat error becomes Failed; errno is kept for
        // problem().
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
    // O_NONBLOCK keeps open from waiting if the name has become a pipe since the stat.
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
    if (st.st_size > limit) {
        ::close(fd);
        result.m_outcome = Outcome::TooLarge;
        return result;
    }
    result.m_fd = fd;
    result.m_size = st.st_size;
    result.m_outcome = Outcome::Read;
    return result;
}

RegularFile::RegularFile(RegularFile &&other) noexcept
    : m_outcome(other.m_outcome), m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size), m_limit(other.m_limit),
      m_error(other.m_error)
{
}

RegularFile &RegularFile::operator=(RegularFile &&other) noexcept
{
    if (this != &other) {
        // The descriptor held before is closed first; overwriting it would otherwise leak it.
        if (m_fd >= 0)
            ::close(m_fd);
        m_outcome = other.m_outcome;
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
        m_limit = other.m_limit;
        m_error = other.m_error;
    }
    return *this;
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
