// Test support only: makes a pseudo-terminal answer the modem-line requests as a USB serial
// adapter's driver does, for running the Windows build under Wine against the tracker emulator.
//
// Wine's serial driver watches a waiting port by reading its modem lines (TIOCMGET) every
// millisecond. A real port or adapter answers that; a pseudo-terminal has no modem lines, the
// request fails with ENOTTY, and Wine cancels every wait, so a program never hears that bytes
// arrived. Loaded with LD_PRELOAD into Wine's processes (wineserver too), this library makes
// TIOCMGET, TIOCMSET, TIOCMBIS and TIOCMBIC succeed on pseudo-terminal slaves while the line is
// up (CTS, DSR and CD present, as a tracker on an adapter shows them), and fail with EIO once the
// other end has hung up, as they do when an adapter is pulled out. Every other request and every
// other file goes to the C library unchanged.
#include <cerrno>
#include <cstdarg>

#include <dlfcn.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

using IoctlFunction = int (*)(int, unsigned long, ...);

IoctlFunction nextIoctl()
{
    static const auto next = reinterpret_cast<IoctlFunction>(::dlsym(RTLD_NEXT, "ioctl"));
    return next;
}

// Linux numbers the slaves of its pseudo-terminals (/dev/pts/N) with majors 136 to 143.
bool isPseudoTerminalSlave(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) return false;
    const unsigned int deviceMajor = major(status.st_rdev);
    return deviceMajor >= 136 && deviceMajor <= 143;
}

// A slave whose master was closed polls POLLHUP from then on.
bool otherEndHungUp(int fd)
{
    pollfd line{fd, 0, 0};
    return ::poll(&line, 1, 0) == 1 && (line.revents & POLLHUP) != 0;
}

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);

    const bool modemLines = request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC;
    if (!modemLines || !isPseudoTerminalSlave(fd)) return nextIoctl()(fd, request, argument);
    if (otherEndHungUp(fd)) {
        errno = EIO;
        return -1;
    }
    if (request == TIOCMGET) *static_cast<int*>(argument) = TIOCM_CTS | TIOCM_DSR | TIOCM_CD;
    return 0;  // the lines a program sets go nowhere, as on an adapter with only TX, RX and ground
}
