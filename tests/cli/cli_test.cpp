// orvallo-cli against the fake tracker on a pseudo-terminal: the commands run in-process with
// short tick intervals; two tests start the real executable as a shell would.
#include <csignal>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "cli/command_line.h"
#include "cli/config_comparison.h"
#include "cli/link_help.h"
#include "cli/report_collector.h"
#include "cli/visible_bytes.h"
#include "core/config_file.h"
#include "core/path_codec.h"
#include "link/tcom_port.h"
#include "tests/support/tracker_emulator.h"

using namespace std::string_literals;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

using namespace std::chrono_literals;

// Ticks as fast as the line takes them. A read that gets every report ends at once, so the grace
// period only costs time when a report is missing.
constexpr Pacing kQuick{5ms, 5ms, 10s};
// For tests whose reports stay away on purpose: only the last value differs from kQuick, 200 ms
// instead of 10 s, so a row that must run out of time does so quickly.
constexpr Pacing kQuickGiveUp{5ms, 5ms, 200ms};

// Compared as a whole with the commands the tracker received, so order and number count too: slots
// 0 to 7 first, the parameter request last, and a repeated or additional command fails the
// comparison.
const std::vector<std::string> kReadCommands = {"$QVCR0\n", "$QVCR1\n", "$QVCR2\n", "$QVCR3\n", "$QVCR4\n",
                                                "$QVCR5\n", "$QVCR6\n", "$QVCR7\n", "$QVPAR\n"};

// The status starts at -1, which no command is expected to return. The two streams are kept apart
// because the tests also check that one of them stayed empty.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Marks an encoded path as Manchester 2400 by setting bit 0x40 in its seventh byte, the SSID of
// the first call. "WIDE1 1WIDE2 2" becomes "WIDE1 qWIDE2 2", since '1' is 0x31 and 0x71 is 'q'.
std::string flagged(std::string area)
{
    // The area must hold at least seven bytes, that is one whole address: six characters for the
    // call and one for the SSID.
    area[6] = static_cast<char>(area[6] | 0x40);
    return area;
}

// What a read shows of a path the tracker holds as `encodePath(path)`: "APRS" comes back "APRS-0".
std::string readBack(const std::string& path)
{
    // In a slot report a '#' stands between the path and the frequency; it is added here so that
    // decodePath gets the path as it would find it in a report.
    return decodePath(encodePath(path) + "#");
}

// GoogleTest builds a new fixture for each test, so tests share neither tracker nor folder. The
// rows of a table inside one test do share them, which is why those loops clear commands, remove
// files or restore the tracker first.
class CliTest : public ::testing::Test {
protected:
    // Runs one command line; `whileRunning` is called once the command's event loop runs.
    RunResult run(QStringList arguments, const std::string& input = {}, const Pacing& pacing = kQuick,
                  bool terminal = false, const std::function<void(CommandLine&)>& whileRunning = {})
    {
        // The three streams are declared before the command line that works on them, so they
        // outlive it and can be read after it has returned.
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        CommandLine commandLine({in, out, err, terminal}, pacing);
        // A zero timer fires only once an event loop runs. Both captured references end with this
        // call, so whileRunning belongs with commands that enter their loop before they return.
        if (whileRunning) QTimer::singleShot(0, [&] { whileRunning(commandLine); });
        // The list takes the place of argv, whose first entry is the program's name; without it
        // the command word would be taken for that name.
        arguments.prepend("orvallo-cli");
        const int status = commandLine.run(arguments);
        return {status, out.str(), err.str()};
    }

