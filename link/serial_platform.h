#pragma once

// The few calls on a serial device that Qt does not offer: a bounded write that waits until the
// bytes have left the driver, and a check for a line that has hung up. One implementation per
// system: serial_platform_posix.cpp and serial_platform_windows.cpp.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace serial_platform {

using Deadline = std::chrono::steady_clock::time_point;

// The system's handle of an open device: a descriptor on POSIX, a HANDLE on Windows.
using Handle = std::intptr_t;

template <typename QtHandle>
Handle handleOf(QtHandle handle)
{
    if constexpr (std::is_pointer_v<QtHandle>)
        return reinterpret_cast<Handle>(handle);
    else
        return static_cast<Handle>(handle);
}

// Writes every byte to the open device, then waits until the driver's output queue is empty,
// both bounded by the deadline. Returns 0, or the error number: failureCode(Failure::TimedOut)
// when the deadline expired first, so a partial write is never taken for success.
int writeAndDrain(Handle handle, std::string_view bytes, Deadline deadline);

// How long a drain sleeps before it looks at the driver's output queue again, with `queued`
// bytes in it: about half of what they take on the line at 4800 baud (2.1 ms a byte), at least
// 0.5 ms and at most 20 ms, so the check stays cheap and the drain ends soon after the queue
// does; never past the deadline.
inline std::chrono::steady_clock::duration drainPause(long long queued, Deadline deadline)
{
    using std::chrono::microseconds;
    const std::chrono::steady_clock::duration pause = std::clamp(microseconds(queued * 1000), microseconds(500), microseconds(20000));
    return std::min(pause, deadline - std::chrono::steady_clock::now());
}

// Why the system would not open a device, as Qt saw it.
enum class OpenRefusal { Permission, NotFound, Other };

// The error number the user reads when a device would not open. A port held by another program
// (its lock file or exclusive mode) is told apart from the rest here and nowhere else: Qt reports
// it as a permission error, or, after looking the holder up, as a missing device although the
// device is there. `systemError` is the system's own number for any other failure.
int openFailureCode(OpenRefusal refusal, const char* devicePath, int systemError);

// The error number of a port that another program holds (EEXIST, 17, on POSIX; ERROR_ACCESS_DENIED,
// 5, on Windows).
int portHeldCode();

// Where Qt reports a failure and the system left no number of its own, the system's number for
// that kind of failure, so the user still reads the one the system would have given.
enum class Failure { NotFound, Permission, Busy, NotOpen, TimedOut, Other };
int failureCode(Failure failure);

// True when a failed call on a modem line (DTR, RTS) failed only because the line has none (a
// pseudo-terminal, some USB adapters), with the system's error number of that call. On POSIX Qt
// tells that refusal apart itself (UnsupportedOperationError); on Windows the driver's
// ERROR_NOT_SUPPORTED or ERROR_INVALID_FUNCTION says it.
bool lacksModemLines(int systemError);

// The system's error number of the last failed call, and clearing it before a call.
int lastSystemError();
void clearSystemError();

// True when the device behind the descriptor has gone (adapter unplugged, far end of a
// pseudo-terminal closed): reads would fail at once for ever.
bool lineHungUp(Handle handle);

// A second handle on the open device for the event loop to watch, so that the line's hang-up
// wakes us whatever Qt makes of it (Qt 6.4 reports the empty reads of a hung-up line as errors,
// Qt 6.8 reads them silently for ever). It shows ready only when bytes arrive or the line hangs
// up, so a quiet line costs nothing. POSIX: a duplicate descriptor. -1 where there is none
// (Windows, where Qt itself reports a device that went).
Handle openHangUpWatch(Handle handle);
void closeHangUpWatch(Handle watch);

}  // namespace serial_platform
