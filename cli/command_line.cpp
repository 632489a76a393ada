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
#include "core/config_file_shape.h"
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
constexpr const char* kNothingWritten = "Nothing was written.";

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
    "                              standard input): first checks that a tracker answers, then\n"
    "                              writes, then reads it back and compares as verify does\n"
    "  verify --port PORT FILE     read the tracker back and list each field that differs from\n"
    "                              what a write of FILE would leave\n"
    "  monitor --port PORT [-n N]  print each report the tracker sends, control bytes as \\r,\n"
    "                              \\n, \\xHH, until interrupted or after N reports\n"
    "\n"
    "Options:\n"
    "  -p, --port PORT     the tracker's port: ttyUSB0, /dev/ttyUSB0, COM1 (= /dev/ttyS0)\n"
    "  -o, --output FILE   where read puts the configuration; - for standard output\n"
    "  -n, --count N       monitor ends after N reports\n"
    "  -b, --backup FILE   write saves what the tracker held before (a full read) in FILE\n"
    "      --no-check      write only sends the nine commands: no question before, no read back\n"
    "  -h, --help          show this help\n"
    "  -v, --version       show the version\n"
    "\n"
    "Exit status: 0 done (verify, and write: every field matches), 1 the tracker, the line or a\n"
    "file failed (verify, and write: a field differs), 2 wrong usage.\n";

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

// A file's failure names the file as the user gave it: "club.orv: File not found".
template <typename Action>
auto namingFile(const std::string& file, Action action)
{
    try {
        return action();
    } catch (const EFileError& error) {
        throw EFileError(file + ": " + error.what());
    }
}

// The tracker read back differently from what the write sent.
class EWrittenDifferently : public EOrvalloError {
public:
    explicit EWrittenDifferently(std::size_t differences)
        : EOrvalloError("After the write the tracker holds " + std::to_string(differences) + " of " +
                        std::to_string(kConfigFileLines) + " fields differently from the file")
    {
    }
};

enum class Command { Help, Version, Ports, Read, Write, Verify, Monitor };

struct CommandRules {
    const char* name;
    Command command;
    bool needsPort;
    bool takesFile;
    bool takesOutput;
    bool takesCount;
    bool takesWriteChecks;  // --backup, --no-check
};

constexpr CommandRules kCommands[] = {
    {"ports", Command::Ports, false, false, false, false, false},
    {"read", Command::Read, true, false, true, false, false},
    {"write", Command::Write, true, true, false, false, true},
    {"verify", Command::Verify, true, true, false, false, false},
    {"monitor", Command::Monitor, true, false, false, true, false},
};

}  // namespace

// What the command line asks for, checked.
struct CommandLine::Invocation {
    Command command = Command::Help;
    std::string port;
    std::optional<QString> output;
    QString file;
    int count = 0;  // monitor: 0 for no end
    std::optional<QString> backup;  // write: where what the tracker held goes
    bool check = true;              // write: ask before, read back after
};

CommandLine::Invocation CommandLine::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help({"h", "help"}, {});
    const QCommandLineOption version({"v", "version"}, {});
    const QCommandLineOption port({"p", "port"}, {}, "PORT");
    const QCommandLineOption output({"o", "output"}, {}, "FILE");
    const QCommandLineOption count({"n", "count"}, {}, "N");
    const QCommandLineOption backup({"b", "backup"}, {}, "FILE");
    const QCommandLineOption noCheck(QStringList{"no-check"}, {});
    parser.addOptions({help, version, port, output, count, backup, noCheck});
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
    refuse(backup, rules->takesWriteChecks);
    refuse(noCheck, rules->takesWriteChecks);
    if (parser.isSet(backup) && parser.isSet(noCheck))
        throw EUsage("Option --backup does not go with --no-check: a backup needs the read before the write");

    if (rules->needsPort) {
        if (!parser.isSet(port)) throw EUsage(commandName + " needs the tracker's port: --port PORT");
        invocation.port = bytesOf(parser.value(port));
        if (invocation.port.empty()) throw EUsage("The port name is empty");
    }
    if (parser.isSet(output)) invocation.output = parser.value(output);
    if (parser.isSet(backup)) invocation.backup = parser.value(backup);
    invocation.check = !parser.isSet(noCheck);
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

