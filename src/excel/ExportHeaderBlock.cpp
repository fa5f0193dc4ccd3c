/*
 * A block is as many rows tall as its longest column of lines.
 */
#include "ExportHeaderBlock.h"

#include <algorithm>

int ExportHeaderBlock::lineCount() const
{
    return int(std::max({leftLines.size(), centerLines.size(), rightLines.size()}));
}
