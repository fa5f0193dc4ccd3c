#pragma once
#include <QFont>
#include <QStringList>

// The header or footer block of an export: lines down columns A, C and E.
struct ExportHeaderBlock
{
    QStringList LeftText;
    QStringList CenterText;
    QStringList RightText;
    QFont Font;

    int lineCount() const;
};
