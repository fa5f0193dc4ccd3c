#pragma once

// While it lives, the writes SQLite makes to its files (database, journal)
// fail as they do on a full disk once the first `room` of them went through:
// the system call returns ENOSPC, and SQLite's own file layer turns that into
// its "disk full" error. Reads work.
class SqliteDiskFull
{
public:
    explicit SqliteDiskFull(int room = 0);
    ~SqliteDiskFull();
    SqliteDiskFull(const SqliteDiskFull &) = delete;
    SqliteDiskFull &operator=(const SqliteDiskFull &) = delete;

    // How many writes were refused.
    static int refused();
};
