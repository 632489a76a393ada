// orvallo-cli's command line, and the real executable started as a shell starts it.
#include <csignal>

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
