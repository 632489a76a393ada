// The emulator program's requests, which the Windows suites use to drive their trackers.
#include "tests/support/emulator_control.h"
#include "tests/support/hex_words.h"

#include <filesystem>
#include <string>

#include <gmock/gmock.h>

#include <fcntl.h>
#include <unistd.h>

using namespace std::string_literals;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

namespace {

TEST(HexWords, BytesTravelAsHexAndBack)
{
    // The s suffix keeps the length of each literal, so the string that starts with a zero byte
    // isn't cut to nothing.
    for (const std::string& bytes : {""s, "$QVCR0\n"s, "\0\xff $x\r\n"s}) {
        SCOPED_TRACE(hexWord(bytes));
        EXPECT_EQ(bytesOfHexWord(hexWord(bytes)), bytes);
    }
    EXPECT_EQ(hexWord("$\n"), "x240a");
    // Each word breaks one rule: nothing at all, no leading x, half a byte, and a character that
    // is no hex digit.
    for (const char* word : {"", "240a", "x2", "x2g"}) EXPECT_THROW(bytesOfHexWord(word), std::invalid_argument) << word;
}

TEST(EmulatorControl, DrivesATrackerAsTheInProcessEmulatorIsDriven)
{
    const std::string links = ::testing::TempDir() + "emulator_control_links";
    // Links left by an earlier run would otherwise still be in the folder.
    std::filesystem::remove_all(links);
    EmulatorControl control(links);
    ASSERT_THAT(control.answer("open"), MatchesRegex("ok 0 /dev/pts/[0-9]+"));
    TrackerEmulator& tracker = *control.line(0);
    EXPECT_EQ(std::filesystem::read_symlink(links + "/line0"), tracker.portPath());

    const struct {
        std::string request, answer;
    } rows[] = {
        {"set-slot 0 2 x41 x313434", "ok"},
        {"slot 0 2", "ok x41 x313434"},
        {"set-parameters 0 x323130 100 36 x5c4f2f232f6b2f24", "ok"},
        {"parameters 0", "ok x323130 100 36 x5c4f2f232f6b2f24"},
        {"silent 0", "ok"},
        {"forgetting 0", "ok"},
        {"chunking 0 3 1", "ok"},
        {"pace 0 480", "ok"},
        {"commands 0", "ok"},
        {"wait 0 1 10", "ok no"},
        {"slot 1 2", "error no tracker on line 1"},
        {"slot 0 8", "error .+"},  // out of range
        {"send 0 zz", "error not a byte string: zz"},
        {"fly 0", "error unknown request: fly 0"},
        {"", "error empty request"},
    };
    // The rows share one tracker and run in order: "slot 0 2" reads back what the row before it
    // stored. The expected text is a pattern that must match the whole answer.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.request);
        EXPECT_THAT(control.answer(row.request), MatchesRegex(row.answer));
    }
    // The same slot seen directly: x41 is "A" and x313434 is "144".
    EXPECT_EQ(tracker.slot(2), (TrackerEmulator::Slot{"A", "144"}));

    // What the program on the line sends is listed, and the line hangs up on request.
    const int program = ::open(tracker.portPath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(program, 0);
    ASSERT_EQ(::write(program, "$QVCR1\n", 7), 7);
    // The bytes reach the emulator some time after the write returns, so the test waits up to five
    // seconds before it lists them.
    EXPECT_EQ(control.answer("wait 0 1 5000"), "ok yes");
    // 24 51 56 43 52 31 0a are the seven bytes of "$QVCR1\n"; the line end is part of the command.
    EXPECT_EQ(control.answer("commands 0"), "ok x2451564352310a");
    EXPECT_EQ(control.answer("clear 0"), "ok");
    EXPECT_EQ(control.answer("commands 0"), "ok");
    EXPECT_EQ(control.answer("unplug 0"), "ok");
    char byte = 0;
    EXPECT_EQ(::write(program, &byte, 1), -1);
    // is_symlink looks at the link itself, so one left dangling would be noticed too.
    EXPECT_FALSE(std::filesystem::is_symlink(links + "/line0"));
    ::close(program);

    // A closed line is free for the next tracker, and its link follows.
    EXPECT_THAT(control.answer("open"), StartsWith("ok 1 "));
    EXPECT_EQ(control.answer("close 0"), "ok");
    EXPECT_FALSE(std::filesystem::is_symlink(links + "/line0"));
    EXPECT_THAT(control.answer("open"), StartsWith("ok 0 "));
    EXPECT_EQ(std::filesystem::read_symlink(links + "/line0"), control.line(0)->portPath());
}

}  // namespace