void CommandLine::printEchoAdvice(LineEcho echo, const std::string& port)
{
    const std::string device = portDevicePath(port);
    if (echo == LineEcho::Nothing)
        printAdvice("Nothing came back on " + device + ": is the tracker switched on and connected there?");
    else if (echo == LineEcho::NoReport)
        printAdvice("Bytes came back on " + device +
                    ", but not one report: is another device on that port, or is it set to other line "
                    "settings than 4800 baud 8N1?");
}

// What a write that failed has left on the tracker, by the stage it failed in.
void CommandLine::printWriteStage()
{
    switch (writeStage_) {
    case WriteStage::None: return;
    case WriteStage::Before: printAdvice(kNothingWritten); return;
    case WriteStage::Writing: printAdvice(kPartlyWritten); return;
    case WriteStage::ReadingBack:
        printAdvice("The new configuration was sent, but could not be read back to check it: check it with "
                    "orvallo-cli verify once the tracker answers.");
        return;
    }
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
        if (sending) printWriteStage();
    } catch (const ELineLost& error) {
        printError(error.what());
        printWriteStage();
    } catch (const ENoAnswer& error) {
        printError("No tracker answered on " + invocation.port + ": nothing was written");
        printEchoAdvice(error.echo(), invocation.port);
    } catch (const EMissingReports& error) {
        printError(error.what());
        printEchoAdvice(error.echo(), invocation.port);
        printWriteStage();
    } catch (const EWrittenDifferently& error) {
        printError(error.what());
        printAdvice(kPartlyWritten);
    } catch (const ERefusedFile& error) {
        printError(error.what());
        printAdvice(error.hint());
        if (invocation.command == Command::Write) printAdvice("Nothing was sent.");
    } catch (const EInterrupted& error) {
        if (invocation.command == Command::Monitor) return kExitSuccess;  // the usual way to end it
        printError(error.what());
        printWriteStage();
    } catch (const EConversionError& error) {
        printError(visibleBytes(error.what()));  // a field's text may hold any byte
    } catch (const EValueError& error) {
        printError(visibleBytes(error.what()));
    } catch (const std::exception& error) {
        printError(error.what());
        printWriteStage();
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
    const std::string file = standardInput ? "standard input" : bytesOf(invocation.file);
    const std::string bytes =
        standardInput ? std::string(std::istreambuf_iterator<char>(io_.in), std::istreambuf_iterator<char>())
                      : namingFile(file, [&] { return loadConfigFileBytes(invocation.file); });
    const TrackerConfig config = readConfigFile(bytes);
    const ConfigFileShape shape = configFileShape(bytes);
    // A file the write refuses is looked at as a whole first: every file of fewer lines lacks a
    // value the write needs, and a file that is no text at all gets asked what it is.
    std::optional<EConfigFieldError> fieldError;
    try {
        (void)plannedWriteCommands(config);
    } catch (const EConfigFieldError& error) {
        fieldError = error;
    }
    if (!fieldError) return config;

    const std::string question = " (is it an .orv file?)";
    const std::string lines = std::to_string(kConfigFileLines);
    if (shape.binary) {
        const bool nul = bytes.substr(0, kTextCheckBytes).find('\0') != std::string::npos;
        throw ERefusedFile(file + (nul ? " holds a NUL byte" : " has no line end in its first 4 KiB") +
                               "; a configuration file is " + lines + " lines of text" + question,
                           {});
    }
    // LF-only ends matter where they made the read run lines together; an LF inside a field of
    // a file whose lines all end in CR LF is only that field's own byte.
    std::string hint;
    if (shape.lfOnlyLines > 0 && shape.readLines < kConfigFileLines) {
        hint = shape.lfOnlyLines == shape.lines ? std::string("Its lines end in LF alone")
                                                : std::to_string(shape.lfOnlyLines) + " of its " +
                                                      std::to_string(shape.lines) + " lines end in LF alone";
        hint += ", and .orv lines end in CR LF: convert it first, e.g. with unix2dos or sed -i 's/$/\\r/'.";
    }
    if (shape.lines < kConfigFileLines)
        throw ERefusedFile(file + " has " + std::to_string(shape.lines) + (shape.lines == 1 ? " line" : " lines") +
                               "; a configuration file has " + lines + question,
                           hint);
    throw ERefusedFile(file + " line " + std::to_string(fieldError->lineIndex() + 1) + " (" +
                           configLineName(fieldError->lineIndex()) + "): " + visibleBytes(fieldError->what()),
                       hint);
}

