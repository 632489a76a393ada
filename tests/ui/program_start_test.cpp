// The real program, started as a file manager or a shell starts it: `orvallo FILE` opens FILE as
// Open does, a file it cannot open gives Open's box over the defaults, and a wrong command line
// gives the usage and no window. The program runs on Qt's offscreen platform with a line of its
// own in place of COM1 (tests/support/run_on_own_line.cpp); a probe plugin it loads reports what
// it shows (tests/ui/probe).
#include <optional>
#include <utility>
#include <vector>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/application_title.h"
#include "core/config_file.h"
#include "core/tracker_config.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/tracker_emulator.h"
#include "tests/ui/window_fixture.h"
#include "ui/program_arguments.h"
#include "tests/ui/window_snapshot.h"

namespace {

constexpr int kNoMounts = 125;  // run_on_own_line could not give the program its own line
constexpr int kDeadlineMs = 20000;

std::string jsonText(const QJsonValue& value)
{
    const QJsonDocument document = value.isObject() ? QJsonDocument(value.toObject()) : QJsonDocument(value.toArray());
    return document.toJson(QJsonDocument::Indented).toStdString();
}

// A configuration unlike the defaults in every field, with Latin-1 bytes above 0x7F.
TrackerConfig clubConfig()
{
    TrackerConfig config = defaultTrackerConfig();
    for (int n = 0; n < kSlotCount; ++n) {
        PathSlot& slot = config.slots[static_cast<std::size_t>(n)];
        slot.path = "APRS S5" + std::to_string(n) + "KL-" + std::to_string(n + 1) + " WIDE2-1";
        slot.frequency = "1448" + std::to_string(n) + "0";
        slot.modulation = n % 2 ? Modulation::Afsk1200 : Modulation::Manchester2400;
    }
    config.parameters = {"120", "40", {{{"/", ">"}, {"\\", "k"}, {"\xE8", "R"}, {"/", "["}}}};
    return config;
}

class ProgramStartTest : public WindowTest, public TemporaryFolder {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        defaults = windowFields(*form);
    }

    void TearDown() override
    {
        stop();
        WindowTest::TearDown();
    }

    void stop()
    {
        if (program.state() == QProcess::NotRunning) return;
        program.terminate();
        if (!program.waitForFinished(5000)) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    QString probeFile() const { return pathOf(".probe.json"); }

    // Starts the program with `arguments` in the test's folder; a `printed` argument follows them
    // as the bytes printf makes of it, through a shell (QProcess passes only text).
    void start(const QStringList& arguments, const char* printed = nullptr,
               const QProcessEnvironment& extra = QProcessEnvironment())
    {
        QFile::remove(probeFile());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        const QString pluginPaths = environment.value("QT_PLUGIN_PATH");
        environment.insert("QT_PLUGIN_PATH", QStringLiteral(ORVALLO_PROBE_PLUGIN_DIR) +
                                                 (pluginPaths.isEmpty() ? QString() : ":" + pluginPaths));
        environment.insert("QT_QPA_GENERIC_PLUGINS", "orvallowindowprobe");
        environment.insert("ORVALLO_WINDOW_PROBE_FILE", probeFile());
        environment.insert(extra);
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder.path());
        const QStringList command =
            QStringList{QString::fromStdString(tracker.portPath()), QStringLiteral(ORVALLO_PROGRAM)} + arguments;
        if (printed)
            program.start("/bin/sh", QStringList{"-c", QStringLiteral("exec \"$0\" \"$@\" \"$(printf '%1')\"").arg(printed),
                                                 QStringLiteral(ORVALLO_LAUNCHER)} +
                                         command);
        else
            program.start(QStringLiteral(ORVALLO_LAUNCHER), command);
        ASSERT_TRUE(program.waitForStarted(kDeadlineMs));
    }

    // The probe's last report, or nothing before its first.
    std::optional<QJsonObject> snapshot() const
    {
        QFile file(probeFile());
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        if (!document.isObject()) return std::nullopt;
        return document.object();
    }

    // Waits until the program shows its window and `done` holds for what it shows; gives the
    // last snapshot. A program that ends first fails the test, or skips it where it could not be
    // given its own line.
    QJsonObject waitForWindow(const std::function<bool(const QJsonObject&)>& done)
    {
        QJsonObject last;
        (void)QTest::qWaitFor(
            [&] {
                if (program.state() == QProcess::NotRunning) return true;
                const std::optional<QJsonObject> shown = snapshot();
                if (!shown || !shown->contains("fields")) return false;
                last = *shown;
                return done(last);
            },
            kDeadlineMs);
        if (program.state() == QProcess::NotRunning) {
            if (program.exitCode() == kNoMounts) skipReason = program.readAllStandardError().toStdString();
            else ADD_FAILURE() << "the program ended with " << program.exitCode() << ": "
                               << program.readAllStandardError().toStdString();
        }
        return last;
    }

