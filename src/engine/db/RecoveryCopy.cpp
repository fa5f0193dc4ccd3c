/*
 * Copies the database file and its journal and WAL to scratch names beside it, and removes those
 * copies again by exact name. make clears any earlier scratch files first, copies the main file,
 * then each log present, and on any failure reports errno in the user's words and removes
 * everything it made. The destructor removes the copies too.
 */
#include "RecoveryCopy.h"

#include "OsErrorText.h"
#include "PrivateFiles.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// removeLeftovers also clears a "-shm" beside the copy, although make never copies one.
const char *const kCompanions[] = {"-journal", "-wal", "-shm"};

QByteArray copyName(const QByteArray &file)
{
    return file + ".recovery-trial";
}

bool writeAll(int fd, const char *bytes, size_t size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        if (put <= 0)
            return false;
        bytes += put;
        size -= size_t(put);
    }
    return true;
}

// Copies the bytes of `from` into `to`, a new file of the user's alone.
// Leaves no file at `to` when it fails (errno set).
bool copyFile(const QByteArray &from, const QByteArray &to)
{
    const int in = ::open(from.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, PrivateFiles::fileMode);
    if (out < 0) {
        // close may change errno, so the open failure's cause is kept.
        const int saved = errno;
        ::close(in);
        errno = saved;
        return false;
    }
    bool ok = PrivateFiles::restrict(out);
    // The kernel copies (or shares the blocks) where it can; plain reads and
    // writes where it cannot.
    bool kernelCopies = true;
    char buffer[1 << 16];
    while (ok) {
        // With null offsets, each call moves both files' offsets, so a later fallback to read and
        // write continues where the kernel stopped.
        ssize_t moved = kernelCopies ? ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0) : -1;
        // These errors mean the kernel cannot copy between these files here; any other error fails
        // the copy.
        if (kernelCopies && moved < 0
            && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
            kernelCopies = false;
            continue;
        }
        if (!kernelCopies) {
            moved = ::read(in, buffer, sizeof buffer);
            if (moved > 0 && !writeAll(out, buffer, size_t(moved)))
                moved = -1;
        }
        if (moved < 0 && errno == EINTR)
            continue;
        // Zero is end of file, so the copy succeeded; a negative value is a failure.
        if (moved <= 0) {
            ok = moved == 0;
            break;
        }
    }
    const int saved = errno;
    ::close(in);
    // Closing the output can report a write error the kernel deferred.
    if (::close(out) != 0)
        ok = false;
    if (!ok) {
        ::unlink(to.constData());
        errno = saved;
    }
    return ok;
}

void removeRegular(const QByteArray &path)
{
    struct stat st;
    // lstat does not follow links, so a link or folder under that name is left alone.
    if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::unlink(path.constData());
}

}

RecoveryCopy::RecoveryCopy(const QByteArray &file)
    : m_file(file)
    , m_copy(copyName(file))
{
}

RecoveryCopy::~RecoveryCopy()
{
    removeLeftovers(m_file);
}

QString RecoveryCopy::path() const
{
    return QFile::decodeName(m_copy);
}

bool RecoveryCopy::make(QString *cause)
{
    removeLeftovers(m_file);
    bool ok = copyFile(m_file, m_copy);
    for (const char *suffix : {"-journal", "-wal"}) {
        struct stat st;
        const QByteArray log = m_file + suffix;
        if (ok && ::stat(log.constData(), &st) == 0 && S_ISREG(st.st_mode))
            ok = copyFile(log, m_copy + suffix);
    }
    // errno still holds the failing copy's cause, because copyFile restores it after its cleanup.
    if (ok)
        return true;
    *cause = OsErrorText::describe(errno);
    removeLeftovers(m_file);
    return false;
}

void RecoveryCopy::removeLeftovers(const QByteArray &file)
{
    const QByteArray copy = copyName(file);
    removeRegular(copy);
    for (const char *suffix : kCompanions)
        removeRegular(copy + suffix);
}