    // Static and given its emulator, so that tests with a second tracker can name that one's port
    // as well.
    static QString portOf(const TrackerEmulator& emulator) { return QString::fromStdString(emulator.portPath()); }
    QString port() const { return portOf(tracker); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Returns nothing because ASSERT_TRUE needs a void function; a failed open leaves this helper
    // but not the calling test. The file is opened without text mode, so "\r\n" goes out
    // unchanged, and a former file of that name is emptied first.
    void writeFile(const char* name, const std::string& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    std::string readFile(const char* name) const
    {
        QFile file(path(name));
        // A text of its own for a missing file lets a test tell "never created" from "created
        // empty".
        if (!file.open(QIODevice::ReadOnly)) return "(no file)";
        return file.readAll().toStdString();
    }

    TrackerEmulator tracker;
    QTemporaryDir dir;
};

std::string usageError(const std::string& message)
{
    return "orvallo-cli: " + message + "\nTry 'orvallo-cli --help' for more information.\n";
}

}  // namespace

// The expected file is built from the default configuration with the same changes the tracker got,
// then compared byte for byte with what each way of naming the output gives.
TEST_F(CliTest, ReadGivesTheBytesTheWindowSavesAfterAReadOfTheSameTracker)
{
    // Index 0 is flagged and index 5 is not, so the two must come back with different modulations.
    tracker.setSlot(0, {flagged(encodePath("WIDE2-15 RELAY-10")), "433775"});
    tracker.setSlot(5, {encodePath("A-11 BB-12 CCC-13 DDDD-14"), "144390"});
    // A TxDelay of 36 and a "$" symbol put "$" bytes inside the parameter report.
    tracker.setParameters({"210", 100, 36, "\\O/#/k/$"});
    TrackerConfig expected = defaultTrackerConfig();
    // Slots left alone come back with their SSID spelt out, so the expected paths are put through
    // the same encoding and decoding. This comes before slots 0 and 5 are set, whose paths have an
    // SSID on each call already.
    for (PathSlot& slot : expected.slots) slot.path = readBack(slot.path);
    expected.slots[0] = {"WIDE2-15 RELAY-10", "433775", Modulation::Manchester2400};
    expected.slots[5] = {"A-11 BB-12 CCC-13 DDDD-14", "144390", Modulation::Afsk1200};
    // The interval byte counts steps of 3 s, so the tracker's 100 reads as "300". The eight symbol
    // characters split into four pairs of table and symbol, the last one being "/" and "$".
    expected.parameters = {"300", "36", {{{"\\", "O"}, {"/", "#"}, {"/", "k"}, {"/", "$"}}}};
    const std::string saved = writeConfigFile(expected);
    // Checks the beginning against literal text, because the rest of the expectation comes from
    // writeConfigFile itself. A slot takes three lines, and FALSE is the flagged slot's
    // modulation.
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
        // The first row creates this file; left in place, it would make the later rows fail their
        // check that standard output alone was used.
        QFile::remove(path("tracker.orv"));
        tracker.clearCommands();
        QStringList arguments{"read", "--port", port()};
        // The table holds the bare file name and the loop puts the temporary folder in front of
        // it; "-" and the option words pass unchanged.
        for (const QString& word : row.output) arguments << (word == "tracker.orv" ? path("tracker.orv") : word);

        const RunResult result = run(arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_THAT(result.err, IsEmpty());
        EXPECT_EQ(row.toFile ? readFile("tracker.orv") : result.out, saved);
        // The place not chosen must stay untouched: nothing on standard output when a file is
        // written, and no file when the bytes go to standard output.
        EXPECT_EQ(row.toFile ? result.out : readFile("tracker.orv"), row.toFile ? "" : "(no file)");
        EXPECT_EQ(tracker.commands(), kReadCommands);
    }
}

// Most values set here are changed on their way to the tracker. The test looks at the bytes sent
// and at what the tracker keeps, then expects verify to accept the unchanged file.
TEST_F(CliTest, WriteSendsTheFileAndVerifyThenFindsEveryFieldMatching)
{
    TrackerConfig config = defaultTrackerConfig();
    // Index 2 is the slot whose command and stored contents are both checked below.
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
    // Eight slots and one parameter command; the test stops here on another count, because the
    // indexes below rely on it.
    ASSERT_EQ(commands.size(), 9u);
    // The 'q' is the SSID '1' with the modulation flag set. The frequency goes out with its four
    // characters, and the tracker itself fills it up to six.
    EXPECT_EQ(commands[2], "$QVCW2WIDE1 qWIDE2 2#4338\r\n");
    // Interval "10" is raised to 15 s, which is 5 steps of 3 s, and 300 - 256 = 44 is 0x2c. The
    // literal is split because the 'a' after \x2c would otherwise be read as another hexadecimal
    // digit.
    EXPECT_EQ(commands[8], "$QVPAW\x05\x2c" "a>/R/[/b\n");
    EXPECT_EQ(tracker.slot(2), (TrackerEmulator::Slot{flagged(encodePath("WIDE1-1 WIDE2-2")), "4338  "}));

    const RunResult verified = run({"verify", "--port", port(), path("club.orv")});
    EXPECT_EQ(verified.status, 0);
    // Eight slots with path, modulation and frequency make 24 fields, interval and TxDelay 2 more,
    // and four switch positions with table and symbol another 8. The file still says "10", "300"
    // and "ab", so verify must compare what a write would send, not the text.
    EXPECT_EQ(verified.out, "All 34 fields match.\n");
    EXPECT_THAT(verified.err, IsEmpty());
}

// Each row makes exactly one field differ, on the file's side or the tracker's, and expects one
// line about it and the closing count.
TEST_F(CliTest, VerifyNamesEachFieldTheTrackerHoldsDifferently)
{
    using EditFile = std::function<void(TrackerConfig&)>;
    using EditTracker = std::function<void(TrackerEmulator&)>;
    const auto sameFile = [](TrackerConfig&) {};
    const TrackerConfig defaults = defaultTrackerConfig();
    // Encodes a default path without the modulation flag. For slot 4 that alone is the difference;
    // slot 1 is not flagged by default, so there only the frequency differs.
    const auto slotArea = [&](int index) {
        return encodePath(defaults.slots[static_cast<std::size_t>(index)].path);
    };
    // Reports count slots from 1, so index 1 is "slot 2", and write a switch position as its index
    // in binary. An interval byte of 20 is 60 s; "800" is held to 765, which is 255 steps of 3 s;
    // "-1" has the low byte 255. In these rows "sent as" appears where a write would change the
    // file's value.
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
        // Made anew for each row, so one row's change cannot show up as a second difference in the
        // next.
        TrackerEmulator fresh;  // holds what a write of the defaults leaves
        row.editTracker(fresh);
        TrackerConfig file = defaults;
        row.editFile(file);
        writeFile("club.orv", writeConfigFile(file));

        const RunResult result = run({"verify", "--port", portOf(fresh), path("club.orv")});
        // A difference is a result and not an error: the status is 1, but the report goes to
        // standard output and standard error stays empty.
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, row.report + "1 of 34 fields differs.\n");
        EXPECT_THAT(result.err, IsEmpty());
    }
}

