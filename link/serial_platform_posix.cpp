#include "link/serial_platform.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace serial_platform {

namespace {

using namespace std::chrono;

int millisecondsLeft(Deadline deadline)
{
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

}  // namespace

int writeAndDrain(int handle, std::string_view bytes, Deadline deadline)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(handle, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        // The driver's buffer is full: wait until it takes more or the time is up.
        const int wait = millisecondsLeft(deadline);
        if (wait == 0) return ETIMEDOUT;
        pollfd p{handle, POLLOUT, 0};
        const int r = ::poll(&p, 1, wait);
        if (r < 0 && errno != EINTR) return errno;
        if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return EIO;
    }
    // tcdrain() has no time-out, so watch the output queue against the deadline instead. A byte
    // takes about 2.1 ms at 4800 baud; sleep for part of what is left so the check stays cheap.
    while (true) {
        int queued = 0;
        if (::ioctl(handle, TIOCOUTQ, &queued) < 0) return errno;
        if (queued <= 0) return 0;
        if (millisecondsLeft(deadline) == 0) return ETIMEDOUT;
        const auto pause = std::clamp(microseconds(queued * 1000), microseconds(500), microseconds(20000));
        std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, deadline - steady_clock::now()));
    }
}

int openRefusalCode(const char* devicePath)
{
    if (::access(devicePath, R_OK | W_OK) == 0) return EEXIST;
    return errno;
}

bool lineHungUp(int handle)
{
    if (handle < 0) return true;
    pollfd p{handle, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return true;
    termios t{};
    return ::tcgetattr(handle, &t) < 0 && (errno == EIO || errno == ENXIO || errno == ENODEV || errno == EBADF);
}

}  // namespace serial_platform
