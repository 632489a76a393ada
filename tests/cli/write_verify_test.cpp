// orvallo-cli write and verify: what reaches the tracker, what verify finds, and files refused
// before anything is sent.
#include <filesystem>
#include <functional>
#include <thread>

#include <QDir>

#include "tests/cli/cli_fixture.h"

using namespace cli_test;
using namespace std::string_literals;
using namespace std::chrono_literals;

// Writes a file whose values are not in the form the tracker stores, then verifies the same file.
// The match shows that verify compares against what a write would send, not against the text of
// the file.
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
    // The question whether a tracker is there, the nine writes, and the nine requests that read
    // it back.
    std::vector<std::string> commands = tracker.commands();
    // 19 is 1 + 9 + 9. The question comes first and equals the last read request, so the writes
    // are at indexes 1 to 9 and the read back at 10 to 18. ASSERT stops here on a wrong count,
    // before the iterators below could run past the end.
    ASSERT_EQ(commands.size(), 19u);
    EXPECT_EQ(commands.front(), kReadCommands.back());
    EXPECT_EQ(std::vector(commands.begin() + 10, commands.end()), kReadCommands);
    // Cut down to the nine writes, so that the index is the slot's index for 0 to 7, and 8 is the
    // parameters.
    commands = std::vector(commands.begin() + 1, commands.begin() + 10);
    // The q stands where the SSID 1 of WIDE1 would: the Manchester flag turns 0x31 into 0x71. The
    // SSID of WIDE2 stays a plain 2.
    EXPECT_EQ(commands[2], "$QVCW2WIDE1 qWIDE2 2#4338\r\n");
    // The interval travels in units of three seconds' worth of the field's number, so 15 goes out
    // as 5, and TxDelay 300 as 300 - 256 = 44, which is 0x2c. The literal is split because the
    // letter a is a hex digit and would otherwise be taken into the \x2c escape.
    EXPECT_EQ(commands[8], "$QVPAW\x05\x2c" "a>/R/[/b\n");
    EXPECT_EQ(tracker.slot(2), (TrackerEmulator::Slot{withManchesterFlag(encodePath("WIDE1-1 WIDE2-2")), "4338  "}));

    const RunResult verified = run({"verify", "--port", port(), path("club.orv")});
    EXPECT_EQ(verified.status, 0);
    // 34 is three fields for each of the eight slots, the interval, TxDelay, and a table and a
    // symbol for each of four switch positions: 24 + 2 + 8.
    EXPECT_EQ(verified.out, "All 34 fields match.\n");
    EXPECT_THAT(verified.err, IsEmpty());
}

// Each row changes one side, the file or the tracker, in one field, and expects that field alone
// in the report. Rows that change the file also show the value a write would have sent, where it
// differs from the file's text.
TEST_F(CliTest, VerifyNamesEachFieldTheTrackerHoldsDifferently)
{
    using EditFile = std::function<void(TrackerConfig&)>;
    using EditTracker = std::function<void(TrackerEmulator&)>;
    const auto sameFile = [](TrackerConfig&) {};
    const TrackerConfig defaults = defaultTrackerConfig();
    // The path as the tracker stores it, without the Manchester flag. Setting slot index 3 to it
    // therefore changes the modulation and leaves the path equal.
    const auto slotArea = [&](int index) {
        return encodePath(defaults.slots[static_cast<std::size_t>(index)].path);
    };
    // Reports count slots from 1, so setSlot(1, ...) shows as slot 2. The tracker's interval byte
    // is a third of the number shown: 20 reads as 60 and 15 as 45. That makes 765, or 3 * 255, the
    // most a byte can hold, and 800 is cut to it. TxDelay keeps its low byte, so -1 becomes 255.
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
        // A new emulator for each row keeps the edits from adding up; with a shared one, the
        // second row would report two fields.
        TrackerEmulator fresh;  // holds what a write of the defaults leaves
        row.editTracker(fresh);
        TrackerConfig file = defaults;
        row.editFile(file);
        writeFile("club.orv", writeConfigFile(file));

        const RunResult result = run({"verify", "--port", portOf(fresh), path("club.orv")});
        // A difference gives status 1 with nothing on standard error: the report is the command's
        // result and belongs on standard output.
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
        // The read at the end of each row leaves nine commands in the record. They have to go, or
        // the next row's comparison with one read would fail.
        tracker.clearCommands();
        TrackerConfig config = defaultTrackerConfig();
        row.edit(config);
        writeFile("bad.orv", writeConfigFile(config));

        const RunResult result = run({row.command, "--port", port(), path("bad.orv")});
        EXPECT_EQ(result.status, 1);
        // The s suffix makes this a comparison of strings; without it two pointers would be
        // compared. Only write adds the line, as verify has nothing of its own to send.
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

    // A file that cannot be opened gets the one line only, without the note that nothing was sent.
    const RunResult missing = run({"write", "--port", port(), path("missing.orv")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "orvallo-cli: " + path("missing.orv").toStdString() + ": File not found.\n");
}

// Cuts the connection in the middle of a write from a second thread, because run() does not return
// until the command has ended.
TEST_F(CliTest, AWriteThatLosesTheLineSaysTheTrackerMayHoldPartOfIt)
{
    writeFile("club.orv", writeConfigFile(defaultTrackerConfig()));
    // Hung up once the question and two writes have arrived, while the write goes on.
    std::thread unplug([this] {
        // If the three commands do not arrive within five seconds the line is left up, and the
        // expectations below fail instead of the thread waiting for good.
        if (tracker.waitForCommands(3, 5000)) tracker.hangUp();
    });
    const RunResult result = run({"write", "--port", port(), path("club.orv")}, {}, {5ms, 200ms, 10s});
    // The join has to come before the function can return: destroying a thread that is still
    // joinable ends the whole test program.
    unplug.join();
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, EndsWith("\n  The tracker may hold part of the new configuration: write it again.\n"));
}

