#pragma once
#include <sys/types.h>

// The system calls behind the database header rewrite, the instance lock, the
// workbook export and every file replaced whole (FileReplace). Tests install
// their own table to make one step fail (a refused open, a write cut short, a
// full disk, a failed flush, a failed rename).
struct FileCalls {
    int (*open)(const char *path, int flags, mode_t mode);
    ssize_t (*pwrite)(int fd, const void *data, size_t size, off_t offset);
    int (*fsync)(int fd);
    // renameat2 on the working folder: flags 0 or RENAME_NOREPLACE.
    int (*rename)(const char *from, const char *to, unsigned flags);

    static const FileCalls &get();
    // Replaces the active table; the caller keeps ownership. nullptr restores
    // the system's calls.
    static void install(const FileCalls *calls);
    static const FileCalls &system();
};
