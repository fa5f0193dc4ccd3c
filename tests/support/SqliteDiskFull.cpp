/*
 * Swaps the three write calls of SQLite's default file layer for wrappers that share one room
 * budget held in globals; the destructor passes nullptr for each, which returns it to SQLite's
 * default.
 */
#include "SqliteDiskFull.h"

#include <cerrno>
#include <sqlite3.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

int g_refused = 0;
int g_room = 0;

ssize_t refuseWrite(int fd, const void *data, size_t size)
{
    // With room 2, the first two writes reach the file and the third returns -1 with ENOSPC,
    // making refused() 1; both wrappers draw on the same budget.
    if (g_room > 0) {
        --g_room;
        return ::write(fd, data, size);
    }
    ++g_refused;
    errno = ENOSPC;
    return -1;
}

ssize_t refusePwrite(int fd, const void *data, size_t size, off_t offset)
{
    if (g_room > 0) {
        --g_room;
        return ::pwrite(fd, data, size, offset);
    }
    ++g_refused;
    errno = ENOSPC;
    return -1;
}

// The file layer writes through whichever of these the library was built to use.
const char *const kWrites[] = {"write", "pwrite", "pwrite64"};

sqlite3_vfs *unixFiles()
{
    return sqlite3_vfs_find(nullptr);
}

}

SqliteDiskFull::SqliteDiskFull(int room)
{
    g_refused = 0;
    g_room = room;
    sqlite3_vfs *vfs = unixFiles();
    vfs->xSetSystemCall(vfs, kWrites[0], reinterpret_cast<sqlite3_syscall_ptr>(&refuseWrite));
    vfs->xSetSystemCall(vfs, kWrites[1], reinterpret_cast<sqlite3_syscall_ptr>(&refusePwrite));
    // pwrite64 goes to the same wrapper, so whichever call the build uses is caught.
    vfs->xSetSystemCall(vfs, kWrites[2], reinterpret_cast<sqlite3_syscall_ptr>(&refusePwrite));
}

SqliteDiskFull::~SqliteDiskFull()
{
    sqlite3_vfs *vfs = unixFiles();
    for (const char *name : kWrites)
        vfs->xSetSystemCall(vfs, name, nullptr);
}

int SqliteDiskFull::refused()
{
    return g_refused;
}
