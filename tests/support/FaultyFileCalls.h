#pragma once
#include "FileCalls.h"

#include <QString>

// Makes one system call of the header rewrite, the instance lock, the
// workbook export or a file replaced whole fail once,
// then behaves as the system: "open" (refused, no permission), "write" (an I/O
// error, nothing written), "short write" (half the bytes really written),
// "fsync" (the flush fails after the bytes were written), "disk full" (a
// write refused with ENOSPC), "full device" (the file is made, but what is
// handed back is /dev/full, so every later write to it, by whichever library,
// fails with the kernel's own ENOSPC), "rename" (an I/O error, nothing
// renamed), "cross device" (the rename refused with EXDEV, as across two
// file systems). Installs itself for its lifetime.
class FaultyFileCalls
{
public:
    explicit FaultyFileCalls(const QString &step);
    ~FaultyFileCalls();
    // True once the fault was injected.
    static bool struck();

private:
    FileCalls m_calls;
};
