/*
 * Fills a FileCalls table with wrappers that forward to FileCalls::system() unless strikes() picks
 * their step, and installs that table. The chosen step and whether it has fired live in file-scope
 * globals shared by every wrapper, so each construction resets them and at most one fault fires
 * per instance.
 */
#include "FaultyFileCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString g_step;
bool g_struck = false;

bool strikes(const char *step)
{
    // Latches on the first match, so every later call of that step passes through; a second write
    // after a failed "write" succeeds.
    if (g_struck || g_step != QLatin1String(step))
        return false;
    g_struck = true;
    return true;
}
}

FaultyFileCalls::FaultyFileCalls(const QString &step)
{
    g_step = step;
    g_struck = false;
    m_calls.open = [](const char *path, int flags, mode_t mode) {
        if (strikes("open")) {
            errno = EACCES;
            return -1;
        }
        if (strikes("full device")) {
            // The real open runs first, so the file exists with the asked flags and mode; only the
            // descriptor handed back differs, and it is write-only whatever flags were asked.
            const int made = FileCalls::system().open(path, flags, mode);
            if (made < 0)
                return -1;
            ::close(made);
            return ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        }
        return FileCalls::system().open(path, flags, mode);
    };
    m_calls.pwrite = [](int fd, const void *data, size_t size, off_t offset) -> ssize_t {
        if (strikes("write")) {
            errno = EIO;
            return -1;
        }
        if (strikes("disk full")) {
            errno = ENOSPC;
            return -1;
        }
        if (strikes("short write"))
            return FileCalls::system().pwrite(fd, data, size / 2, offset);
        return FileCalls::system().pwrite(fd, data, size, offset);
    };
    m_calls.fsync = [](int fd) {
        if (strikes("fsync")) {
            errno = EIO;
            return -1;
        }
        return FileCalls::system().fsync(fd);
    };
    m_calls.rename = [](const char *from, const char *to, unsigned flags) {
        if (strikes("rename")) {
            errno = EIO;
            return -1;
        }
        if (strikes("cross device")) {
            errno = EXDEV;
            return -1;
        }
        return FileCalls::system().rename(from, to, flags);
    };
    FileCalls::install(&m_calls);
}

FaultyFileCalls::~FaultyFileCalls()
{
    FileCalls::install(nullptr);
    g_step.clear();
}

bool FaultyFileCalls::struck()
{
    return g_struck;
}
