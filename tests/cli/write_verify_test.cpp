// orvallo-cli write and verify: what reaches the tracker, what verify finds, and files refused
// before anything is sent.
#include <functional>

#include "tests/cli/cli_fixture.h"

using namespace cli_test;
using namespace std::string_literals;
using namespace std::chrono_literals;

TEST_F(CliTest, WriteSendsTheFileAndVerifyThenFindsEveryFieldMatching)
{
    TrackerConfig config = defaultTrackerConfig();
    config.slots[2] = {"WIDE1-1 WIDE2-2", "4338", Modulation::Manchester2400};  // kept as "4338  "
    config.slots[6].frequency = "1448001";  // the tracker keeps six characters
    config.parameters.beaconInterval = "10";  // raised to 15 by the write
    config.parameters.txDelay = "300";        // its low byte, 44
    config.parameters.symbols[0].tableChar = "ab";  // its first character
    writeFile("club.orv", writeConfigFile(config));

    const RunResult written = run({"write", "--port", port(), path("club.orv")});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_THAT(written.out, IsEmpty());
    EXPECT_THAT(written.err, IsEmpty());
    // The bytes have left the program; the tracker may still be taking in the last of them.
    ASSERT_TRUE(tracker.waitForCommands(9, 5000));
    const std::vector<std::string> commands = tracker.commands();
    ASSERT_EQ(commands.size(), 9u);
    EXPECT_EQ(commands[2], "$QVCW2WIDE1 qWIDE2 2#4338\r\n");
    EXPECT_EQ(commands[8], "$QVPAW\x05\x2c" "a>/R/[/b\n");
    EXPECT_EQ(tracker.slot(2), (TrackerEmulator::Slot{withManchesterFlag(encodePath("WIDE1-1 WIDE2-2")), "4338  "}));

    const RunResult verified = run({"verify", "--port", port(), path("club.orv")});
    EXPECT_EQ(verified.status, 0);
    EXPECT_EQ(verified.out, "All 34 fields match.\n");
    EXPECT_THAT(verified.err, IsEmpty());
}

TEST_F(CliTest, VerifyNamesEachFieldTheTrackerHoldsDifferently)
{
    using EditFile = std::function<void(TrackerConfig&)>;
    using EditTracker = std::function<void(TrackerEmulator&)>;
    const auto sameFile = [](TrackerConfig&) {};
    const TrackerConfig defaults = defaultTrackerConfig();
    const auto slotArea = [&](int index) {
        return encodePath(defaults.slots[static_cast<std::size_t>(index)].path);
    };
    const struct {
        const char* what;
        EditFile editFile;
        EditTracker editTracker;
        std::string report;
    } rows[] = {
        {"path", sameFile, [](TrackerEmulator& t) { t.setSlot(1, {encodePath("APRS MYCALL-7"), "144800"}); },
         "slot 2 path: file \"APRS MYCALL-9\", tracker \"APRS-0 MYCALL-7\"\n"},
        // Slot 4 is MAN 2k4 in the file; the tracker holds the same fields without the flag.
        {"modulation alone", sameFile, [&](TrackerEmulator& t) { t.setSlot(3, {slotArea(3), "144800"}); },
         "slot 4 modulation: file \"MAN 2k4\", tracker \"AFSK 1k2\"\n"},
        {"frequency", sameFile, [&](TrackerEmulator& t) { t.setSlot(0, {slotArea(0), "144390"}); },
         "slot 1 frequency: file \"144800\", tracker \"144390\"\n"},
        {"interval", sameFile, [](TrackerEmulator& t) { t.setParameters({"107", 20, 50, "/>/R/[/b"}); },
         "beacon interval: file \"45\", tracker \"60\"\n"},
        {"interval after the write's bounds", [](TrackerConfig& c) { c.parameters.beaconInterval = "800"; },
         [](TrackerEmulator&) {}, "beacon interval: file \"800\" (sent as \"765\"), tracker \"45\"\n"},
        {"TxDelay", [](TrackerConfig& c) { c.parameters.txDelay = "-1"; }, [](TrackerEmulator&) {},
         "TxDelay: file \"-1\" (sent as \"255\"), tracker \"50\"\n"},
        {"symbol shown with its control byte", sameFile,
         [](TrackerEmulator& t) { t.setParameters({"107", 15, 50, "/>\x01R/[/b"}); },
         "switch position 01 table: file \"/\", tracker \"\\x01\"\n"},
        {"symbol's first character", [](TrackerConfig& c) { c.parameters.symbols[3].symbolChar = "cb"; },
         [](TrackerEmulator&) {}, "switch position 11 symbol: file \"cb\" (sent as \"c\"), tracker \"b\"\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TrackerEmulator fresh;  // holds what a write of the defaults leaves
        row.editTracker(fresh);
        TrackerConfig file = defaults;
        row.editFile(file);
        writeFile("club.orv", writeConfigFile(file));

        const RunResult result = run({"verify", "--port", portOf(fresh), path("club.orv")});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, row.report + "1 of 34 fields differs.\n");
        EXPECT_THAT(result.err, IsEmpty());
    }
}

