// orvallo-cli's command line, and the real executable started as a shell starts it.
#include <csignal>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "tests/cli/cli_fixture.h"

using namespace cli_test;
using namespace std::string_literals;
using namespace std::chrono_literals;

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

    const RunResult help = run({"read", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, StartsWith("Usage: orvallo-cli COMMAND [OPTIONS]\n"));
    EXPECT_THAT(help.err, IsEmpty());
    const RunResult version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.out, StartsWith("orvallo-cli "));
}

// The real executable, as a shell starts it; on Windows scripts/test-windows runs orvallo-cli.exe.
// Scripts, cron jobs and minimal systems run it in the C locale, or with a language that is not
// installed; Qt says nothing of its own there either, and a byte outside ASCII comes out as it
// does in a UTF-8 locale.
#ifndef _WIN32
TEST(Executable, RunsWithoutADisplayAndExitsTwoOnABadOptionInAnyLocale)
{
    const char* const localeNames[] = {"LC_ALL", "LC_CTYPE", "LANG", "LANGUAGE"};
    auto runIn = [&](const std::vector<std::pair<const char*, const char*>>& locale, const QStringList& arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
        for (const char* name : localeNames) environment.remove(name);
        for (const auto& [name, value] : locale) environment.insert(name, value);
        process.setProcessEnvironment(environment);
        process.start(ORVALLO_CLI_EXECUTABLE, arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_THAT(process.readAllStandardOutput().toStdString(), IsEmpty());
        return process.readAllStandardError().toStdString();
    };
    const QStringList latin1Option = {"read", QString::fromLatin1("--f\xf6\xf6")};
    const std::string latin1Message = runIn({{"LC_ALL", "C.UTF-8"}}, latin1Option);

    const std::vector<std::pair<const char*, const char*>> locales[] = {
        {},
        {{"LC_ALL", "C"}},
        {{"LANG", "C"}},
        {{"LC_ALL", "POSIX"}, {"LANG", "C.UTF-8"}},
        {{"LANG", "xx_NOWHERE.UTF-8"}},
        {{"LANG", "C.UTF-8"}, {"LC_CTYPE", "C"}},
    };
    for (const auto& locale : locales) {
        std::string shown;
        for (const auto& [name, value] : locale) shown += std::string(name) + "=" + value + " ";
        SCOPED_TRACE(shown.empty() ? "no locale set" : shown);
        EXPECT_EQ(runIn(locale, {"read", "--no-such-option"}), usageError("Unknown option 'no-such-option'."));
        EXPECT_EQ(runIn(locale, latin1Option), latin1Message);
    }
}

// Each command as a shell starts it, failing fast on a port that is not there: every line of
// standard error is the program's own (Qt 6.8 warns on its own when asked for the values of an
// option that takes none).
TEST(Executable, EveryCommandWritesOnlyItsOwnLinesOnStandardError)
{
    const QTemporaryDir dir;
    const QString file = dir.filePath("club.orv");
    writeBytes(file, writeConfigFile(defaultTrackerConfig()));
    const QString port = dir.filePath("ttyNOWHERE");
    const QStringList commands[] = {
        {"ports"},
        {"read", "--port", port},
        {"read", "--port", port, "-o", dir.filePath("out.orv")},
        {"write", "--port", port, file},
        {"write", "--port", port, "--no-check", file},
        {"write", "--port", port, "--backup", dir.filePath("old.orv"), file},
        {"verify", "--port", port, file},
        {"monitor", "--port", port, "-n", "1"},
        {"write", "--port", port, "--no-check", "--no-check", file},
    };
    for (const QStringList& arguments : commands) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        QProcess process;
        process.start(ORVALLO_CLI_EXECUTABLE, arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        const QStringList lines = QString::fromLocal8Bit(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        if (arguments.first() != "ports") {
            EXPECT_THAT(lines, ::testing::Not(IsEmpty()));
        }
        for (const QString& line : lines) {
            SCOPED_TRACE(line.toStdString());
            EXPECT_TRUE(line.startsWith("orvallo-cli: ") || line.startsWith("  ") || line.startsWith("Try 'orvallo-cli --help'"));
        }
    }
}

// A name in bytes that are no UTF-8 (a Latin-1 0xE8 on a UTF-8 system) reaches the program as a
// text no file is found by; said as what it is, for each file a command names, in each form an
// option takes its name. A shell passes the bytes, as QProcess could not.
TEST(Executable, AFileNameNotInTheSystemsCharacterSetIsToldSo)
{
    const QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/caf\xE8.orv";
    const std::string bytes = writeConfigFile(defaultTrackerConfig());
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::write(descriptor, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(descriptor);
    const std::string shown = QFile::decodeName(name).toStdString();  // U+FFFD for the byte
    const QString port = dir.filePath("ttyNOWHERE");
    const QStringList rows[] = {
        {"write", "--port", port, "NAME"},  // NAME stands for the name's bytes
        {"verify", "--port", port, "NAME"},
        {"write", "--port", port, "--", "NAME"},
        {"read", "--port", port, "-o", "NAME"},
        {"read", "--port", port, "--output", "NAME"},
        {"read", "--port", port, "--output=NAME"},
        {"read", "--port", port, "-oNAME"},
        {"write", "--port", port, "--backup", "NAME", "-"},
        {"write", "--port", port, "-b", "NAME", "-"},
        {"write", "--port", port, "--backup=NAME", "-"},
        {"write", "--port", port, "-bNAME", "-"},
        {"write", "--port", port, "-bNAME", dir.filePath("club.orv")},  // a readable file beside it
        {"monitor", "--port", "NAME"},  // the port is a device's file
        {"monitor", "--port=NAME"},
        {"monitor", "-pNAME"},
    };
    for (const QStringList& row : rows) {
        SCOPED_TRACE(row.join(' ').toStdString());
        QString command = "exec \"$0\"";
        for (QString argument : row)
            command += " '" + argument.replace("NAME", "'\"$1/$(printf 'caf\\350.orv')\"'") + "'";
        QProcess process;
        process.setStandardInputFile(QProcess::nullDevice());
        process.start("/bin/sh", {"-c", command, ORVALLO_CLI_EXECUTABLE, dir.path()});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(process.readAllStandardError().toStdString(),
                  "orvallo-cli: " + shown + ": The file name cannot be read in UTF-8, the system's character set.\n");
    }
    ::unlink(name.constData());  // QTemporaryDir would look for it by its text
}

// `write -` reads the file before anything is sent, but a backup over the file that standard
// input comes from would replace it all the same.
TEST(Executable, ABackupOverTheFileStandardInputReadsIsRefused)
{
    const QTemporaryDir dir;
    const QString file = dir.filePath("club.orv");
    const std::string bytes = writeConfigFile(defaultTrackerConfig());
    writeBytes(file, bytes);
    QProcess process;
    process.setStandardInputFile(file);
    process.start(ORVALLO_CLI_EXECUTABLE, {"write", "--port", dir.filePath("ttyNOWHERE"), "--backup", file, "-"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 2);
    EXPECT_EQ(process.readAllStandardError().toStdString(),
              usageError("--backup " + file.toStdString() +
                         " is the file being written, standard input: the backup would replace it before the "
                         "write. Name another file, or --backup - for standard output."));
    EXPECT_EQ(readBytes(file), bytes);
}

// `write club.orv >> club.orv` would add the backup, or the fields that differ after the write,
// to the configuration file being written, and `verify club.orv >> club.orv` its comparison to
// the file it checks; refused as a backup over it is, before anything is sent, by any name of
// the file. A write without its checks prints nothing there and is not refused.
TEST(Executable, StandardOutputThatIsTheFileBeingWrittenIsRefused)
{
    const QTemporaryDir dir;
    const QString file = dir.filePath("club.orv");
    const QString link = dir.filePath("link.orv");
    const std::string bytes = writeConfigFile(defaultTrackerConfig());
    writeBytes(file, bytes);
    ASSERT_TRUE(QFile::link(file, link));
    const QString port = dir.filePath("ttyNOWHERE");
    const std::string backupAdded = ": the backup would be added to it. Send standard output to another file.";
    const std::string differencesAdded =
        ": the fields that differ after the write would be added to it. Send standard output to another file.";
    const std::string comparisonAdded =
        ": the fields that differ, or that all match, would be added to it. Send standard output to another file.";
    const struct {
        const char* name;
        QStringList arguments;
        bool inputFromFile;
        std::string message;
    } rows[] = {
        {"backup to standard output", {"write", "--port", port, "--backup", "-", file}, false,
         "Standard output is the file being written, " + file.toStdString() + backupAdded},
        {"no backup", {"write", "--port", port, file}, false,
         "Standard output is the file being written, " + file.toStdString() + differencesAdded},
        {"by a link", {"write", "--port", port, "-b-", link}, false,
         "Standard output is the file being written, " + link.toStdString() + backupAdded},
        {"from standard input", {"write", "--port", port, "--backup", "-", "-"}, true,
         "Standard output is the file being written, standard input" + backupAdded},
        {"verify", {"verify", "--port", port, file}, false,
         "Standard output is the file being checked, " + file.toStdString() + comparisonAdded},
        {"verify by a link", {"verify", "--port", port, link}, false,
         "Standard output is the file being checked, " + link.toStdString() + comparisonAdded},
        {"verify from standard input", {"verify", "--port", port, "-"}, true,
         "Standard output is the file being checked, standard input" + comparisonAdded},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QProcess process;
        process.setStandardInputFile(row.inputFromFile ? file : QProcess::nullDevice());
        process.setStandardOutputFile(file, QIODevice::Append);
        process.start(ORVALLO_CLI_EXECUTABLE, row.arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_EQ(process.readAllStandardError().toStdString(), usageError(row.message));
        EXPECT_EQ(readBytes(file), bytes);
    }
    // Not refused, the command goes on to the port, which is not there: standard output
    // elsewhere, and a write without its checks, which prints nothing on it.
    const struct {
        const char* name;
        QStringList arguments;
        QString input, output;
    } allowed[] = {
        {"standard output elsewhere", {"write", "--port", port, "--backup", "-", "-"}, file, dir.filePath("backup.orv")},
        {"no checks", {"write", "--no-check", "--port", port, file}, QProcess::nullDevice(), file},
        {"no checks, from standard input", {"write", "--no-check", "--port", port, "-"}, file, file},
    };
    for (const auto& row : allowed) {
        SCOPED_TRACE(row.name);
        QProcess process;
        process.setStandardInputFile(row.input);
        process.setStandardOutputFile(row.output, QIODevice::Append);
        process.start(ORVALLO_CLI_EXECUTABLE, row.arguments);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_THAT(process.readAllStandardError().toStdString(), ::testing::HasSubstr("ttyNOWHERE"));
        EXPECT_EQ(readBytes(file), bytes);
    }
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
    const bool arrived = QTest::qWaitFor(
        [&] {
            tracker.send("$QVPAR107\x0f\x32/>/R/[/b\r\n");
            shown += process.readAllStandardOutput();
            return shown.contains("$QVPAR107\\x0f2/>/R/[/b\\r\n");
        },
        30000);
    ASSERT_TRUE(arrived);

    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}
#endif