// Calls the comparison directly with reports built by hand, without a port or an emulator. Every
// row spells a value differently from what the tracker holds and must still give no difference.
TEST(CompareWithTracker, MatchesWhatAWriteOfTheFileWouldLeave)
{
    // Reports as the tracker sends them for the defaults, without their final line feed.
    const TrackerConfig defaults = defaultTrackerConfig();
    // For index 0 and the default frequency this gives "$QVCR0", the encoded path, "#144800" and a
    // carriage return. The s suffix makes the first + join strings; on a plain literal it would
    // move a pointer.
    const auto slotReport = [&](int index, std::string area, const std::string& frequency) {
        return "$QVCR"s + static_cast<char>('0' + index) + area + '#' + frequency + '\r';
    };
    // Builds a full set of reports for the defaults and applies the row's edit last, so an edit
    // replaces only what it names.
    const auto trackerHolding = [&](const std::function<void(TrackerReports&)>& edit) {
        TrackerReports reports;
        for (int i = 0; i < kSlotCount; ++i) {
            const PathSlot& slot = defaults.slots[static_cast<std::size_t>(i)];
            std::string area = encodePath(slot.path);
            // Without the flag, a slot that is Manchester 2400 by default would differ in
            // modulation in every row.
            if (slot.modulation == Modulation::Manchester2400) area = flagged(area);
            reports.slots[static_cast<std::size_t>(i)] = slotReport(i, area, slot.frequency);
        }
        // The bytes 0x0f and 0x32 are 15 steps of 3 s, so 45 s, and a TxDelay of 50, as in the
        // defaults.
        reports.parameters = "$QVPAR107\x0f\x32/>/R/[/b\r";
        edit(reports);
        return reports;
    };

    // An empty edit of the tracker means that the file's value must come down to the default. "47"
    // divided by 3 gives 15 whole steps, the byte already there; "$32" is hexadecimal for 50; of
    // "RX" only the R counts.
    const struct {
        const char* what;
        std::function<void(TrackerConfig&)> editFile;
        std::function<void(TrackerReports&)> editTracker;
    } rows[] = {
        {"the same path spelt with -0", [](TrackerConfig& c) { c.slots[1].path = "APRS-0 MYCALL-9"; },
         [](TrackerReports&) {}},
        {"a frequency with trailing blanks either side", [](TrackerConfig& c) { c.slots[0].frequency = "14480"; },
         [&](TrackerReports& r) { r.slots[0] = slotReport(0, encodePath(defaults.slots[0].path), "14480 "); }},
        {"a frequency beyond six characters", [](TrackerConfig& c) { c.slots[0].frequency = "144800 and more"; },
         [](TrackerReports&) {}},
        {"an interval between steps of 3 s", [](TrackerConfig& c) { c.parameters.beaconInterval = "47"; },
         [](TrackerReports&) {}},
        {"an interval below the bound", [](TrackerConfig& c) { c.parameters.beaconInterval = "3"; },
         [](TrackerReports& r) { r.parameters = "$QVPAR107\x05\x32/>/R/[/b\r"; }},  // 15 s
        {"a TxDelay beyond one byte", [](TrackerConfig& c) { c.parameters.txDelay = "306"; },  // 306 - 256 = 50
         [](TrackerReports&) {}},
        {"a hexadecimal TxDelay", [](TrackerConfig& c) { c.parameters.txDelay = "$32"; }, [](TrackerReports&) {}},
        {"symbols of several characters", [](TrackerConfig& c) { c.parameters.symbols[1].symbolChar = "RX"; },
         [](TrackerReports&) {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TrackerConfig file = defaults;
        row.editFile(file);
        EXPECT_THAT(compareWithTracker(file, trackerHolding(row.editTracker)), IsEmpty());
    }
}

// Covers a tracker that says nothing and one that sends some unusable reports. The message must
// name exactly the missing ones, counting slots from 1.
TEST_F(CliTest, AReadThatMissesReportsFailsNamingThem)
{
    // This advice is expected only when no report came at all; a tracker that answered in part is
    // plainly connected, so the other rows do without it.
    const std::string silence = "  Nothing came back on " + tracker.portPath() +
                                ": is the tracker switched on and connected there?\n";
    // A slot report without address fields is too short to be one; an interval byte of 10 is a
    // line feed that cuts the parameter report short.
    const TrackerEmulator::Slot damaged{"", ""};
    const TrackerEmulator::Parameters cutShort{"107", 10, 50, "/>/R/[/b"};
    const struct {
        const char* command;
        std::function<void()> arrange;
        std::string message;
    } rows[] = {
        {"read", [&] { tracker.setAnswering(false); },
         "No report came from the tracker for slots 1, 2, 3, 4, 5, 6, 7, 8 and the parameter report.\n" + silence},
        {"verify", [&] { tracker.setAnswering(false); },
         "No report came from the tracker for slots 1, 2, 3, 4, 5, 6, 7, 8 and the parameter report.\n" + silence},
        {"read", [&] { tracker.setSlot(2, damaged); }, "No report came from the tracker for slot 3.\n"},
        {"read",
         [&] {
             tracker.setSlot(1, damaged);
             tracker.setSlot(6, damaged);
             tracker.setParameters(cutShort);
         },
         "No report came from the tracker for slots 2, 7 and the parameter report.\n"},
        {"verify", [&] { tracker.setParameters(cutShort); }, "No report came from the tracker for the parameter report.\n"},
    };
    // The verify rows need a file that can be read and sent, or they would fail on the file before
    // asking the tracker for anything.
    writeFile("club.orv", writeConfigFile(defaultTrackerConfig()));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command + ": "s + row.message);
        // The rows share one tracker, so answering, slots and parameters are restored before the
        // row's own damage is done. The paths are restored without the modulation flag, which does
        // not matter here: the runs end at the missing report, before any comparison.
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
        // Each row has a report that never comes and so waits out the whole grace period, hence
        // the short one.
        const RunResult result = run(arguments, {}, kQuickGiveUp);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "orvallo-cli: " + row.message);
        EXPECT_THAT(result.out, IsEmpty());
        EXPECT_EQ(readFile("out.orv"), "(no file)");  // a failed read leaves nothing behind
    }
}

