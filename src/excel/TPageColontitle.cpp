/*
 * Gives a page header or footer block's height in lines.
 */
#include "TPageColontitle.h"

#include <algorithm>

int TPageColontitle::lineCount() const
{
    return int(std::max({LeftText.size(), CenterText.size(), RightText.size()}));
}
