#include "tests/support/own_lock_folders.h"

// Windows holds a port exclusively while it is open and leaves no lock file behind.
void useOwnLockFolders() {}
