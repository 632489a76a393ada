/*
 * Drives an emulated tracker from the far end of its terminal and checks what comes back.
 * Typically a test builds a TrackerEmulator, opens its portPath() through a ProgramSide, writes
 * command bytes there, and compares the bytes it reads, or the commands the tracker recorded, with
 * literals. The tracker is declared first, so the terminal is closed before the emulator is
 * destroyed. Reads and waits end when the data is there or kDeadlineMs has passed.
 */
#include "tests/support/tracker_emulator.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

constexpr int kDeadlineMs = 5000;

// The program's end of the line, opened the way a serial port is.
class ProgramSide {
public:
    explicit ProgramSide(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        // Raw mode turns off echo, line buffering and the translation of carriage returns and line
        // feeds, which would change the bytes under test. After a failed open fd_ is -1 and this
        // is skipped.
        termios settings{};
        if (fd_ >= 0 && ::tcgetattr(fd_, &settings) == 0) {
            ::cfmakeraw(&settings);
            ::tcsetattr(fd_, TCSANOW, &settings);
        }
    }
    ~ProgramSide() { ::close(fd_); }
    ProgramSide(const ProgramSide&) = delete;
    ProgramSide& operator=(const ProgramSide&) = delete;

    int fd() const { return fd_; }

    // One write() may take just part of the bytes, hence the loop. ASSERT_GT needs a function
    // returning void and leaves just this function, so the calling test runs on after a failure.
    void write(std::string_view bytes) const
    {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            ASSERT_GT(n, 0) << "errno " << errno;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    // Reads until `count` bytes came or the deadline passed.
    std::string read(std::size_t count) const
    {
        // Fixed once, so an answer in many small pieces gets 5 seconds in all and not 5 per piece.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
        std::string bytes;
        while (bytes.size() < count) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd event{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&event, 1, static_cast<int>(left.count())) <= 0) break;
            char buffer[256];
            // Takes no more than is still missing: with 40 of 44 bytes in hand it asks for 4, and
            // later bytes stay for the next read.
            const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, count - bytes.size()));
            if (n <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        return bytes;
    }

private:
    int fd_;
};

// Reports of the default memory, spelled out byte by byte.
const std::string kSlot0Report = "$QVCR0APRS  0MYCALL9RELAY 0WIDE  0#144800\r\n";
const std::string kSlot2Report = "$QVCR2APRS  0MYCALL9RELAY 0#144800\r\n";
const std::string kSlot3Report = "$QVCR3APRS  pMYCALL9WIDE  0#144800\r\n";  // Manchester flag
const std::string kSlot7Report = "$QVCR7APRS  pMYCALL9RELAY 0WIDE  0#144800\r\n";
// The literal is split because a hex escape takes all the hex digits that follow: "\x0f2" would be
// one escape, not the byte 15 and a "2".
const std::string kParameterReport = "$QVPAR107\x0f" "2/>/R/[/b\r\n";  // interval 15, TxDelay 50 = "2"

TEST(TrackerEmulator, AnswersRequestsFromDefaultMemory)
{
    const struct { std::string request, answer; } rows[] = {
        {"$QVCR0\n", kSlot0Report},
        {"$QVCR3\n", kSlot3Report},
        {"$QVCR7\n", kSlot7Report},
        {"$QVPAR\n", kParameterReport},
    };
    TrackerEmulator tracker;
    ProgramSide program(tracker.portPath());
    ASSERT_GE(program.fd(), 0);
    // One tracker serves the rows in turn, so a stray byte after one answer would show up at the
    // start of the next.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.request);
        program.write(row.request);
        EXPECT_EQ(program.read(row.answer.size()), row.answer);
    }
}