ReportCollector CommandLine::readWithProgress(TrackerLine& line, CommandLoop& loop, const char* label)
{
    TerminalProgress progress(io_.err, io_.errIsTerminal, label, kTransferSteps);
    return readTracker(line, pacing_, loop, progress);
}

void CommandLine::saveRead(const ReportCollector& collector, const QString& path)
{
    // Checked and written as the window's Save As does it, so both give the same bytes.
    checkConfigSavable(collector.config());
    const std::string bytes = writeConfigFile(collector.config());
    namingFile(bytesOf(path), [&] { saveConfigFileBytes(path, bytes); });
}

int CommandLine::readCommand(const Invocation& invocation, CommandLoop& loop)
{
    const bool toFile = invocation.output && *invocation.output != QLatin1String(kStandardStream);
    // A read takes seconds; a file it cannot save is refused before the first request.
    if (toFile) namingFile(bytesOf(*invocation.output), [&] { checkConfigFileWritable(*invocation.output); });
    TrackerLine line;
    openTrackerLine(line, invocation.port, loop);
    const ReportCollector collector = readWithProgress(line, loop, "reading");
    if (!toFile) {
        checkConfigSavable(collector.config());
        const std::string bytes = writeConfigFile(collector.config());
        io_.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        io_.out.flush();
        return kExitSuccess;
    }
    try {
        saveRead(collector, *invocation.output);
    } catch (const EFileError&) {
        // The read is not lost with the file: it goes where it would go without -o.
        const std::string bytes = writeConfigFile(collector.config());
        io_.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        io_.out.flush();
        throw;
    }
    return kExitSuccess;
}

int CommandLine::writeCommand(const Invocation& invocation, CommandLoop& loop)
{
    const TrackerConfig config = loadConfig(invocation);
    if (invocation.backup)
        namingFile(bytesOf(*invocation.backup), [&] { checkConfigFileWritable(*invocation.backup); });
    TrackerLine line;
    openTrackerLine(line, invocation.port, loop);

    if (invocation.check) {
        writeStage_ = WriteStage::Before;
        if (invocation.backup) {
            try {
                saveRead(readWithProgress(line, loop, "backing up"), *invocation.backup);
            } catch (const EMissingReports& error) {
                if (error.echo() == LineEcho::Nothing) throw ENoAnswer(LineEcho::Nothing);
                throw;
            }
        } else {
            askForParameters(line, pacing_, loop);
        }
    }

    writeStage_ = WriteStage::Writing;
    {
        TerminalProgress progress(io_.err, io_.errIsTerminal, "writing", kTransferSteps);
        writeTracker(line, config, pacing_, loop, progress);
    }
    if (!invocation.check) return kExitSuccess;

    writeStage_ = WriteStage::ReadingBack;
    const ReportCollector collector = readWithProgress(line, loop, "checking");
    writeStage_ = WriteStage::None;
    const std::vector<FieldDifference> differences = compareWithTracker(config, collector.reports());
    if (differences.empty()) return kExitSuccess;
    printDifferences(differences);
    throw EWrittenDifferently(differences.size());
}

void CommandLine::printDifferences(const std::vector<FieldDifference>& differences)
{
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
}

int CommandLine::verifyCommand(const Invocation& invocation, CommandLoop& loop)
{
    const TrackerConfig config = loadConfig(invocation);
    TrackerLine line;
    openTrackerLine(line, invocation.port, loop);
    const ReportCollector collector = readWithProgress(line, loop, "reading");
    const std::vector<FieldDifference> differences = compareWithTracker(config, collector.reports());
    printDifferences(differences);
    return differences.empty() ? kExitSuccess : kExitFailure;
}

int CommandLine::monitorCommand(const Invocation& invocation, CommandLoop& loop)
{
    TrackerLine line;
    openTrackerLine(line, invocation.port, loop);
    monitorTracker(
        line, invocation.count,
        [&](const std::string& report) { io_.out << visibleBytes(report) << '\n' << std::flush; }, loop);
    return kExitSuccess;
}