    // What the window shows after `config` was put into its fields.
    QJsonObject fieldsShowing(const TrackerConfig& shown)
    {
        config().setConfig(shown);
        return windowFields(*form);
    }

    TrackerEmulator tracker;
    QProcess program;
    QJsonObject defaults;
    std::string skipReason;
};

TEST_F(ProgramStartTest, FileNamedAtStartOpensAsOpenDoes)
{
    const TrackerConfig club = clubConfig();
    const QJsonObject expected = fieldsShowing(club);
    const struct {
        const char* name;
        QString file;
        QStringList arguments;
    } rows[] = {
        {"absolute path, as a file manager gives it", "club.orv", {pathOf("club.orv")}},
        {"name in the working folder", "club.orv", {"club.orv"}},
        {"blanks and letters beyond ASCII", "Klub Škofja Loka.orv", {pathOf("Klub Škofja Loka.orv")}},
        {"name beginning with a dash, after --", "-club.orv", {"--", "-club.orv"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeBytes(pathOf(row.file), writeConfigFile(club));
        start(row.arguments);
        const QJsonObject shown = waitForWindow([&](const QJsonObject& s) { return s["fields"] == expected; });
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        EXPECT_EQ(jsonText(shown["fields"]), jsonText(expected));
        EXPECT_TRUE(shown["boxes"].toArray().isEmpty()) << jsonText(shown["boxes"]);
        stop();
    }
}

TEST_F(ProgramStartTest, FileThatCannotBeOpenedGivesOpensBoxOverTheDefaults)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pathOf("fifo.orv")).constData(), 0600), 0);
    // A name in Latin-1 on a UTF-8 system reaches Qt as a text no file is found by.
    const QByteArray latin1Name = QFile::encodeName(folder.path()) + "/caf\xE8.orv";
    const int latin1File = ::open(latin1Name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(latin1File, 0);
    ::close(latin1File);
    const struct {
        const char* name;
        QStringList arguments;
        const char* printed;
        QString error;
    } rows[] = {
        {"missing file", {"missing.orv"}, nullptr, "File not found."},
        {"folder", {"sub"}, nullptr, "File access denied."},
        {"FIFO without a writer", {"fifo.orv"}, nullptr, "File access denied."},  // must not block
        {"name not in UTF-8", {}, "caf\\350.orv", "The file name cannot be read in UTF-8, the system's character set."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        start(row.arguments, row.printed);
        const QJsonObject shown = waitForWindow([](const QJsonObject& s) { return !s["boxes"].toArray().isEmpty(); });
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        const QString title = QString::fromStdString(applicationTitle(ORVALLO_PROGRAM));
        const QJsonArray box{QJsonObject{{"title", title}, {"text", row.error}, {"critical", true}}};
        EXPECT_EQ(jsonText(shown["boxes"]), jsonText(box));
        EXPECT_EQ(jsonText(shown["fields"]), jsonText(defaults));
        stop();
    }
    ::unlink(latin1Name.constData());  // the folder's removal would look for it by its text
}

// A close whose purge fails shows its box over the window; once the box is dismissed the window
// goes and the program ends as after any close, with status 0.
TEST_F(ProgramStartTest, AFailingCloseEndsTheProgramWithStatusZeroAfterItsBox)
{
    // The window's port must be open to fail its purge: the line of the test's own goes in place
    // of COM1's device, which a build root without the machine's /dev does not have.
    if (::access("/dev/ttyS0", F_OK) != 0) GTEST_SKIP() << "no /dev/ttyS0 to put a line of the test's own in place of";
    QProcessEnvironment failingClose;
    failingClose.insert("ORVALLO_WINDOW_PROBE_FAILING_CLOSE", "1");
    start({}, nullptr, failingClose);
    (void)waitForWindow([](const QJsonObject&) { return true; });
    if (!skipReason.empty()) GTEST_SKIP() << skipReason;
    ASSERT_TRUE(program.waitForFinished(kDeadlineMs)) << "the program goes on after its window has gone";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const std::optional<QJsonObject> last = snapshot();
    ASSERT_TRUE(last);
    const QJsonArray closed{QJsonObject{{"text", "PurgeComm function failed (win error code: 25)"}, {"windowShown", true}}};
    EXPECT_EQ(jsonText((*last)["closedBoxes"]), jsonText(closed));
}

TEST_F(ProgramStartTest, WrongCommandLineGivesTheUsageAndNoWindow)
{
    const struct {
        const char* name;
        QStringList arguments;
        int exitCode;
        bool usageOnError;
    } rows[] = {
        {"two files", {"a.orv", "b.orv"}, 2, true},
        {"unknown option", {"--port"}, 2, true},
        {"standard input", {"-"}, 2, true},
        {"help", {"--help"}, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        start(row.arguments);
        ASSERT_TRUE(program.waitForFinished(kDeadlineMs));
        if (program.exitCode() == kNoMounts) GTEST_SKIP() << program.readAllStandardError().toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), row.exitCode);
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        // Qt may add its own notes on standard error; the usage goes to one stream only.
        const QString usage = QStringLiteral("Usage: orvallo [FILE]\n");
        EXPECT_EQ(err.contains(usage), row.usageOnError) << err.toStdString();
        EXPECT_EQ(out.contains(usage), !row.usageOnError) << out.toStdString();
        if (row.usageOnError) {
            EXPECT_EQ(out.toStdString(), "");
        }
        EXPECT_FALSE(QFile::exists(probeFile())) << "a window was shown";
    }
}

