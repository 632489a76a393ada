// A tracker whose beacon interval is 30 to 32 seconds or whose TxDelay is 10 reports a line feed
// among its parameter values: read, verify, write (with its question before and its read-back)
// and monitor all take that report whole.
#include "tests/cli/cli_fixture.h"

using namespace cli_test;
using namespace std::string_literals;

namespace {

TrackerConfig lineFeedConfig()
{
    TrackerConfig config = defaultTrackerConfig();
    config.parameters.beaconInterval = "30";  // the byte 10
    config.parameters.txDelay = "10";
    return config;
}

}  // namespace

TEST_F(CliTest, ATrackerHoldingLineFeedValuesIsReadVerifiedAndWritten)
{
    tracker.setParameters({"107", 10, 10, "/>/R/[/b"});
    TrackerConfig expected = lineFeedConfig();
    for (PathSlot& slot : expected.slots) slot.path = readBack(slot.path);

    const RunResult read = run({"read", "--port", port()});
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, writeConfigFile(expected));

    writeFile("club.orv", writeConfigFile(lineFeedConfig()));
    const RunResult verified = run({"verify", "--port", port(), path("club.orv")});
    EXPECT_EQ(verified.status, 0) << verified.err;
    EXPECT_EQ(verified.out, "All 34 fields match.\n");

    // Writing asks first (the tracker holds the line feeds already), then reads back what it wrote.
    tracker.clearCommands();
    const RunResult written = run({"write", "--port", port(), path("club.orv")});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_THAT(written.err, IsEmpty());
    EXPECT_EQ(tracker.commands().size(), 19u);
    EXPECT_EQ(tracker.commands()[9], "$QVPAW\n\n/>/R/[/b\n");
}

TEST_F(CliTest, WritingLineFeedValuesToAFactoryTrackerReadsThemBack)
{
    writeFile("club.orv", writeConfigFile(lineFeedConfig()));
    const RunResult written = run({"write", "--port", port(), path("club.orv")});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(tracker.parameters(), (TrackerEmulator::Parameters{"107", 10, 10, "/>/R/[/b"}));
    const RunResult verified = run({"verify", "--port", port(), path("club.orv")});
    EXPECT_EQ(verified.out, "All 34 fields match.\n");
}

TEST_F(CliTest, MonitorShowsAReportWithLineFeedValuesWhole)
{
    const auto sendReport = [this](CommandLine&) { tracker.send("$QVPAR107\n\n/>/R/[/b\r\n$QVCR0\n"); };
    const RunResult result = run({"monitor", "--port", port(), "--count", "2"}, {}, kQuick, false, sendReport);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "$QVPAR107\\n\\n/>/R/[/b\\r\n$QVCR0\n");
}