TEST_F(CliTest, AFileTheTrackerCannotTakeIsRefusedBeforeAnythingIsSent)
{
    const std::string refusedPath =
        "Path token 'MYCALL-16' is not valid: the SSID must be 0 to 15 and the call at most 6 characters, without '#'";
    const struct {
        const char* command;
        std::function<void(TrackerConfig&)> edit;
        std::string where, message;
    } rows[] = {
        {"write", [](TrackerConfig& c) { c.parameters.beaconInterval = "abc"; }, "line 25 (beacon interval)",
         "'abc' is not a valid integer value."},
        {"write", [](TrackerConfig& c) { c.slots[2].path = "APRS MYCALL-X"; }, "line 7 (slot 3 path)",
         "'X' is not a valid integer value."},
        {"write", [](TrackerConfig& c) { c.slots[7].path = "APRS MYCALL-16"; }, "line 22 (slot 8 path)", refusedPath},
        {"write", [](TrackerConfig& c) { c.parameters.txDelay = ""; }, "line 26 (TxDelay)", "'' is not a valid integer value."},
        {"verify", [](TrackerConfig& c) { c.parameters.symbols[2].symbolChar = ""; }, "line 32 (switch position 10 symbol)",
         "Symbol text for switch position 10 (symbol) is empty."},
        // Control and high bytes of a field show as escapes, so the message stays on one line.
        {"write", [](TrackerConfig& c) { c.slots[0].path = "APRS MYCALL-\n9"; }, "line 1 (slot 1 path)",
         "'\\n9' is not a valid integer value."},
        {"write", [](TrackerConfig& c) { c.parameters.beaconInterval = "\xEF\xBB\xBF" "60"; }, "line 25 (beacon interval)",
         "'\\xef\\xbb\\xbf60' is not a valid integer value."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        tracker.clearCommands();
        TrackerConfig config = defaultTrackerConfig();
        row.edit(config);
        writeFile("bad.orv", writeConfigFile(config));

        const RunResult result = run({row.command, "--port", port(), path("bad.orv")});
        EXPECT_EQ(result.status, 1);
        const std::string after = row.command == "write"s ? "  Nothing was sent.\n" : "";
        EXPECT_EQ(result.err, "orvallo-cli: " + path("bad.orv").toStdString() + " " + row.where + ": " + row.message +
                                  "\n" + after);
        // Commands reach the tracker in order, so a read now shows whether anything went before it.
        ASSERT_EQ(run({"read", "--port", port()}).status, 0);
        EXPECT_EQ(tracker.commands(), kReadCommands);
    }

    // Lines ending in LF alone make one long first line and an empty interval.
    std::string unixLines = writeConfigFile(defaultTrackerConfig());
    std::erase(unixLines, '\r');
    const RunResult piped = run({"write", "--port", port(), "-"}, unixLines);
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.err,
              "orvallo-cli: standard input line 25 (beacon interval): '' is not a valid integer value.\n"
              "  Its lines end in LF alone, and .orv lines end in CR LF: convert it first, e.g. with unix2dos or "
              "sed -i 's/$/\\r/'.\n"
              "  Nothing was sent.\n");

    const RunResult missing = run({"write", "--port", port(), path("missing.orv")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "orvallo-cli: File not found.\n");
}

TEST_F(CliTest, AWriteThatLosesTheLineSaysTheTrackerMayHoldPartOfIt)
{
    writeFile("club.orv", writeConfigFile(defaultTrackerConfig()));
    const RunResult result = run({"write", "--port", port(), path("club.orv")}, {}, {5ms, 200ms, 10s}, false,
                                 [this](CommandLine&) {
                                     // The write's own ticks run in this wait.
                                     ASSERT_TRUE(QTest::qWaitFor([&] { return tracker.commands().size() >= 2; }, 5000));
                                     tracker.hangUp();
                                 });
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, EndsWith("\n  The tracker may hold part of the new configuration: write it again.\n"));
}
