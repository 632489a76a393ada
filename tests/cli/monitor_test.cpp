// orvallo-cli monitor, interruption and progress: what a user watches on a terminal.
#include "tests/cli/cli_fixture.h"

using namespace cli_test;
using namespace std::string_literals;
using namespace std::chrono_literals;

// Runs monitor, read and write against the emulated tracker and checks what reaches standard
// output and standard error. The callback passed to run() acts while the command is under way: it
// sends reports from the tracker's side or interrupts the command. Report text belongs on standard
// output, while progress bars and failures belong on standard error, so a monitor that went well
// leaves the latter empty.
TEST_F(CliTest, MonitorPrintsEachReportWithControlBytesVisible)
{
    const auto sendReports = [this](CommandLine&) {
        // The s suffix keeps the text after the zero byte, where a plain literal would end. The
        // digit 2 is spelt \x32 because \x0f2 would be one escape, the byte 0xf2.
        tracker.send("$QVCR0APRS  0MYCALL9#144800\r\n"s + "noise\0$QVPAR107\x0f\x32/>/R/[/b\r\n"s +
                     "$QVCR5\x01\xff\\#12\t\r\n" + "$QVCR6 not counted\r\n");
    };
    const RunResult result = run({"monitor", "--port", port(), "--count", "3"}, {}, kQuick, false, sendReports);
    EXPECT_EQ(result.status, 0);
    // The line feed ends the printed line, while the carriage return, the tab and other control
    // bytes are spelt out and a backslash is doubled. The noise before the second report is
    // dropped, and --count 3 ends the command before the fourth.
    EXPECT_EQ(result.out,
              "$QVCR0APRS  0MYCALL9#144800\\r\n"
              "$QVPAR107\\x0f2/>/R/[/b\\r\n"
              "$QVCR5\\x01\\xff\\\\#12\\t\\r\n");
    EXPECT_THAT(result.err, IsEmpty());
}

TEST_F(CliTest, InterruptionEndsAMonitorCleanlyAndFailsATransfer)
{
    writeFile("club.orv", writeConfigFile(defaultTrackerConfig()));
    // A plain write questions the tracker first, so the interruption finds nothing written; with
    // --no-check the writing is already under way.
    const struct {
        QStringList arguments;
        int status;
        std::string err;
    } rows[] = {
        {{"monitor", "--port", port()}, 0, ""},
        {{"read", "--port", port()}, 1, "orvallo-cli: Interrupted.\n"},
        {{"write", "--port", port(), path("club.orv")}, 1, "orvallo-cli: Interrupted.\n  Nothing was written.\n"},
        {{"write", "--no-check", "--port", port(), path("club.orv")}, 1,
         "orvallo-cli: Interrupted.\n  The tracker may hold part of the new configuration: write it again.\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.first().toStdString());
        // With pacing of an hour no command can finish or give up by itself, so the interruption
        // is what ends it.
        const RunResult result = run(row.arguments, {}, {1h, 1h, 1h}, false, [](CommandLine& c) { c.interrupt(); });
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.err, row.err);
    }
}

TEST_F(CliTest, ProgressIsDrawnOnATerminalOnly)
{
    writeFile("club.orv", writeConfigFile(defaultTrackerConfig()));
    const struct {
        QStringList arguments;
        bool terminal;
        const char* label;
        const char* lastLabel;  // a write reads the tracker back after it
    } rows[] = {
        {{"read", "--port", port()}, true, "reading", "reading"},
        {{"write", "--port", port(), path("club.orv")}, true, "writing", "checking"},
        {{"read", "--port", port()}, false, nullptr, nullptr},
        {{"write", "--port", port(), path("club.orv")}, false, nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.first().toStdString() + (row.terminal ? " on a terminal" : " into a pipe"));
        const RunResult result = run(row.arguments, {}, kQuick, row.terminal);
        ASSERT_EQ(result.status, 0);
        // A null label marks a run into a pipe. The skip must come before the std::string copies
        // below, which must not be made from a null pointer.
        if (!row.label) {
            EXPECT_THAT(result.err, IsEmpty());
            continue;
        }
        const std::string label = row.label;
        const std::string lastLabel = row.lastLabel;
        EXPECT_THAT(result.err, StartsWith("\r" + label + " [#        ] 1/9"));
        // After the label come a space, the eleven characters of the bar, a space and 9/9: 16 in
        // all. Wiping "reading" therefore takes 7 + 16 = 23 spaces.
        EXPECT_THAT(result.err, HasSubstr("\r" + label + " [#########] 9/9"));
        // Each bar is wiped at its end, so a following bar or message starts at the left margin.
        EXPECT_THAT(result.err, HasSubstr("\r" + label + " [#########] 9/9\r" + std::string(label.size() + 16, ' ') + "\r"));
        EXPECT_THAT(result.err, EndsWith("\r" + std::string(lastLabel.size() + 16, ' ') + "\r"));
    }
}