// The line has no acknowledgement: a write first asks whether a tracker is there and afterwards
// reads it back, so a unit that never got its configuration never passes.
TEST_F(CliTest, AWriteIntoSilenceSendsNothingButTheQuestion)
{
    writeFile("club.orv", writeConfigFile(defaultTrackerConfig()));
    // Both the plain write and the one with a backup have to give exactly this text, though they
    // send different commands first.
    const std::string silence = "orvallo-cli: No tracker answered on " + port().toStdString() +
                                ": nothing was written.\n  Nothing came back on " + port().toStdString() +
                                ": is the tracker switched on and connected there?\n";
    const Pacing quickAnswer{5ms, 5ms, 200ms, 200ms};
    // The emulator still records what it receives, so the commands can be checked while nothing
    // comes back.
    tracker.setAnswering(false);

    const RunResult asked = run({"write", "--port", port(), path("club.orv")}, {}, quickAnswer);
    EXPECT_EQ(asked.status, 1);
    EXPECT_EQ(asked.err, silence);
    EXPECT_EQ(tracker.commands(), std::vector<std::string>{kReadCommands.back()});

    tracker.clearCommands();
    const RunResult backedUp = run({"write", "--port", port(), "--backup", path("old.orv"), path("club.orv")}, {},
                                   quickAnswer);
    EXPECT_EQ(backedUp.status, 1);
    EXPECT_EQ(backedUp.err, silence);
    // With a backup the full read takes the place of the question, so nine requests go out, and
    // still not one write.
    EXPECT_EQ(tracker.commands(), kReadCommands);
    // The read failed, so there is nothing to back up, and no empty or partial file may be left
    // under that name.
    EXPECT_EQ(readFile("old.orv"), "(no file)");

    // Bytes without a report are told apart from silence, as a read tells them.
    tracker.clearCommands();
    tracker.send("$GPGGA,1*47\r\n");
    const RunResult noise = run({"write", "--port", port(), path("club.orv")}, {}, {5ms, 5ms, 200ms, 2s},
                                false, [this](CommandLine&) { tracker.send("$GPGGA,2*47\r\n"); });
    EXPECT_EQ(noise.status, 1);
    EXPECT_THAT(noise.err, HasSubstr("but not one report"));
    // Other traffic on the line does not count as an answer, so the write stops after the question
    // just as it does in silence.
    EXPECT_EQ(tracker.commands(), std::vector<std::string>{kReadCommands.back()});

    // --no-check sends the nine commands whether or not anything answers.
    tracker.clearCommands();
    const RunResult unchecked = run({"write", "--no-check", "--port", port(), path("club.orv")}, {}, quickAnswer);
    EXPECT_EQ(unchecked.status, 0) << unchecked.err;
    // Without a read back the command can end before the emulator has taken in everything, so wait
    // for the ninth command before counting. Exactly nine means that neither the question nor the
    // read back was sent.
    ASSERT_TRUE(tracker.waitForCommands(9, 5000));
    EXPECT_EQ(tracker.commands().size(), 9u);
    EXPECT_TRUE(tracker.commands().front().starts_with("$QVCW0"));
}

