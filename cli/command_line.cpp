#include "cli/command_line.h"

#include <iterator>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include "cli/link_help.h"
#include "cli/visible_bytes.h"
#include "core/config_comparison.h"
#include "core/config_file.h"
#include "core/errors.h"
#include "core/write_plan.h"
#include "link/ecom_port.h"
#include "link/port_list.h"
#include "link/port_names.h"
#include "storage/config_file_io.h"

namespace {

constexpr const char* kProgram = "orvallo-cli";
constexpr const char* kStandardStream = "-";
// After a write that stopped part of the way.
constexpr const char* kPartlyWritten = "The tracker may hold part of the new configuration: write it again.";

constexpr const char* kHelp =
    "Usage: orvallo-cli COMMAND [OPTIONS]\n"
    "Reads, writes, checks and watches an Orvallo V3 APRS tracker on a serial port.\n"
    "\n"
    "Commands:\n"
    "  ports                       list the serial ports: name, a tab, a description\n"
    "  read --port PORT [-o FILE]  read the tracker into a configuration file, the same bytes\n"
    "                              the window's Save As writes (standard output without -o or\n"
    "                              with -o -)\n"
    "  write --port PORT FILE      write a configuration file to the tracker (FILE - reads\n"
    "                              standard input)\n"
    "  verify --port PORT FILE     read the tracker back and list each field that differs from\n"
    "                              what a write of FILE would leave\n"
    "  monitor --port PORT [-n N]  print each report the tracker sends, control bytes as \\r,\n"
    "                              \\n, \\xHH, until interrupted or after N reports\n"
    "\n"
    "Options:\n"
    "  -p, --port PORT     the tracker's port: ttyUSB0, /dev/ttyUSB0, COM1 (= /dev/ttyS0)\n"
    "  -o, --output FILE   where read puts the configuration; - for standard output\n"
    "  -n, --count N       monitor ends after N reports\n"
    "  -h, --help          show this help\n"
    "  -v, --version       show the version\n"
    "\n"
    "Exit status: 0 done (verify: every field matches), 1 the tracker, the line or a file\n"
    "failed (verify: a field differs), 2 wrong usage.\n";

// The command line itself is wrong.
class EUsage : public EOrvalloError {
public:
    using EOrvalloError::EOrvalloError;
};

// A configuration file that a write cannot send as it stands; the message names the file, the
// line and the field, and `hint` says more where the cause is plain.
class ERefusedFile : public EOrvalloError {
public:
    ERefusedFile(const std::string& message, std::string hint) : EOrvalloError(message), hint_(std::move(hint)) {}
    const std::string& hint() const { return hint_; }

private:
    std::string hint_;
};

// Port and file names go back to the system in the bytes the shell gave them.
std::string bytesOf(const QString& text)
{
    return QFile::encodeName(text).toStdString();
}

std::string quoted(const std::string& value)
{
    return "\"" + visibleBytes(value) + "\"";
}

enum class Command { Help, Version, Ports, Read, Write, Verify, Monitor };

struct CommandRules {
    const char* name;
    Command command;
    bool needsPort;
    bool takesFile;
    bool takesOutput;
    bool takesCount;
};

constexpr CommandRules kCommands[] = {
    {"ports", Command::Ports, false, false, false, false},
    {"read", Command::Read, true, false, true, false},
    {"write", Command::Write, true, true, false, false},
    {"verify", Command::Verify, true, true, false, false},
    {"monitor", Command::Monitor, true, false, false, true},
};

}  // namespace

// What the command line asks for, checked.
struct CommandLine::Invocation {
    Command command = Command::Help;
    std::string port;
    std::optional<QString> output;
    QString file;
    int count = 0;  // monitor: 0 for no end
};

