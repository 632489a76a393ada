#pragma once

// orvallo-cli against the fake tracker on a pseudo-terminal: the commands run in-process with
// short tick intervals, as a shell would run them but without a process of their own.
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
#include "core/config_file.h"
#include "core/path_codec.h"
#include "link/tcom_port.h"
#include "tests/support/file_bytes.h"
#include "tests/support/protocol_tables.h"
#include "tests/support/tracker_emulator.h"

using namespace std::string_literals;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace cli_test {

using namespace std::chrono_literals;

// Ticks as fast as the line takes them. A read that gets every report ends at once, so the grace
// period only costs time when a report is missing.
constexpr Pacing kQuick{5ms, 5ms, 10s};
constexpr Pacing kQuickGiveUp{5ms, 5ms, 200ms};

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// What a read shows of a path the tracker holds as `encodePath(path)`: "APRS" comes back "APRS-0".
inline std::string readBack(const std::string& path)
{
    return decodePath(encodePath(path) + "#");
}

class CliTest : public ::testing::Test {
protected:
    // Runs one command line; `whileRunning` is called once the command's event loop runs.
    RunResult run(QStringList arguments, const std::string& input = {}, const Pacing& pacing = kQuick,
                  bool terminal = false, const std::function<void(CommandLine&)>& whileRunning = {})
    {
        std::istringstream in(input);
        std::ostringstream out;
        std::ostringstream err;
        CommandLine commandLine({in, out, err, terminal}, pacing);
        if (whileRunning) QTimer::singleShot(0, [&] { whileRunning(commandLine); });
        arguments.prepend("orvallo-cli");
        const int status = commandLine.run(arguments);
        return {status, out.str(), err.str()};
    }

    static QString portOf(const TrackerEmulator& emulator) { return QString::fromStdString(emulator.portPath()); }
    QString port() const { return portOf(tracker); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    void writeFile(const char* name, const std::string& bytes) const { writeBytes(path(name), bytes); }
    std::string readFile(const char* name) const
    {
        return QFile::exists(path(name)) ? readBytes(path(name)) : "(no file)";
    }

    TrackerEmulator tracker;
    QTemporaryDir dir;
};

inline std::string usageError(const std::string& message)
{
    return "orvallo-cli: " + message + "\nTry 'orvallo-cli --help' for more information.\n";
}

}  // namespace cli_test

