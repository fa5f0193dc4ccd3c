/*
 * Returns the installed clock while one is set, else a static system clock.
 */
#include "Clock.h"

namespace {
const Clock *g_installed = nullptr;
}

const Clock &Clock::get()
{
    static const Clock system;
    return g_installed ? *g_installed : system;
}

void Clock::install(const Clock *clock)
{
    g_installed = clock;
}
