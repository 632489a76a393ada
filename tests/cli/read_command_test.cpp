// orvallo-cli read: what it saves, what it says when reports are missing, and a copy from one
// tracker to another.
#include <functional>

#include <QDir>

#include "tests/cli/cli_fixture.h"

using namespace cli_test;
using namespace std::string_literals;
using namespace std::chrono_literals;

// Drives read, with verify and write where they meet it, against an emulated tracker, and compares
// the exit status, both output streams, the saved file and the requests the tracker received.
// Expected files come from writeConfigFile, applied to a TrackerConfig that mirrors the emulator's
// state. The tracker and the folder are shared by the rows of a test, so the loops put back or
// clear what an earlier row could have left. A failed read is held to two things: its message
// names what is missing or unusable, and no file stays behind.
TEST_F(CliTest, ReadGivesTheBytesTheWindowSavesAfterAReadOfTheSameTracker)
{
    tracker.setSlot(0, {withManchesterFlag(encodePath("WIDE2-15 RELAY-10")), "433775"});
    tracker.setSlot(5, {encodePath("A-11 BB-12 CCC-13 DDDD-14"), "144390"});
    // A TxDelay of 36 and a "$" symbol put "$" bytes inside the parameter report.
    tracker.setParameters({"210", 100, 36, "\\O/#/k/$"});
    TrackerConfig expected = defaultTrackerConfig();
    // The expected paths go through readBack because the file holds them as a read spells them.
    // The two slots set above are then filled in by hand.
    for (PathSlot& slot : expected.slots) slot.path = readBack(slot.path);
    expected.slots[0] = {"WIDE2-15 RELAY-10", "433775", Modulation::Manchester2400};
    expected.slots[5] = {"A-11 BB-12 CCC-13 DDDD-14", "144390", Modulation::Afsk1200};
    // The interval byte counts units of three seconds, so 100 is saved as 300, while the TxDelay
    // of 36 is saved as it is. The eight symbol characters split into four pairs, and the version
    // characters 210 have no place in the file.
    expected.parameters = {"300", "36", {{{"\\", "O"}, {"/", "#"}, {"/", "k"}, {"/", "$"}}}};
    const std::string saved = writeConfigFile(expected);
    // Pins the first lines literally, so that the expectation does not rest on writeConfigFile
    // alone: path, frequency, FALSE for the Manchester slot, then the path of the next slot.
    ASSERT_THAT(saved, StartsWith("WIDE2-15 RELAY-10\r\n433775\r\nFALSE\r\nAPRS-0 MYCALL-9\r\n"));

    const struct {
        QStringList output;
        bool toFile;
    } rows[] = {
        {{"-o", "tracker.orv"}, true},
        {{"--output", "-"}, false},
        {{}, false},  // standard output by default
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.output.join(' ').toStdString());
        // Without this the rows for standard output would find the file of the first row and fail
        // the check that none was written.
        QFile::remove(path("tracker.orv"));
        tracker.clearCommands();
        QStringList arguments{"read", "--port", port()};
        // The bare file name stands for a path in the test's folder; the options and "-" pass
        // unchanged.
        for (const QString& word : row.output) arguments << (word == "tracker.orv" ? path("tracker.orv") : word);

        const RunResult result = run(arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_THAT(result.err, IsEmpty());
        EXPECT_EQ(row.toFile ? readFile("tracker.orv") : result.out, saved);
        // The destination that was not chosen must stay untouched: nothing on standard output
        // after a save, no file after a print.
        EXPECT_EQ(row.toFile ? result.out : readFile("tracker.orv"), row.toFile ? "" : "(no file)");
        EXPECT_EQ(tracker.commands(), kReadCommands);
    }
}

