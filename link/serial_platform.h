#pragma once

// The few calls on a serial device that Qt does not offer: a bounded write that waits until the
// bytes have left the driver, and a check for a line that has hung up. POSIX implementation in
// serial_platform_posix.cpp; another platform supplies its own file.

#include <chrono>
#include <string_view>

namespace serial_platform {

using Deadline = std::chrono::steady_clock::time_point;

// Writes every byte to the open descriptor, then waits until the driver's output queue is empty,
// both bounded by the deadline. Returns 0, or the error number: ETIMEDOUT when the deadline
// expired first, so a partial write is never taken for success.
int writeAndDrain(int handle, std::string_view bytes, Deadline deadline);

// The error number for a device the system would not let us open although it exists: EEXIST
// when we may read and write it (so another program holds it, through its lock file or
// exclusive mode), otherwise why we may not (EACCES without the dialout group).
int openRefusalCode(const char* devicePath);

// True when the device behind the descriptor has gone (adapter unplugged, far end of a
// pseudo-terminal closed): reads would fail at once for ever.
bool lineHungUp(int handle);

}  // namespace serial_platform
