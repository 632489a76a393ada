// Starts a program with mounts of its own (private_mounts.h): empty lock folders, and the given
// pseudo-terminal bound over /dev/ttyS0, the device of "COM1". A window started by a test opens
// COM1 as it always does and finds that line, never the machine's port or its lock file.
//
//   run_on_own_line PSEUDO_TERMINAL PROGRAM [ARGS...]
//
// Exits 125 with the reason on standard error where the mounts cannot be made (tests then skip),
// 127 when PROGRAM cannot be started; otherwise it becomes PROGRAM.
#include <cstdio>
#include <string>

#include <unistd.h>

#include "tests/support/private_mounts.h"

namespace {

constexpr const char* kCom1Device = "/dev/ttyS0";
constexpr int kNoMounts = 125;

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: run_on_own_line PSEUDO_TERMINAL PROGRAM [ARGS...]\n");
        return 2;
    }
    if (const std::string why = private_mounts::enter(); !why.empty()) {
        std::fprintf(stderr, "run_on_own_line: %s\n", why.c_str());
        return kNoMounts;
    }
    if (::access(kCom1Device, F_OK) == 0) {
        if (const std::string why = private_mounts::bindOver(argv[1], kCom1Device); !why.empty()) {
            std::fprintf(stderr, "run_on_own_line: %s\n", why.c_str());
            return kNoMounts;
        }
    }
    ::execv(argv[2], argv + 2);
    std::perror("run_on_own_line: exec");
    return 127;
}
