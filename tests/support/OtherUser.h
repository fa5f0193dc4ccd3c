#pragma once
#include <sys/types.h>

// Runs a block as another user, so that file permissions apply as they do to
// a shop's own account: as root the effective ids become those of "nobody"
// for the object's life; as any other user nothing changes (the permissions
// apply already).
class AsOtherUser
{
public:
    AsOtherUser();
    ~AsOtherUser();
    AsOtherUser(const AsOtherUser &) = delete;
    AsOtherUser &operator=(const AsOtherUser &) = delete;

    static bool runningAsRoot();
    static constexpr uid_t nobody = 65534;
    // A user id that is neither ours nor "nobody", for files of another user.
    static constexpr uid_t stranger = 4242;

private:
    bool m_switched = false;
};
