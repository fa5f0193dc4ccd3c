/*
 * Takes on nobody's effective ids only when running as root, and returns to root when done.
 */
#include "OtherUser.h"

#include <unistd.h>

bool AsOtherUser::runningAsRoot()
{
    return ::geteuid() == 0;
}

AsOtherUser::AsOtherUser()
{
    if (!runningAsRoot())
        return;
    // Group first: once the effective user is no longer root, setegid would be refused.
    m_switched = ::setegid(nobody) == 0 && ::seteuid(nobody) == 0;
}

AsOtherUser::~AsOtherUser()
{
    if (!m_switched)
        return;
    [[maybe_unused]] const int u = ::seteuid(0);
    [[maybe_unused]] const int g = ::setegid(0);
}
