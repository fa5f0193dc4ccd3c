/*
 * One process-wide table of file calls: get() returns the table a test installed, else the system
 * table built on first use, whose entries call open, pwrite, fsync and rename directly.
 */
#include "FileCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {
const FileCalls *g_installed = nullptr;
}

const FileCalls &FileCalls::system()
{
    static const FileCalls calls{
        [](const char *path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        [](int fd, const void *data, size_t size, off_t offset) { return ::pwrite(fd, data, size, offset); },
        [](int fd) { return ::fsync(fd); },
        [](const char *from, const char *to, unsigned flags) {
            // Zero flags use plain rename, which replaces whatever has the name; any other flags,
            // such as RENAME_NOREPLACE, go through renameat2.
            return flags ? ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags) : ::rename(from, to);
        },
    };
    return calls;
}

const FileCalls &FileCalls::get()
{
    return g_installed ? *g_installed : system();
}

void FileCalls::install(const FileCalls *calls)
{
    g_installed = calls;
}