CommandLine::Invocation CommandLine::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help({"h", "help"}, {});
    const QCommandLineOption version({"v", "version"}, {});
    const QCommandLineOption port({"p", "port"}, {}, "PORT");
    const QCommandLineOption output({"o", "output"}, {}, "FILE");
    const QCommandLineOption count({"n", "count"}, {}, "N");
    parser.addOptions({help, version, port, output, count});
    if (!parser.parse(arguments)) throw EUsage(parser.errorText().toStdString());

    Invocation invocation;
    if (parser.isSet(help)) return invocation;
    if (parser.isSet(version)) {
        invocation.command = Command::Version;
        return invocation;
    }

    QStringList words = parser.positionalArguments();
    if (words.isEmpty()) throw EUsage("No command given: ports, read, write, verify or monitor");
    const QString name = words.takeFirst();
    const CommandRules* rules = nullptr;
    for (const CommandRules& candidate : kCommands)
        if (name == QLatin1String(candidate.name)) rules = &candidate;
    if (!rules) throw EUsage("Unknown command '" + bytesOf(name) + "'.");
    invocation.command = rules->command;
    const std::string commandName = rules->name;

    const auto refuse = [&](const QCommandLineOption& option, bool allowed) {
        const std::string optionName = "--" + option.names().last().toStdString();
        if (parser.isSet(option) && !allowed) throw EUsage("Option " + optionName + " does not go with " + commandName);
        if (parser.values(option).size() > 1) throw EUsage("Option " + optionName + " given more than once");
    };
    refuse(port, rules->needsPort);
    refuse(output, rules->takesOutput);
    refuse(count, rules->takesCount);

    if (rules->needsPort) {
        if (!parser.isSet(port)) throw EUsage(commandName + " needs the tracker's port: --port PORT");
        invocation.port = bytesOf(parser.value(port));
        if (invocation.port.empty()) throw EUsage("The port name is empty");
    }
    if (parser.isSet(output)) invocation.output = parser.value(output);
    if (parser.isSet(count)) {
        bool ok = false;
        invocation.count = parser.value(count).toInt(&ok);
        if (!ok || invocation.count < 1)
            throw EUsage("--count needs a whole number of reports from 1 up, not '" + bytesOf(parser.value(count)) + "'.");
    }
    if (rules->takesFile) {
        if (words.isEmpty()) throw EUsage(commandName + " needs a configuration file, or - for standard input.");
        invocation.file = words.takeFirst();
    }
    if (!words.isEmpty()) throw EUsage("Unexpected argument '" + bytesOf(words.first()) + "'.");
    return invocation;
}

CommandLine::CommandLine(CliStreams streams, Pacing pacing) : io_(streams), pacing_(pacing) {}

void CommandLine::interrupt()
{
    interrupted_ = true;
    if (loop_) loop_->interrupt();
}

void CommandLine::printError(const std::string& message)
{
    io_.err << kProgram << ": " << errorBoxText(message) << '\n' << std::flush;
}

void CommandLine::printAdvice(const std::string& advice)
{
    if (!advice.empty()) io_.err << "  " << advice << '\n' << std::flush;
}

int CommandLine::run(const QStringList& arguments)
{
    Invocation invocation;
    try {
        invocation = parse(arguments);
    } catch (const EUsage& error) {
        printError(error.what());
        io_.err << "Try '" << kProgram << " --help' for more information.\n" << std::flush;
        return kExitUsage;
    }

    CommandLoop loop;
    loop_ = &loop;
    if (interrupted_) loop.interrupt();
    struct LoopGone {
        CommandLoop*& active;
        ~LoopGone() { active = nullptr; }
    } loopGone{loop_};

    try {
        return dispatch(invocation, loop);
    } catch (const EComPort& error) {
        printError(error.what());
        printAdvice(linkErrorHelp(error.errorCode(), portDevicePath(invocation.port)));
        const bool sending = std::string_view(error.what()).starts_with(ComPortText::kWrite);
        if (invocation.command == Command::Write && sending) printAdvice(kPartlyWritten);
    } catch (const ELineLost& error) {
        printError(error.what());
        if (invocation.command == Command::Write) printAdvice(kPartlyWritten);
    } catch (const EMissingReports& error) {
        printError(error.what());
        const std::string device = portDevicePath(invocation.port);
        if (error.echo() == LineEcho::Nothing)
            printAdvice("Nothing came back on " + device + ": is the tracker switched on and connected there?");
        else if (error.echo() == LineEcho::NoReport)
            printAdvice("Bytes came back on " + device +
                        ", but not one report: is another device on that port, or is it set to other line "
                        "settings than 4800 baud 8N1?");
    } catch (const ERefusedFile& error) {
        printError(error.what());
        printAdvice(error.hint());
        if (invocation.command == Command::Write) printAdvice("Nothing was sent.");
    } catch (const EInterrupted& error) {
        if (invocation.command == Command::Monitor) return kExitSuccess;  // the usual way to end it
        printError(error.what());
        if (invocation.command == Command::Write) printAdvice(kPartlyWritten);
    } catch (const EConversionError& error) {
        printError(visibleBytes(error.what()));  // a field's text may hold any byte
    } catch (const EValueError& error) {
        printError(visibleBytes(error.what()));
    } catch (const std::exception& error) {
        printError(error.what());
    }
    return kExitFailure;
}