// Without any display (ssh, a console) the command line is still decided, with only the
// program's own lines and no look at the window system; a start says in one line what is missing.
// With a display but no XDG_RUNTIME_DIR, Qt would have its own lines to add, had it been started.
TEST(ProgramCommandLine, IsDecidedBeforeTheWindowSystemIsTouched)
{
    const QString usage = programUsage();
    const QString noDisplay = "orvallo: the window needs a graphical display and none is set (DISPLAY, "
                              "WAYLAND_DISPLAY); orvallo-cli reads, writes and checks the tracker from a shell.\n";
    const struct {
        const char* name;
        const char* platform;  // QT_QPA_PLATFORM, or none
        QStringList arguments;
        int exitCode;
        QString out, err;
    } rows[] = {
        {"help, no display", nullptr, {"--help"}, 0, usage, ""},
        {"help after a Qt option", nullptr, {"-platform", "offscreen", "-h"}, 0, usage, ""},
        {"two files, no display", nullptr, {"a.orv", "b.orv"}, 2, "", "orvallo: one configuration file at most, not 2\n" + usage},
        {"unknown option, no display", nullptr, {"--port"}, 2, "", "orvallo: unknown option '--port'\n" + usage},
        {"start, no display", nullptr, {}, 1, "", noDisplay},
        {"file, no display", nullptr, {"club.orv"}, 1, "", noDisplay},
        {"help, offscreen", "offscreen", {"--help"}, 0, usage, ""},
        {"standard input, offscreen", "offscreen", {"-"}, 2, "", "orvallo: unknown option '-'\n" + usage},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"}) environment.remove(name);
        if (row.platform) environment.insert("QT_QPA_PLATFORM", row.platform);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ORVALLO_PROGRAM), row.arguments);
        ASSERT_TRUE(program.waitForFinished(kDeadlineMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), row.exitCode);
        EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardOutput()).toStdString(), row.out.toStdString());
        EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardError()).toStdString(), row.err.toStdString());
    }
}

// A display that is set but cannot be reached (an ssh -X session gone stale, a desktop logged
// out) is told in one line naming it, with status 1, where Qt would abort with a core dump. No X
// server listens on display 987 here.
TEST(ProgramCommandLine, ADisplayThatCannotBeReachedIsToldInOneLine)
{
    const QString shell = "; orvallo-cli reads, writes and checks the tracker from a shell.\n";
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> environment;
        QStringList arguments;
        QString err;
    } rows[] = {
        {"X display", {{"DISPLAY", ":987"}}, {}, "(DISPLAY=:987)"},
        {"X display, file", {{"DISPLAY", ":987"}}, {"club.orv"}, "(DISPLAY=:987)"},
        {"X platform chosen", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":987"}}, {}, "(QT_QPA_PLATFORM=xcb, DISPLAY=:987)"},
        {"-platform", {{"DISPLAY", ":987"}}, {"-platform", "xcb"}, "(-platform xcb, DISPLAY=:987)"},
        {"Wayland display", {{"WAYLAND_DISPLAY", "orvallo-none"}}, {}, "(WAYLAND_DISPLAY=orvallo-none)"},
    };
    ASSERT_FALSE(QFile::exists("/tmp/.X11-unix/X987")) << "an X server listens on display 987";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"}) environment.remove(name);
        for (const auto& [name, value] : row.environment) environment.insert(name, value);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ORVALLO_PROGRAM), row.arguments);
        ASSERT_TRUE(program.waitForFinished(kDeadlineMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_EQ(program.readAllStandardOutput().toStdString(), "");
        EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardError()).toStdString(),
                  ("orvallo: the window cannot reach the graphical display " + row.err + shell).toStdString());
    }
}

}  // namespace
