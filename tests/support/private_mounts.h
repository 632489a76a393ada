#pragma once

// Mounts of a test's or benchmark's own, so that nothing it starts touches the machine's serial
// ports or their lock files. Opening a port makes Qt leave a lock file (LCK..ttyS0, LCK..pts_3) in the
// first writable lock folder, /var/lock; a program ended by a signal leaves it behind. Inside a
// private mount namespace /run/lock and /var/lock are empty folders of the process's own, and a
// pseudo-terminal can stand where the machine's port is (/dev/ttyS0), so a program that opens
// "COM1" opens that instead, exactly as it would open a port.
//
// Both calls must come before the process starts a thread (a namespace cannot be entered by a
// process that shares its file-system context). Without root, a user namespace that maps the
// current user onto itself allows the same, where the system offers user namespaces.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include <limits.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace private_mounts {

inline std::string systemText(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

inline bool writeText(const char* path, const std::string& text)
{
    FILE* file = std::fopen(path, "w");
    if (!file) return false;
    const bool written = std::fputs(text.c_str(), file) >= 0;
    return std::fclose(file) == 0 && written;
}

// Enters a mount namespace of the process's own with empty lock folders. Returns "" or why not.
inline std::string enter()
{
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) return systemText("unshare(CLONE_NEWNS)");
    } else {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return systemText("unshare(CLONE_NEWUSER | CLONE_NEWNS)");
        if (!writeText("/proc/self/setgroups", "deny") ||
            !writeText("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
            !writeText("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))
            return systemText("mapping the user into its namespace");
    }
    // Nothing mounted from here on reaches the machine's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return systemText("making / private");
    std::set<std::string> done;
    for (const char* folder : {"/run/lock", "/var/lock"}) {
        char real[PATH_MAX];
        struct stat info {};
        if (!::realpath(folder, real) || ::stat(real, &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        if (!done.insert(real).second) continue;
        if (::mount("tmpfs", real, "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "mode=1777,size=64k") != 0)
            return systemText(std::string("an empty ") + real);
    }
    return {};
}

// Binds `source` (a device node) over `target` inside the namespace. Returns "" or why not.
inline std::string bindOver(const std::string& source, const std::string& target)
{
    if (::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return systemText("binding " + source + " over " + target);
    return {};
}

}  // namespace private_mounts
