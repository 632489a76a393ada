/*
 * Enters a private mount namespace, and on failure prints the reason and carries on.
 */
#include "tests/support/own_lock_folders.h"

#include <cstdio>
#include <string>

#include "tests/support/private_mounts.h"

void useOwnLockFolders()
{
    if (const std::string why = private_mounts::enter(); !why.empty())
        std::fprintf(stderr, "tests: no lock folders of their own (%s)\n", why.c_str());
}
