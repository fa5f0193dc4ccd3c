#include "ExportHeaderBlock.h"

#include <algorithm>

int ExportHeaderBlock::lineCount() const
{
    return int(std::max({LeftText.size(), CenterText.size(), RightText.size()}));
}