int CommandLine::dispatch(const Invocation& invocation, CommandLoop& loop)
{
    switch (invocation.command) {
    case Command::Help:
        io_.out << kHelp << std::flush;
        return kExitSuccess;
    case Command::Version:
        io_.out << kProgram << ' ' << ORVALLO_VERSION << '\n' << std::flush;
        return kExitSuccess;
    case Command::Ports: return listPorts();
    case Command::Read: return readCommand(invocation, loop);
    case Command::Write: return writeCommand(invocation, loop);
    case Command::Verify: return verifyCommand(invocation, loop);
    case Command::Monitor: return monitorCommand(invocation, loop);
    }
    return kExitFailure;
}

int CommandLine::listPorts()
{
    for (const PortEntry& entry : listSerialPorts()) {
        io_.out << entry.name.toLocal8Bit().toStdString();
        if (!entry.description.isEmpty()) io_.out << '\t' << entry.description.toLocal8Bit().toStdString();
        io_.out << '\n';
    }
    io_.out << std::flush;
    return kExitSuccess;
}

TrackerConfig CommandLine::loadConfig(const Invocation& invocation)
{
    const bool standardInput = invocation.file == QLatin1String(kStandardStream);
    const std::string bytes =
        standardInput ? std::string(std::istreambuf_iterator<char>(io_.in), std::istreambuf_iterator<char>())
                      : loadConfigFileBytes(invocation.file);
    const TrackerConfig config = readConfigFile(bytes);
    try {
        (void)plannedWriteCommands(config);
    } catch (const EConfigFieldError& error) {
        const std::string file = standardInput ? "standard input" : bytesOf(invocation.file);
        std::string hint;
        if (bytes.find('\n') != std::string::npos && bytes.find('\r') == std::string::npos)
            hint = "Its lines end in LF alone, and .orv lines end in CR LF: convert it first, e.g. with "
                   "unix2dos or sed -i 's/$/\\r/'.";
        throw ERefusedFile(file + " line " + std::to_string(error.lineIndex() + 1) + " (" +
                               configLineName(error.lineIndex()) + "): " + visibleBytes(error.what()),
                           hint);
    }
    return config;
}

int CommandLine::readCommand(const Invocation& invocation, CommandLoop& loop)
{
    const bool toFile = invocation.output && *invocation.output != QLatin1String(kStandardStream);
    // A read takes seconds; a file it cannot save is refused before the first request.
    if (toFile) checkConfigFileWritable(*invocation.output);
    ReportCollector collector = [&] {
        TerminalProgress progress(io_.err, io_.errIsTerminal, "reading", kTransferSteps);
        return readTracker(invocation.port, pacing_, loop, progress);
    }();
    // Checked and written as the window's Save As does it, so both give the same bytes.
    checkConfigSavable(collector.config());
    const std::string bytes = writeConfigFile(collector.config());
    if (toFile) {
        saveConfigFileBytes(*invocation.output, bytes);
    } else {
        io_.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        io_.out.flush();
    }
    return kExitSuccess;
}

int CommandLine::writeCommand(const Invocation& invocation, CommandLoop& loop)
{
    const TrackerConfig config = loadConfig(invocation);
    TerminalProgress progress(io_.err, io_.errIsTerminal, "writing", kTransferSteps);
    writeTracker(invocation.port, config, pacing_, loop, progress);
    return kExitSuccess;
}

int CommandLine::verifyCommand(const Invocation& invocation, CommandLoop& loop)
{
    const TrackerConfig config = loadConfig(invocation);
    ReportCollector collector = [&] {
        TerminalProgress progress(io_.err, io_.errIsTerminal, "reading", kTransferSteps);
        return readTracker(invocation.port, pacing_, loop, progress);
    }();
    const std::vector<FieldDifference> differences = compareWithTracker(config, collector.reports());
    for (const FieldDifference& difference : differences) {
        io_.out << configLineName(difference.lineIndex) << ": file " << quoted(difference.fileValue);
        if (difference.sentValue) io_.out << " (sent as " << quoted(*difference.sentValue) << ")";
        io_.out << ", tracker " << quoted(difference.trackerValue) << '\n';
    }
    if (differences.empty())
        io_.out << "All " << kConfigFileLines << " fields match.\n";
    else
        io_.out << differences.size() << " of " << kConfigFileLines << (differences.size() == 1 ? " fields differs.\n" : " fields differ.\n");
    io_.out << std::flush;
    return differences.empty() ? kExitSuccess : kExitFailure;
}

int CommandLine::monitorCommand(const Invocation& invocation, CommandLoop& loop)
{
    monitorTracker(
        invocation.port, invocation.count,
        [&](const std::string& report) { io_.out << visibleBytes(report) << '\n' << std::flush; }, loop);
    return kExitSuccess;
}
