/*
 * Drives the read and write transfers one tick at a time, with the tests making the calls a timer
 * would make, and checks what each tick sends, reports and leaves behind. All progress lives in an
 * int that the caller owns: set to kStartedStep, it moves on by one slot per tick until the ninth
 * tick brings it to kIdleStep. RecordingHost supplies the config that write ticks read and
 * correct, and collects the sent commands, the progress values and the number of finishes. Rules
 * common to both transfers run over kSequences; the rest cover the beacon interval limits, path
 * checks and edits made between write ticks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/read_sequence.h"
#include "core/write_sequence.h"
#include "tests/support/protocol_tables.h"
#include "tests/support/recording_host.h"

using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

namespace {

// Takes the list by value, so erasing from it leaves the shared command table intact for later
// tests.
std::vector<std::string> without(std::vector<std::string> commands, std::size_t index)
{
    // The index must be below the size, since erasing at end() is undefined.
    commands.erase(commands.begin() + static_cast<std::ptrdiff_t>(index));
    return commands;
}

// These two wrappers give both ticks one signature, so a plain function pointer in kSequences can
// hold either.
void readTickOn(int& step, RecordingHost& host) { readTick(step, host, host.send); }
void writeTickOn(int& step, RecordingHost& host) { writeTick(step, host, host.send); }

const struct Sequence {
    const char* name;
    void (*tick)(int&, RecordingHost&);
    // A reference only binds to the vector here; its contents are first read when a test runs, so
    // the order in which globals are initialised does not matter.
    const std::vector<std::string>& commands;
} kSequences[] = {
    {"read", readTickOn, kReadCommands},
    {"write", writeTickOn, kDefaultWriteCommands},
};

TEST(TransferSequences, SendNineCommandsThenFinish)
{
    for (const Sequence& sequence : kSequences) {
        SCOPED_TRACE(sequence.name);
        RecordingHost host;
        int step = kStartedStep;
        for (int tick = 1; tick <= 9; ++tick) {
            // Checked before the ninth tick too, so the finish must come within the tick that
            // sends the last command, not on a tenth.
            EXPECT_EQ(host.finished, 0) << "before tick " << tick;
            sequence.tick(step, host);
            // The step names the slot just handled: 0 after tick 1 and 8 after tick 9, which is
            // also the idle value.
            EXPECT_EQ(step, tick - 1);
        }
        EXPECT_EQ(host.sent, sequence.commands);
        EXPECT_THAT(host.progress, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8));
        EXPECT_EQ(host.finished, 1);
    }
}

// A tick can still come once a sequence is idle (a timeout queued before its timer stopped); an
// idle sequence must touch nothing, not even a bad interval.
TEST(TransferSequences, DoNothingWhileIdle)
{
    for (const Sequence& sequence : kSequences) {
        // Either text would betray a write tick that did any work: "5" would be raised to "15",
        // and "abc" would throw.
        for (const std::string interval : {"5", "abc"}) {
            SCOPED_TRACE(sequence.name + " "s + interval);
            RecordingHost host;
            host.config.parameters.beaconInterval = interval;
            int step = kIdleStep;
            sequence.tick(step, host);
            EXPECT_EQ(step, kIdleStep);
            EXPECT_TRUE(host.sent.empty());
            EXPECT_TRUE(host.progress.empty());
            EXPECT_EQ(host.finished, 0);
            // Comparing the whole config also catches a change to a field other than the interval.
            EXPECT_EQ(host.config, [&] {
                TrackerConfig expected = defaultTrackerConfig();
                expected.parameters.beaconInterval = interval;
                return expected;
            }());
        }
    }
}

TEST(TransferSequences, RestartMidRunBeginsAtSlotZero)
{
    for (const Sequence& sequence : kSequences) {
        SCOPED_TRACE(sequence.name);
        RecordingHost host;
        int step = kStartedStep;
        for (int tick = 0; tick < 4; ++tick) sequence.tick(step, host);
        // Setting the step is all a restart takes; the host keeps its records, so the four
        // commands already sent stay at the front of the list.
        step = kStartedStep;
        for (int tick = 0; tick < 9; ++tick) sequence.tick(step, host);
        // Four commands from the broken run and nine from the full one make 13, with a single
        // finish because the first run never reached its ninth tick.
        std::vector<std::string> expected(sequence.commands.begin(), sequence.commands.begin() + 4);
        expected.insert(expected.end(), sequence.commands.begin(), sequence.commands.end());
        EXPECT_EQ(host.sent, expected);
        EXPECT_THAT(host.progress, ElementsAre(0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7, 8));
        EXPECT_EQ(host.finished, 1);
    }
}

// A failed send ends its tick; the step has moved on, so the command is not repeated, and the
// ninth tick finishes the transfer before the failure goes on to the user.
TEST(TransferSequences, MoveOnPastFailedSends)
{
    const struct {
        const char* name;
        std::set<int> failingTicks;
    } rows[] = {
        {"third", {3}},
        {"ninth", {9}},
        {"every", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Sequence& sequence : kSequences) {
        for (const auto& row : rows) {
            SCOPED_TRACE(sequence.name + " "s + row.name);
            RecordingHost host;
            int step = kStartedStep;
            std::vector<std::string> expected;
            for (int tick = 1; tick <= 9; ++tick) {
                // Set anew before each tick, so a failure does not carry over: in the "third" row,
                // tick 4 sends again.
                host.lineDown = row.failingTicks.count(tick) > 0;
                if (host.lineDown) {
                    EXPECT_THAT([&] { sequence.tick(step, host); },
                                ThrowsMessage<EOrvalloError>(StrEq("WriteFile function failed (win error code: 5)")));
                } else {
                    sequence.tick(step, host);
                    expected.push_back(sequence.commands[static_cast<std::size_t>(tick - 1)]);
                }
            }
            EXPECT_EQ(step, kIdleStep);
            EXPECT_EQ(host.sent, expected);
            // Progress counts slots attempted, not commands delivered, so even the row in which
            // every send fails reports 0 to 8.
            EXPECT_THAT(host.progress, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8));
            EXPECT_EQ(host.finished, 1);
        }
    }
}

TEST(BoundedBeaconInterval, HoldsIntervalWithin15To765)
{
    const struct {
        std::string text;
        // Empty means the text is already in range and stays as written: "045" is not rewritten to
        // "45", and "$10" is read as hexadecimal 16.
        std::optional<std::string> bounded;
    } rows[] = {
        {"14", "15"},
        {"-3", "15"},
        {" 9", "15"},
        {"-2147483648", "15"},
        {"15", std::nullopt},
        {"16", std::nullopt},
        {"045", std::nullopt},
        {"$10", std::nullopt},
        {"765", std::nullopt},
        {"766", "765"},
        {"2147483647", "765"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(boundedBeaconInterval(row.text), row.bounded);
    }
    // Blanks are accepted only in front: " 9" above is read as 9, while a trailing blank makes the
    // text no integer.
    EXPECT_THAT([] { (void)boundedBeaconInterval("15 "); },
                ThrowsMessage<EConversionError>(StrEq("'15 ' is not a valid integer value")));
}

TEST(WriteTick, HoldsIntervalFieldBeforeTheFirstCommand)
{
    const struct {
        std::string interval, field;
        // The interval travels as a third of its value in one raw byte: 15 gives 5, 045 gives 15,
        // and 765 gives 255, the most a byte can hold.
        char byte;
    } rows[] = {
        {"10", "15", 5},
        {"900", "765", '\xff'},
        {"045", "045", 15},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.interval);
        RecordingHost host;
        host.config.parameters.beaconInterval = row.interval;
        int step = kStartedStep;
        writeTick(step, host, host.send);
        // The corrected text is written back to the config by the first tick, long before the
        // parameter command, which is the ninth.
        EXPECT_EQ(host.config.parameters.beaconInterval, row.field);
        for (int tick = 2; tick <= 9; ++tick) writeTick(step, host, host.send);
        // Stops the test here on a wrong count, because the next line indexes element 8.
        ASSERT_EQ(host.sent.size(), 9u);
        EXPECT_EQ(host.sent[8], "$QVPAW"s + row.byte + "2/>/R/[/b\n");
    }
}

TEST(WriteTick, SendsNothingWhileIntervalIsNoInteger)
{
    RecordingHost host;
    host.config.parameters.beaconInterval = "abc";
    int step = kStartedStep;
    for (int tick = 1; tick <= 9; ++tick) {
        SCOPED_TRACE(tick);
        EXPECT_THAT([&] { writeTick(step, host, host.send); },
                    ThrowsMessage<EConversionError>(StrEq("'abc' is not a valid integer value")));
        // The ninth tick throws like the others, yet still counts the transfer as finished.
        EXPECT_EQ(host.finished, tick == 9 ? 1 : 0);
    }
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(host.config.parameters.beaconInterval, "abc");
    EXPECT_EQ(step, kIdleStep);
}

// A slot whose path cannot go out fails its own tick; the other eight commands still go out.
TEST(WriteTick, SkipsSlotWhosePathCannotBeSent)
{
    auto refused = [](const std::string& token) {
        return "Path token '" + token +
               "' is not valid: the SSID must be 0 to 15 and the call at most 6 characters, without '#'";
    };
    // Slot indexes equal tick indexes here: commands 0 to 7 carry the slots and command 8 the
    // parameters, so a bad path in slot 5 fails the sixth tick.
    const struct {
        int slotIndex;
        std::string path;
        bool conversion;  // EConversionError, else EValueError
        std::string message;
    } rows[] = {
        {1, "APRS MYCALL-X", true, "'X' is not a valid integer value"},
        {2, "APRS-16 X", false, refused("APRS-16")},
        {2, "apRS-16", false, refused("apRS-16")},  // named as written
        {5, "APRS ABCDEFG-1", false, refused("ABCDEFG-1")},
        {7, "APRS A#B", false, refused("A#B")},
        {0, "MYCALL--1", false, refused("MYCALL--1")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        RecordingHost host;
        host.config.slots[static_cast<std::size_t>(row.slotIndex)].path = row.path;
        int step = kStartedStep;
        for (int tick = 0; tick < 9; ++tick) {
            auto run = [&] { writeTick(step, host, host.send); };
            if (tick != row.slotIndex)
                run();
            else if (row.conversion)
                EXPECT_THAT(run, ThrowsMessage<EConversionError>(StrEq(row.message)));
            else
                EXPECT_THAT(run, ThrowsMessage<EValueError>(StrEq(row.message)));
        }
        EXPECT_EQ(host.sent, without(kDefaultWriteCommands, static_cast<std::size_t>(row.slotIndex)));
        EXPECT_EQ(host.finished, 1);
    }
}

TEST(CheckPathForTracker, AcceptsPathsThatReadBackAlike)
{
    // Covers the limits and odd spellings: six characters with SSID 15, an empty path, repeated
    // and trailing blanks, an empty call, and SSIDs written in hexadecimal or with a leading zero.
    const std::string rows[] = {
        "APRS-0 MYCALL-9 RELAY-0 WIDE-0", "", "A  B ", "ABCDEF-15", "abcdef-0", "-0", "A-$F", "A-015",
    };
    for (const auto& path : rows) {
        SCOPED_TRACE(path);
        EXPECT_NO_THROW(checkPathForTracker(path));
    }
}

// Reports and typing between ticks change what later steps send, not what earlier ones sent.
TEST(WriteTick, ReadsEachStepsFieldsWhenItRuns)
{
    RecordingHost host;
    int step = kStartedStep;
    for (int tick = 1; tick <= 3; ++tick) writeTick(step, host, host.send);
    // Three ticks have sent slots 0 to 2, so this edit to slot 4 is still in time, while the one
    // to slot 0 comes too late and must not show in the output.
    host.config.slots[4] = {"NEW-1", "430000", Modulation::Manchester2400};
    host.config.slots[0].path = "OLD-2";
    writeTick(step, host, host.send);
    host.config.parameters.beaconInterval = "5";
    writeTick(step, host, host.send);
    // The fifth tick sends slot 4, not the parameters, yet it has already raised the interval:
    // every write tick applies the limits, not just the first.
    EXPECT_EQ(host.config.parameters.beaconInterval, "15");
    writeTick(step, host, host.send);
    writeTick(step, host, host.send);
    writeTick(step, host, host.send);
    host.config.parameters.txDelay = "36";
    host.config.parameters.symbols[0].tableChar = "\\";
    writeTick(step, host, host.send);

    std::vector<std::string> expected = kDefaultWriteCommands;
    // The call is padded to six characters, and 'q' is the SSID digit '1' (0x31) plus 0x40, which
    // goes with Manchester2400.
    expected[4] = "$QVCW4NEW   q#430000\r\n";
    // Byte 5 is the interval 15 divided by 3, and '$' is character 36, the new TxDelay sent as a
    // raw byte.
    expected[8] = "$QVPAW\x05$\\>/R/[/b\n";
    EXPECT_EQ(host.sent, expected);
}

TEST(TransferSequences, ReadAndWriteInterleaveOnOneHost)
{
    RecordingHost host;
    // Each transfer has its own step, so sharing a host mixes only the records: 18 commands in
    // alternating order and one finish from each.
    int readStep = kStartedStep;
    int writeStep = kStartedStep;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < 9; ++i) {
        readTick(readStep, host, host.send);
        writeTick(writeStep, host, host.send);
        expected.push_back(kReadCommands[i]);
        expected.push_back(kDefaultWriteCommands[i]);
    }
    EXPECT_EQ(host.sent, expected);
    EXPECT_EQ(host.finished, 2);
    EXPECT_EQ(readStep, kIdleStep);
    EXPECT_EQ(writeStep, kIdleStep);
}

}  // namespace
