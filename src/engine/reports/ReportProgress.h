#pragma once
#include <QtGlobal>

// What a long report job (laying out a report, writing its pages) tells the
// one waiting for it, and how it hears that it is to stop. The layout asks
// between rows, the writers between pages; the windows answer with a notice
// that has 取消, the engine draws none.
class ReportProgress
{
public:
    virtual ~ReportProgress() = default;
    // done of total so far; false: stop now, the job keeps nothing of its work.
    virtual bool proceed(qint64 done, qint64 total) = 0;
};
