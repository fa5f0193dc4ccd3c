#pragma once
#include <QStringList>

// The header or footer block of an export: lines down columns A, C and E.
struct ExportHeaderBlock
{
    QStringList leftLines;
    QStringList centerLines;
    QStringList rightLines;

    int lineCount() const;
};
