// The modem-line library that the Windows tests load into Wine, linked into this test so that its
// ioctl comes before the C library's, against the tracker emulator's pseudo-terminal.
#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "tests/support/tracker_emulator.h"

namespace {

struct Descriptor {
    explicit Descriptor(const std::string& path) : fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~Descriptor()
    {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

struct Request {
    const char* name;
    unsigned long number;
};
const Request kModemLineRequests[] = {
    {"TIOCMGET", TIOCMGET}, {"TIOCMSET", TIOCMSET}, {"TIOCMBIS", TIOCMBIS}, {"TIOCMBIC", TIOCMBIC}};

}  // namespace

TEST(ModemLines, APseudoTerminalReportsItsLinesWhileUpAndFailsAsAPulledAdapterAfter)
{
    TrackerEmulator tracker;
    Descriptor line(tracker.portPath());
    ASSERT_GE(line.fd, 0);
    for (const Request& request : kModemLineRequests) {
        SCOPED_TRACE(request.name);
        int lines = TIOCM_DTR | TIOCM_RTS;
        ASSERT_EQ(::ioctl(line.fd, request.number, &lines), 0) << errno;
        if (request.number == TIOCMGET) {
            EXPECT_EQ(lines, TIOCM_CTS | TIOCM_DSR | TIOCM_CD);
        }
    }

    tracker.hangUp();
    for (const Request& request : kModemLineRequests) {
        SCOPED_TRACE(request.name);
        int lines = TIOCM_DTR;
        errno = 0;
        EXPECT_EQ(::ioctl(line.fd, request.number, &lines), -1);
        EXPECT_EQ(errno, EIO);
    }
}

TEST(ModemLines, OtherFilesAndOtherRequestsAreLeftAlone)
{
    // Not a pseudo-terminal slave: the C library's answer.
    Descriptor null("/dev/null");
    ASSERT_GE(null.fd, 0);
    int lines = 0;
    errno = 0;
    EXPECT_EQ(::ioctl(null.fd, TIOCMGET, &lines), -1);
    EXPECT_EQ(errno, ENOTTY);

    // Another request on the slave: answered by the line itself (nothing waits to go out).
    TrackerEmulator tracker;
    Descriptor line(tracker.portPath());
    ASSERT_GE(line.fd, 0);
    int queued = -1;
    ASSERT_EQ(::ioctl(line.fd, TIOCOUTQ, &queued), 0) << errno;
    EXPECT_EQ(queued, 0);
}