// Status 2 stands for a command line that makes no sense, apart from status 1 for a command that
// was understood but failed. The ports named in the table need not exist.
TEST_F(CliTest, WrongUsageExitsTwoAndSaysWhy)
{
    const struct {
        QStringList arguments;
        std::string message;
    } rows[] = {
        {{}, "No command given: ports, read, write, verify or monitor."},
        {{"frobnicate"}, "Unknown command 'frobnicate'."},
        {{"read", "--port", "ttyS9", "--bogus"}, "Unknown option 'bogus'."},
        {{"read", "--port"}, "Missing value after '--port'."},
        {{"read"}, "read needs the tracker's port: --port PORT."},
        {{"read", "-p", "ttyS8", "-p", "ttyS9"}, "Option --port given more than once."},
        {{"write", "--port", "ttyS9"}, "write needs a configuration file, or - for standard input."},
        {{"verify", "-p", "ttyS9", "a.orv", "b.orv"}, "Unexpected argument 'b.orv'."},
        {{"write", "-p", "ttyS9", "-o", "x.orv", "a.orv"}, "Option --output does not go with write."},
        {{"ports", "--port", "ttyS9"}, "Option --port does not go with ports."},
        {{"read", "-p", "ttyS9", "--count", "2"}, "Option --count does not go with read."},
        {{"monitor", "-p", "ttyS9", "-n", "0"}, "--count needs a whole number of reports from 1 up, not '0'."},
        {{"monitor", "-p", "ttyS9", "-n", "x"}, "--count needs a whole number of reports from 1 up, not 'x'."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        const RunResult result = run(row.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, usageError(row.message));
        EXPECT_THAT(result.out, IsEmpty());
    }

    // Help is given although read lacks its port. As it was asked for, it goes to standard output
    // with status 0, unlike the hint that ends a usage error.
    const RunResult help = run({"read", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, StartsWith("Usage: orvallo-cli COMMAND [OPTIONS]\n"));
    EXPECT_THAT(help.err, IsEmpty());
    const RunResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.out, StartsWith("orvallo-cli "));
}

TEST_F(CliTest, APortThatWillNotOpenGivesTheWindowsMessageAndAdvice)
{
    const RunResult missing = run({"read", "--port", "/dev/orvallo-no-such-device"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              "orvallo-cli: Unable to open com port (win error code: 2)\n"
              "  No device /dev/orvallo-no-such-device: plug the adapter in, or see 'orvallo-cli ports' for the ports there are.\n");

    TComPort holder;  // another program with the tracker's port open
    holder.choosePort(tracker.portPath());
    // Without the port really being held, the read below would test nothing, so the test stops
    // here.
    ASSERT_TRUE(holder.Connected());
    const RunResult held = run({"read", "--port", port()});
    EXPECT_EQ(held.status, 1);
    // The number is left out of the check because several codes can stand for a held port, as the
    // table of the next test shows.
    EXPECT_THAT(held.err, StartsWith("orvallo-cli: Unable to open com port (win error code: "));
    EXPECT_THAT(held.err, EndsWith(")\n  " + tracker.portPath() +
                                   " is held by another program (a terminal program, ModemManager, orvallo): close it and try again.\n"));
}

// The advice depends on the error code and on whether the device is there. Code 2 shows why both
// are needed: without a device the adapter is missing, with one the port is held. Codes without a
// certain cause give an empty text.
TEST(LinkErrorHelp, AdvisesWhereTheCauseIsKnown)
{
    const std::string held = "/dev/ttyUSB0 is held by another program (a terminal program, ModemManager, orvallo): close it and try again.";
    const struct {
        int errorCode;
        bool deviceExists;
        std::string advice;
    } rows[] = {
        {13, true, "No permission for /dev/ttyUSB0: join the dialout group (sudo adduser $USER dialout), then log out and in again."},
        {16, true, held},
        {17, true, held},
        {2, false, "No device /dev/ttyUSB0: plug the adapter in, or see 'orvallo-cli ports' for the ports there are."},
        {2, true, held},  // what a lock held elsewhere leaves behind
        {5, true, ""},     // an I/O error says nothing certain about its cause
        {110, true, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.errorCode);
        EXPECT_EQ(linkErrorHelp(row.errorCode, "/dev/ttyUSB0", row.deviceExists), row.advice);
    }
}

// Each file has one value that cannot be converted or encoded. The tracker's command list then
// shows that the refusal came before the first command, even for the last slot or the parameters.
TEST_F(CliTest, AFileTheTrackerCannotTakeIsRefusedBeforeAnythingIsSent)
{
    const struct {
        const char* command;
        std::function<void(TrackerConfig&)> edit;
        std::string message;
    } rows[] = {
        {"write", [](TrackerConfig& c) { c.parameters.beaconInterval = "abc"; }, "'abc' is not a valid integer value."},
        {"write", [](TrackerConfig& c) { c.slots[2].path = "APRS MYCALL-X"; }, "'X' is not a valid integer value."},
        {"write", [](TrackerConfig& c) { c.slots[7].path = "APRS MYCALL-16"; },
         "Path token 'MYCALL-16' is not valid: the SSID must be 0 to 15 and the call at most 6 characters, without '#'"},
        {"write", [](TrackerConfig& c) { c.parameters.txDelay = ""; }, "'' is not a valid integer value."},
        {"verify", [](TrackerConfig& c) { c.parameters.symbols[2].symbolChar = ""; },
         "Symbol text for switch position 10 (symbol) is empty."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        // Drops the commands of the previous row's closing read, so that the list below holds this
        // row's alone.
        tracker.clearCommands();
        TrackerConfig config = defaultTrackerConfig();
        row.edit(config);
        // The bad values reach the file as they are: writeConfigFile does not check them, so the
        // refusal comes from the command under test.
        writeFile("bad.orv", writeConfigFile(config));

        const RunResult result = run({row.command, "--port", port(), path("bad.orv")});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "orvallo-cli: " + row.message + "\n");
        // Commands reach the tracker in order, so a read now shows whether anything went before it.
        ASSERT_EQ(run({"read", "--port", port()}).status, 0);
        // Had any part of the configuration been sent, its command would stand in front of the
        // nine read commands.
        EXPECT_EQ(tracker.commands(), kReadCommands);
    }

    const RunResult missing = run({"write", "--port", port(), path("missing.orv")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "orvallo-cli: File not found.\n");
}

// The output of one read is the input of the write and of the verify, as in a shell pipe. The
// second tracker starts with the defaults, so equal output at the end means the changed slot and
// parameters were carried over.
TEST_F(CliTest, ReadPipedIntoWriteCopiesOneTrackerToAnother)
{
    tracker.setSlot(4, {flagged(encodePath("WIDE1-1")), "432500"});
    tracker.setParameters({"107", 100, 30, "\\O/#/k/x"});
    TrackerEmulator blank;
    const RunResult original = run({"read", "--port", port()});
    ASSERT_EQ(original.status, 0) << original.err;

    const RunResult copied = run({"write", "--port", portOf(blank), "-"}, original.out);
    ASSERT_EQ(copied.status, 0) << copied.err;
    const RunResult copy = run({"read", "--port", portOf(blank), "-o", "-"});
    // The first read used the default output and this one names "-", so the two must also agree
    // byte for byte.
    EXPECT_EQ(copy.out, original.out);
    EXPECT_EQ(run({"verify", "--port", portOf(blank), "-"}, original.out).status, 0);
}

TEST_F(CliTest, MonitorPrintsEachReportWithControlBytesVisible)
{
    // Sent from inside the running event loop, because bytes that arrive before the port is open
    // are lost.
    const auto sendReports = [this](CommandLine&) {
        // The s suffix keeps the zero byte after "noise"; a plain literal would end there and lose
        // the report behind it. The noise itself must not be printed, and the fourth report lies
        // beyond the count of 3.
        tracker.send("$QVCR0APRS  0MYCALL9#144800\r\n"s + "noise\0$QVPAR107\x0f\x32/>/R/[/b\r\n"s +
                     "$QVCR5\x01\xff\\#12\t\r\n" + "$QVCR6 not counted\r\n");
    };
    const RunResult result = run({"monitor", "--port", port(), "--count", "3"}, {}, kQuick, false, sendReports);
    EXPECT_EQ(result.status, 0);
    // Each report takes one line: its carriage return is shown as an escape and its line feed ends
    // the line. The TxDelay byte 0x32 is printable and appears as "2", right behind the escaped
    // 0x0f.
    EXPECT_EQ(result.out,
              "$QVCR0APRS  0MYCALL9#144800\\r\n"
              "$QVPAR107\\x0f2/>/R/[/b\\r\n"
              "$QVCR5\\x01\\xff\\\\#12\\t\\r\n");
    EXPECT_THAT(result.err, IsEmpty());
}

// Bytes from the blank to '~' (0x7e) stay as they are, except the backslash, which is doubled.
// Carriage return, line feed and tab get their short forms, and the others two hexadecimal digits.
TEST(VisibleBytes, ShowsControlAndHighBytesAsEscapes)
{
    const struct {
        std::string bytes, shown;
    } rows[] = {
        {"$QVCR0 A-z~", "$QVCR0 A-z~"},
        {"\r\n\t", "\\r\\n\\t"},
        {"\0"s, "\\x00"},
        {"\x1b[2J", "\\x1b[2J"},  // a terminal escape is not obeyed
        {"a\\b", "a\\\\b"},         // so "\x41" in a report reads back unambiguously
        {"\x7f\x80\xe9\xff", "\\x7f\\x80\\xe9\\xff"},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shown);
        EXPECT_EQ(visibleBytes(row.bytes), row.shown);
    }
}

// Stopping a monitor is its normal end, so it gives status 0. A read or write is left unfinished
// and fails, and the write also warns that the tracker may hold a mixture.
TEST_F(CliTest, InterruptionEndsAMonitorCleanlyAndFailsATransfer)
{
    writeFile("club.orv", writeConfigFile(defaultTrackerConfig()));
    const struct {
        QStringList arguments;
        int status;
        std::string err;
    } rows[] = {
        {{"monitor", "--port", port()}, 0, ""},
        {{"read", "--port", port()}, 1, "orvallo-cli: Interrupted.\n"},
        {{"write", "--port", port(), path("club.orv")}, 1,
         "orvallo-cli: Interrupted.\n  The tracker may hold part of the new configuration: write it again.\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.first().toStdString());
        // With an hour for each interval no transfer can finish by itself, so the interruption
        // always finds the command still at work.
        const RunResult result = run(row.arguments, {}, {1h, 1h, 1h}, false, [](CommandLine& c) { c.interrupt(); });
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.err, row.err);
    }
}

TEST_F(CliTest, ProgressIsDrawnOnATerminalOnly)
{
    writeFile("club.orv", writeConfigFile(defaultTrackerConfig()));
    // A null label marks the rows that are not on a terminal, where standard error must stay empty
    // so that a pipe or log gets no progress bars.
    const struct {
        QStringList arguments;
        bool terminal;
        const char* label;
    } rows[] = {
        {{"read", "--port", port()}, true, "reading"},
        {{"write", "--port", port(), path("club.orv")}, true, "writing"},
        {{"read", "--port", port()}, false, nullptr},
        {{"write", "--port", port(), path("club.orv")}, false, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.first().toStdString() + (row.terminal ? " on a terminal" : " into a pipe"));
        const RunResult result = run(row.arguments, {}, kQuick, row.terminal);
        ASSERT_EQ(result.status, 0);
        if (!row.label) {
            EXPECT_THAT(result.err, IsEmpty());
            continue;
        }
        const std::string label = row.label;
        // The bar has nine places, one for each command of a transfer: eight slots and the
        // parameters.
        EXPECT_THAT(result.err, StartsWith("\r" + label + " [#        ] 1/9"));
        EXPECT_THAT(result.err, HasSubstr("\r" + label + " [#########] 9/9"));
        // Wiped at the end, so a following message starts at the left margin.
        EXPECT_THAT(result.err, EndsWith("\r" + std::string(label.size() + 16, ' ') + "\r"));
    }
}

TEST(Executable, RunsWithoutADisplayAndExitsTwoOnABadOption)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these variables a program that needed a display could not start, even when the tests
    // themselves run on a desktop.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    process.setProcessEnvironment(environment);
    process.start(ORVALLO_CLI_EXECUTABLE, {"read", "--no-such-option"});
    ASSERT_TRUE(process.waitForFinished(30000));
    // Checked before the exit code, which means something only when the process ended by itself
    // and did not crash.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_EQ(process.readAllStandardError().toStdString(), usageError("Unknown option 'no-such-option'."));
    EXPECT_THAT(process.readAllStandardOutput().toStdString(), IsEmpty());
}

TEST(Executable, CtrlCEndsAMonitorWithStatusZero)
{
    TrackerEmulator tracker;
    QProcess process;
    process.start(ORVALLO_CLI_EXECUTABLE, {"monitor", "--port", QString::fromStdString(tracker.portPath())});
    ASSERT_TRUE(process.waitForStarted(30000));
    // Bytes sent before the program has opened the port are dropped by the open, so send until
    // one report comes out.
    QByteArray shown;
    // QTest::qWaitFor repeats the lambda until it returns true or 30 s have passed, so a report is
    // sent again on each round.
    const bool arrived = QTest::qWaitFor(
        [&] {
            tracker.send("$QVPAR107\x0f\x32/>/R/[/b\r\n");
            // Collected over the rounds, because one line of output may arrive in several pieces.
            shown += process.readAllStandardOutput();
            return shown.contains("$QVPAR107\\x0f2/>/R/[/b\\r\n");
        },
        30000);
    // A printed report proves that the monitor is running. An interrupt sent during start-up could
    // end the process before it was ready to handle one.
    ASSERT_TRUE(arrived);

    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(30000));
    // A process that SIGINT ends by its default action counts as crashed in QProcess, so a normal
    // exit shows that the program handled the signal itself.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}
