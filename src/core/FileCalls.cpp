#include "FileCalls.h"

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