// With all nine reports missing the message adds advice, which depends on whether any bytes came
// at all. Once some reports have arrived, it names just the missing ones and gives no advice.
TEST_F(CliTest, AReadThatMissesReportsFailsNamingThem)
{
    const std::string silence = "  Nothing came back on " + tracker.portPath() +
                                ": is the tracker switched on and connected there?\n";
    // A slot report without address fields is too short to be one, and so is a parameter report
    // with one version character.
    const TrackerEmulator::Slot damaged{"", ""};
    const TrackerEmulator::Parameters cutShort{"1", 15, 50, "/>/R/[/b"};
    const std::string noise = "  Bytes came back on " + tracker.portPath() +
                              ", but not one report: is another device on that port, or is it set to other line "
                              "settings than 4800 baud 8N1?\n";
    const struct {
        const char* command;
        std::function<void()> arrange;
        std::string message;
        std::string sentMeanwhile = {};
    } rows[] = {
        {"read", [&] { tracker.setAnswering(false); },
         "No report came from the tracker for slots 1, 2, 3, 4, 5, 6, 7, 8 and the parameter report.\n" + noise,
         "\x7f\x80\r\n$GPRMC,123519\r\n"},
        {"read", [&] { tracker.setAnswering(false); },
         "No report came from the tracker for slots 1, 2, 3, 4, 5, 6, 7, 8 and the parameter report.\n" + silence},
        {"verify", [&] { tracker.setAnswering(false); },
         "No report came from the tracker for slots 1, 2, 3, 4, 5, 6, 7, 8 and the parameter report.\n" + silence},
        {"read", [&] { tracker.setSlot(2, damaged); }, "No report came from the tracker for slot 3.\n"},
        {"read",
         [&] {
             // The emulator counts slots from 0 and the message from 1, so 1 and 6 here are slots
             // 2 and 7 there.
             tracker.setSlot(1, damaged);
             tracker.setSlot(6, damaged);
             tracker.setParameters(cutShort);
         },
         "No report came from the tracker for slots 2, 7 and the parameter report.\n"},
        {"verify", [&] { tracker.setParameters(cutShort); }, "No report came from the tracker for the parameter report.\n"},
    };
    writeFile("club.orv", writeConfigFile(defaultTrackerConfig()));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command + ": "s + row.message);
        // Whatever a row arranges stays in the shared tracker, so answering, slots and parameters
        // are all restored before the next arrange(). Otherwise the silence of the first rows
        // would carry over into the rows with damaged reports.
        tracker.setAnswering(true);
        for (int i = 0; i < kSlotCount; ++i) tracker.setSlot(i, {encodePath(defaultTrackerConfig().slots[static_cast<std::size_t>(i)].path), "144800"});
        tracker.setParameters({});
        row.arrange();

        const QString command = QString::fromLatin1(row.command);
        QStringList arguments{command, "--port", port()};
        if (command == "read")
            arguments << "-o" << path("out.orv");
        else
            arguments << path("club.orv");
        // The noise goes out through send(), which works although the tracker is set not to answer
        // requests.
        const RunResult result = run(arguments, {}, kQuickGiveUp, false, [&](CommandLine&) {
            if (!row.sentMeanwhile.empty()) tracker.send(row.sentMeanwhile);
        });
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "orvallo-cli: " + row.message);
        EXPECT_THAT(result.out, IsEmpty());
        EXPECT_EQ(readFile("out.orv"), "(no file)");  // a failed read leaves nothing behind
    }
}

TEST_F(CliTest, ReadPipedIntoWriteCopiesOneTrackerToAnother)
{
    tracker.setSlot(4, {withManchesterFlag(encodePath("WIDE1-1")), "432500"});
    tracker.setParameters({"107", 100, 30, "\\O/#/k/x"});
    // A second emulator with a port of its own, left in its initial state, so what is read from it
    // later can only match through the copy.
    TrackerEmulator blank;
    const RunResult original = run({"read", "--port", port()});
    ASSERT_EQ(original.status, 0) << original.err;

    // The third argument of run() is the command's standard input, which "-" tells write to take
    // as its file.
    const RunResult copied = run({"write", "--port", portOf(blank), "-"}, original.out);
    ASSERT_EQ(copied.status, 0) << copied.err;
    const RunResult copy = run({"read", "--port", portOf(blank), "-o", "-"});
    // Equal bytes after a second read show that the text a read produces can be written back
    // without loss, the Manchester flag and the changed parameters included.
    EXPECT_EQ(copy.out, original.out);
    EXPECT_EQ(run({"verify", "--port", portOf(blank), "-"}, original.out).status, 0);
}

// POSIX paths and devices; the Windows file messages have tests of their own in storage/.
#ifndef _WIN32
TEST_F(CliTest, AReadIntoAFileThatCannotBeSavedFailsBeforeTheFirstRequest)
{
    // A missing folder on the way makes the name invalid, while a target that exists but is no
    // ordinary file is denied.
    const struct {
        QString output;
        std::string message;
    } rows[] = {
        {"/no/such/dir/x.orv", "Invalid filename."},
        {dir.path(), "File access denied."},  // a folder
        {"/dev/null", "File access denied."},  // a device
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.output.toStdString());
        // Cleared for each row, so that the empty list below speaks of this run alone.
        tracker.clearCommands();
        const RunResult result = run({"read", "--port", port(), "-o", row.output});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "orvallo-cli: " + row.output.toStdString() + ": " + row.message + "\n");
        EXPECT_TRUE(tracker.commands().empty());
    }
}