TEST(TrackerEmulator, RecordsEachWholeCommand)
{
    const struct {
        const char* name;
        std::vector<std::string> writes;
        std::vector<std::string> commands;
    } rows[] = {
        {"requests in one write", {"$QVCR0\n$QVPAR\n"}, {"$QVCR0\n", "$QVPAR\n"}},
        {"parameter write with a line feed and a $ as values",
         {"$QVPAW\n$/>/R/[/b\n$QVCR1\n"},
         {"$QVPAW\n$/>/R/[/b\n", "$QVCR1\n"}},
        {"command split over writes", {"$QV", "CW2APRS  0#1448", "00\r", "\n"}, {"$QVCW2APRS  0#144800\r\n"}},
        {"noise and broken commands", {"xx\r\n$QVXY\n$QV$QVCR8\n$QVCR2$QVCW0A#1\n$QVCR2\n"}, {"$QVCR2\n"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TrackerEmulator tracker;
        ProgramSide program(tracker.portPath());
        for (const std::string& bytes : row.writes) program.write(bytes);
        // The tracker may record later than the write returns, so commands() is compared once the
        // expected number is in. In the noise row the one good command comes last, behind all that
        // must be ignored.
        ASSERT_TRUE(tracker.waitForCommands(row.commands.size(), kDeadlineMs));
        EXPECT_EQ(tracker.commands(), row.commands);
    }
}

TEST(TrackerEmulator, WritesChangeWhatItReports)
{
    const struct { const char* name; std::string write, request, answer; } rows[] = {
        {"slot", "$QVCW5WIDE  p#145825\r\n", "$QVCR5\n", "$QVCR5WIDE  p#145825\r\n"},
        {"slot with a short frequency", "$QVCW1APRS  0#1448\r\n", "$QVCR1\n", "$QVCR1APRS  0#1448  \r\n"},
        {"parameters, interval byte a line feed", "$QVPAW\n$\\a/b\\c/d\n", "$QVPAR\n", "$QVPAR107\n$\\a/b\\c/d\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TrackerEmulator tracker;
        ProgramSide program(tracker.portPath());
        // Write and request go out together and the report must be the first thing read, so the
        // write itself may draw no answer. The short frequency 1448 comes back padded with two
        // spaces to six characters.
        program.write(row.write + row.request);
        EXPECT_EQ(program.read(row.answer.size()), row.answer);
    }
}

TEST(TrackerEmulator, AnswersArriveWholeWhateverTheLinePace)
{
    const struct { const char* name; std::size_t chunk; int pauseMs, readPace; } rows[] = {
        {"whole", 0, 0, 0},
        {"pieces of 3 bytes", 3, 5, 0},
        {"one byte at a time", 1, 1, 0},
        {"read at 4800 baud", 0, 0, 480},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TrackerEmulator tracker;
        tracker.setChunking(row.chunk, row.pauseMs);
        // At ten bits a byte, start and stop bits included, 4800 baud is 480 bytes a second.
        tracker.setReadPace(row.readPace);
        ProgramSide program(tracker.portPath());
        program.write("$QVCR3\n$QVPAR\n");
        EXPECT_EQ(program.read(kSlot3Report.size() + kParameterReport.size()), kSlot3Report + kParameterReport);
    }
}

TEST(TrackerEmulator, SilentTrackerRecordsButAnswersNothing)
{
    TrackerEmulator tracker;
    ProgramSide program(tracker.portPath());
    tracker.setAnswering(false);
    program.write("$QVCR0\n");
    // The request must be taken while the tracker is still silent; switching answers on earlier
    // could let it answer this one too.
    ASSERT_TRUE(tracker.waitForCommands(1, kDeadlineMs));
    // Had the first request been answered, its report would come before this one.
    tracker.setAnswering(true);
    program.write("$QVCR2\n");
    EXPECT_EQ(program.read(kSlot2Report.size()), kSlot2Report);
    EXPECT_EQ(tracker.commands(), (std::vector<std::string>{"$QVCR0\n", "$QVCR2\n"}));
}

TEST(TrackerEmulator, SendsInjectedBytesUnchanged)
{
    TrackerEmulator tracker;
    ProgramSide program(tracker.portPath());
    // The s suffix keeps all 9 bytes; as a plain C string the leading NUL would make it empty.
    const std::string noise = "\0$QVCR\n\r\xff"s;
    tracker.send(noise);
    EXPECT_EQ(program.read(noise.size()), noise);
}

TEST(TrackerEmulator, HangUpReachesTheProgram)
{
    TrackerEmulator tracker;
    ProgramSide program(tracker.portPath());
    tracker.hangUp();
    pollfd event{program.fd(), POLLIN, 0};
    // poll() reports POLLHUP without being asked for it, so waiting for POLLIN is enough to see
    // the hang-up.
    ASSERT_EQ(::poll(&event, 1, kDeadlineMs), 1);
    EXPECT_TRUE(event.revents & POLLHUP);
    char byte = 0;
    EXPECT_EQ(::write(program.fd(), &byte, 1), -1);
    EXPECT_EQ(errno, EIO);
}

}  // namespace