// The tracker answers but drops what is written, so it still holds the defaults. Of the nine
// writes only the two edited fields can show a difference, since the others send what is already
// there.
TEST_F(CliTest, AWriteTheTrackerDoesNotKeepFailsNamingEachField)
{
    TrackerConfig config = defaultTrackerConfig();
    config.slots[1].path = "APRS MYCALL-7";
    config.parameters.txDelay = "60";
    writeFile("club.orv", writeConfigFile(config));
    tracker.setKeepingWrites(false);

    const RunResult result = run({"write", "--port", port(), path("club.orv")});
    EXPECT_EQ(result.status, 1);
    // The list of fields goes to standard output and the failure to standard error. With --backup
    // - both go to standard error, because standard output then holds the backup.
    EXPECT_EQ(result.out,
              "slot 2 path: file \"APRS MYCALL-7\", tracker \"APRS-0 MYCALL-9\"\n"
              "TxDelay: file \"60\", tracker \"50\"\n"
              "2 of 34 fields differ.\n");
    EXPECT_EQ(result.err,
              "orvallo-cli: After the write the tracker holds 2 of 34 fields differently from the file.\n"
              "  The tracker may hold part of the new configuration: write it again.\n");
    // The same 19 commands as a write that succeeds: a failed check does not make the command try
    // again by itself.
    EXPECT_EQ(tracker.commands().size(), 19u);
}

TEST_F(CliTest, ABackupKeepsWhatTheTrackerHeldBeforeTheWrite)
{
    // Slot 5 gets values that are not the defaults, so the backup can be told apart from the file
    // written over it.
    tracker.setSlot(4, {encodePath("APRS OLDCAL-3"), "144390"});
    const RunResult before = run({"read", "--port", port()});
    ASSERT_EQ(before.status, 0);
    writeFile("club.orv", writeConfigFile(defaultTrackerConfig()));

    tracker.clearCommands();
    const RunResult result = run({"write", "-b", path("old.orv"), "--port", port(), path("club.orv")});
    EXPECT_EQ(result.status, 0) << result.err;
    // The backup has to equal, byte for byte, what read printed before the write.
    EXPECT_EQ(readFile("old.orv"), before.out);
    const std::vector<std::string> commands = tracker.commands();
    // 27 is three times nine. There is no separate question here, as the full read already shows
    // that a tracker answers.
    ASSERT_EQ(commands.size(), 27u);  // a full read, the write, the read back
    EXPECT_EQ(std::vector(commands.begin(), commands.begin() + 9), kReadCommands);
    EXPECT_EQ(tracker.slot(4).frequency, "144800");

    // A backup that could not be kept stops the write before anything is sent.
    tracker.clearCommands();
    // A folder is given as the backup's name, so it cannot be opened as a file. Not even the read
    // for the backup is sent.
    const RunResult refused = run({"write", "--backup", dir.path(), "--port", port(), path("club.orv")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "orvallo-cli: " + dir.path().toStdString() + ": File access denied.\n");
    EXPECT_TRUE(tracker.commands().empty());
}

// The backup is saved before the write; over the file being written, a failed write would leave
// the new configuration nowhere. However the two names are written, that is refused unsent.
TEST_F(CliTest, ABackupOverTheFileBeingWrittenIsRefusedBeforeAnythingIsSent)
{
    const std::string bytes = writeConfigFile(defaultTrackerConfig());
    writeFile("club.orv", bytes);
    // A hard link shares no text with the first name and does not point to it, so only comparing
    // the files themselves can find that they are one.
    std::filesystem::create_hard_link(path("club.orv").toStdString(), path("hard.orv").toStdString());
    // The current folder belongs to the whole process. It is kept here and put back at the end,
    // for the tests that run later in the same process.
    const QString folder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // The message repeats each name as it was given, not in a resolved form, so the rows serve as
    // both arguments and expected text.
    const struct {
        const char* what;
        QString backup, file;
    } rows[] = {
        {"one name", path("club.orv"), path("club.orv")},
        {"relative and absolute", "club.orv", path("club.orv")},
        {"through the folder", "./sub/../club.orv", "club.orv"},
        {"hard link", path("hard.orv"), "club.orv"},
#ifndef _WIN32
        {"symbolic link", path("soft.orv"), path("club.orv")},
#endif
    };
    // The folder has to exist for ./sub/../club.orv to resolve on POSIX systems, where each part
    // of a path is looked up.
    QDir(dir.path()).mkdir("sub");
    std::error_code noSymlinks;
    // The target is relative to the link's own folder. The error_code form does not throw where
    // links cannot be made, as for some users on Windows, where the row that needs the link is
    // left out.
    std::filesystem::create_symlink("club.orv", path("soft.orv").toStdString(), noSymlinks);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const RunResult result = run({"write", "--port", port(), "--backup", row.backup, row.file});
        // Status 2, as for wrong usage, not the 1 of a command that failed.
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, usageError("--backup " + row.backup.toStdString() + " is the file being written, " +
                                         row.file.toStdString() +
                                         ": the backup would replace it before the write. Name another file, or "
                                         "--backup - for standard output."));
        EXPECT_TRUE(tracker.commands().empty());
        EXPECT_EQ(readFile("club.orv"), bytes);
    }
    // The checks in the loop are EXPECT, which go on after a failure. An ASSERT there would return
    // early and leave the folder changed.
    ASSERT_TRUE(QDir::setCurrent(folder));
}

