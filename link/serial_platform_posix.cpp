/*
 * Works on the raw descriptor with POSIX calls and hands failures back as errno values. Writing
 * and draining share one absolute deadline, so time spent on the first is gone from the second.
 * The deadline can bound the writing only on a non-blocking descriptor, where a full buffer gives
 * EAGAIN instead of a stuck write.
 */
#include "link/serial_platform.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace serial_platform {

namespace {

using namespace std::chrono;

int descriptorOf(Handle handle)
{
    return static_cast<int>(handle);
}

int millisecondsLeft(Deadline deadline)
{
    // The cast drops fractions, so less than 1 ms left counts as expired. A negative value must
    // not get out: poll() would take it as a wait without end.
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

}  // namespace

int writeAndDrain(Handle handle, std::string_view bytes, Deadline deadline)
{
    const int fd = descriptorOf(handle);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        // The driver's buffer is full: wait until it takes more or the time is up.
        const int wait = millisecondsLeft(deadline);
        if (wait == 0) return ETIMEDOUT;
        pollfd p{fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, wait);
        // A time-out (0) or an interrupted wait goes round again: one more write is tried before
        // the deadline is judged.
        if (r < 0 && errno != EINTR) return errno;
        if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return EIO;
    }
    // tcdrain() has no time-out, so watch the output queue against the deadline instead.
    while (true) {
        int queued = 0;
        if (::ioctl(fd, TIOCOUTQ, &queued) < 0) return errno;
        if (queued <= 0) return 0;
        if (millisecondsLeft(deadline) == 0) return ETIMEDOUT;
        // The pause grows with the queue: 9 bytes sleep 9 ms, 50 bytes the full 20 ms, or less
        // when the deadline is nearer.
        std::this_thread::sleep_for(drainPause(queued, deadline));
    }
}

int portHeldCode()
{
    return EEXIST;
}

int failureCode(Failure failure)
{
    switch (failure) {
    case Failure::NotFound: return ENOENT;
    case Failure::Permission: return EACCES;
    case Failure::Busy: return EBUSY;
    case Failure::NotOpen: return EBADF;
    case Failure::TimedOut: return ETIMEDOUT;
    case Failure::Other: break;
    }
    return EIO;
}

int openFailureCode(OpenRefusal refusal, const char* devicePath, int systemError)
{
    switch (refusal) {
    case OpenRefusal::Permission:
        // A device we may read and write is held by someone else; otherwise say why we may not
        // (EACCES without the dialout group).
        return ::access(devicePath, R_OK | W_OK) == 0 ? EEXIST : errno;
    case OpenRefusal::NotFound:
        return ::access(devicePath, F_OK) == 0 ? EEXIST : ENOENT;
    case OpenRefusal::Other:
        break;
    }
    return systemError;
}

bool lacksModemLines(int /*systemError*/)
{
    return false;
}

int lastSystemError()
{
    return errno;
}

void clearSystemError()
{
    // A successful call need not reset errno, so an old number would otherwise pass for the next
    // call's failure.
    errno = 0;
}

bool lineHungUp(Handle handle)
{
    if (handle < 0) return true;
    const int fd = descriptorOf(handle);
    pollfd p{fd, POLLIN, 0};
    // A zero time-out makes this a look, not a wait. POLLIN alone means waiting bytes, not a loss.
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return true;
    termios t{};
    // Other errors, such as ENOTTY, do not count as a hang-up.
    return ::tcgetattr(fd, &t) < 0 && (errno == EIO || errno == ENXIO || errno == ENODEV || errno == EBADF);
}

Handle openHangUpWatch(Handle handle)
{
    if (handle < 0) return -1;
    // The caller owns the duplicate and must close it apart from the original. Close-on-exec keeps
    // it out of programs started later; a failure gives -1, the same as no watch.
    return ::fcntl(descriptorOf(handle), F_DUPFD_CLOEXEC, 0);
}

void closeHangUpWatch(Handle watch)
{
    if (watch >= 0) ::close(descriptorOf(watch));
}

}  // namespace serial_platform