// A target that passed the check but refuses the save after the read: the read is not lost, it
// goes to standard output, and the command fails naming the file.
TEST_F(CliTest, AReadThatCannotBeSavedAfterAllGoesToStandardOutput)
{
    const RunResult plain = run({"read", "--port", port()});
    ASSERT_EQ(plain.status, 0);
    // A folder apart from the fixture's own, since the callback deletes it whole.
    QTemporaryDir gone;
    const QString target = gone.filePath("club.orv");
    // The folder vanishes only once the command is running, after the target was accepted.
    // ASSERT_TRUE leaves just the lambda if it fails; the run itself goes on.
    const RunResult result = run({"read", "--port", port(), "-o", target}, {}, kQuick, false,
                                 [&](CommandLine&) { ASSERT_TRUE(QDir(gone.path()).removeRecursively()); });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, plain.out);
    EXPECT_THAT(result.err, StartsWith("orvallo-cli: " + target.toStdString() + ": "));
    EXPECT_FALSE(QFile::exists(target));
}
#endif

// A report that broke off or is not whole is no report: the read fails naming it and writes no
// file. A whole parameter report that follows a broken one at once is the one read.
TEST_F(CliTest, AReadTakesOnlyWholeReports)
{
    using Piece = TrackerEmulator::AnswerPiece;
    // The byte 15 times three seconds gives the 45. The line feed after it is a value, so a reader
    // that stopped at the first line feed would cut this report short.
    const std::string whole = "$QVPAR107\x0f\n/>/R/[/b\r\n";  // interval 45, TxDelay 10 (a line feed)
    TrackerConfig wholeRead = defaultTrackerConfig();
    for (PathSlot& slot : wholeRead.slots) slot.path = readBack(slot.path);
    wholeRead.parameters.beaconInterval = "45";
    wholeRead.parameters.txDelay = "10";
    const std::string noParameters = "No report came from the tracker for the parameter report.\n";
    // The number in a piece is the pause in milliseconds after its bytes. Fragments must not be
    // joined into one report, and a fragment must not swallow the whole report behind it. The
    // literal after \x0f is split so that the 2 stays a character of its own. Request $QVCR2
    // counts from 0 and so asks for slot 3.
    const struct {
        const char* what;
        std::string request;
        std::vector<Piece> answer;
        std::string failure;  // none: the read succeeds with wholeRead
    } rows[] = {
        {"broken off after 13 bytes, then an echo 500 ms later", "$QVPAR\n",
         {{"$QVPAR107\x0f" "2/>", 500}, {"$QVPAR\n", 0}}, noParameters},
        {"broken off, then at once a whole report", "$QVPAR\n", {{"$QVPAR107" + whole, 0}}, {}},
        {"broken off after its interval byte, then a whole report", "$QVPAR\n", {{"$QVPAR107\n" + whole, 0}}, {}},
        {"two broken-off reports", "$QVPAR\n", {{"$QVPAR107", 500}, {"$QVPAR107\x0f\n", 0}}, noParameters},
        {"a slot report with a short frequency", "$QVCR2\n", {{"$QVCR2APRS  0#1448\r\n", 0}},
         "No report came from the tracker for slot 3.\n"},
        {"a slot report that lost its frequency", "$QVCR2\n", {{"$QVCR2APRS  0\n", 0}},
         "No report came from the tracker for slot 3.\n"},
    };
    // Time for the whole answer to come before the read gives up on a report.
    constexpr Pacing kWaitForBrokenReports{5ms, 5ms, 1500ms};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        tracker.setAnswer(row.request, row.answer);
        // The rows that succeed leave a file, which would spoil the check for "(no file)" in the
        // failing row after them.
        QFile::remove(path("out.orv"));
        // The longest pause inside an answer is 500 ms, well within the 1500 ms of this pacing, so
        // a late second piece still arrives during the read.
        const RunResult result = run({"read", "--port", port(), "-o", path("out.orv")}, {}, kWaitForBrokenReports);
        if (row.failure.empty()) {
            EXPECT_EQ(result.status, 0) << result.err;
            EXPECT_EQ(readFile("out.orv"), writeConfigFile(wholeRead));
        } else {
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, "orvallo-cli: " + row.failure);
            EXPECT_EQ(readFile("out.orv"), "(no file)");
        }
        // Takes the prepared answer away again. Otherwise the broken parameter report would last
        // into the slot rows, and their message would name it beside slot 3.
        tracker.setAnswer(row.request, {});
    }
}