// --backup - puts the backup on standard output, alone: the fields a failed write left different
// are then listed on standard error.
TEST_F(CliTest, ABackupToStandardOutputIsTheReadAlone)
{
    tracker.setSlot(4, {encodePath("APRS OLDCAL-3"), "144390"});
    const RunResult before = run({"read", "--port", port()});
    ASSERT_EQ(before.status, 0);
    TrackerConfig config = defaultTrackerConfig();
    writeFile("club.orv", writeConfigFile(config));

    const RunResult kept = run({"write", "--backup", "-", "--port", port(), path("club.orv")});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, before.out);
    EXPECT_EQ(tracker.slot(4).frequency, "144800");

    config.parameters.txDelay = "60";
    writeFile("club.orv", writeConfigFile(config));
    tracker.setKeepingWrites(false);
    const RunResult lost = run({"write", "--backup", "-", "--port", port(), path("club.orv")});
    EXPECT_EQ(lost.status, 1);
    // The second write was not kept, so a read made afterwards prints the same as the backup taken
    // before it. Anything else on standard output, such as the list of fields, would break the
    // match.
    EXPECT_EQ(lost.out, run({"read", "--port", port()}).out);
    EXPECT_EQ(lost.err,
              "TxDelay: file \"60\", tracker \"50\"\n"
              "1 of 34 fields differs.\n"
              "orvallo-cli: After the write the tracker holds 1 of 34 fields differently from the file.\n"
              "  The tracker may hold part of the new configuration: write it again.\n");
}

// A file that is not a configuration at all is told as a whole, before any field.
TEST_F(CliTest, AFileThatIsNoConfigurationSaysWhatItIs)
{
    const std::string configLines = writeConfigFile(defaultTrackerConfig());
    // Gives the first count lines with their CR LF. Each turn moves end just past the next line
    // end. The count may not exceed 34: past the last line find gives npos, and npos + 2 wraps
    // round to 1.
    const auto firstLines = [&](int count) {
        std::size_t end = 0;
        for (int line = 0; line < count; ++line) end = configLines.find("\r\n", end) + 2;
        return configLines.substr(0, end);
    };
    const std::string question = " (is it an .orv file?)";
    const struct {
        const char* what;
        std::string bytes, message, hint;
    } rows[] = {
        {"empty", "", " has 0 lines; a configuration file has 34" + question, ""},
        {"twelve lines", firstLines(12), " has 12 lines; a configuration file has 34" + question, ""},
        {"one line", "APRS\r\n", " has 1 line; a configuration file has 34" + question, ""},
        {"a NUL byte", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, " holds a NUL byte; a configuration file is 34 lines of text" + question, ""},
        {"no line end", std::string(5000, 'x'), " has no line end in its first 4 KiB; a configuration file is 34 lines of text" + question, ""},
        {"one byte", "x", " has no line end; a configuration file is 34 lines of text" + question, ""},
        {"a Ctrl-Z in line 20", firstLines(19) + "APRS\x1A" + configLines.substr(firstLines(19).size()),
         " has a Ctrl-Z (byte 0x1A) in line 20, which ends the data there; a configuration file has 34 lines" + question, ""},
        {"a Ctrl-Z opening line 3", firstLines(2) + "\x1A\r\n", " has a Ctrl-Z (byte 0x1A) in line 3, which ends the data there; a configuration file has 34 lines" + question, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        writeFile("club.orv", row.bytes);
        const RunResult result = run({"write", "--port", port(), path("club.orv")});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "orvallo-cli: " + path("club.orv").toStdString() + row.message + "\n" + row.hint +
                                  "  Nothing was sent.\n");
    }

    // Lines that end in LF alone among CR LF ones run together when read: said with how many.
    std::string mixed = configLines;
    // Erasing the CR leaves its LF at the same position, so the next search goes on to the
    // following CR LF. After 20 turns the first 20 lines end in LF alone and the last 14 are as
    // they were.
    for (std::size_t line = 0, at = 0; line < 20; ++line) {
        at = mixed.find("\r\n", at);
        mixed.erase(at, 1);
    }
    writeFile("club.orv", mixed);
    const RunResult result = run({"write", "--port", port(), path("club.orv")});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr(" line "));
    EXPECT_THAT(result.err, EndsWith("\n  20 of its 34 lines end in LF alone, and .orv lines end in CR LF: convert it "
                                     "first, e.g. with unix2dos or sed -i 's/$/\\r/'.\n  Nothing was sent.\n"));
    // The record is not cleared anywhere in this test, so this covers the runs of the table as
    // well as the last one.
    EXPECT_TRUE(tracker.commands().empty());
}
