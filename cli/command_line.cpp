#include "cli/command_line.h"

#include <iterator>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "cli/failure_advice.h"
#include "cli/visible_bytes.h"
#include "core/config_comparison.h"
#include "core/config_file.h"
#include "core/config_file_shape.h"
#include "core/errors.h"
#include "core/file_errors.h"
#include "core/write_plan.h"
#include "link/port_list.h"
#include "storage/config_file_io.h"

namespace {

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

}  // namespace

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

int CommandLine::run(const QStringList& arguments, const QStringList& unreadableNames)
{
    Invocation invocation;
    try {
        invocation = parseInvocation(arguments);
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

    writeStage_ = WriteStage::None;
    try {
        checkNamesReadable(invocation, unreadableNames);
        return dispatch(invocation, loop);
    } catch (const EInterrupted&) {
        if (invocation.command == Command::Monitor) return kExitSuccess;  // the usual way to end it
        printFailure(std::current_exception(), invocation);
    } catch (...) {
        printFailure(std::current_exception(), invocation);
    }
    return kExitFailure;
}

void CommandLine::printFailure(std::exception_ptr failure, const Invocation& invocation)
{
    const FailureText text = describeFailure(failure, {invocation.command, invocation.port, writeStage_});
    printError(text.message);
    for (const std::string& line : text.advice) io_.err << "  " << line << '\n';
    io_.err << std::flush;
}

// Qt makes U+FFFD of bytes that are no UTF-8, and no file is found by that text; said as it is,
// before anything is opened.
void CommandLine::checkNamesReadable(const Invocation& invocation, const QStringList& unreadableNames)
{
    for (const std::optional<QString>& name : {std::optional(invocation.file), invocation.output, invocation.backup})
        if (name && unreadableNames.contains(*name))
            throw EFileError(bytesOf(*name) + ": " + fileFailureText(FileFailure::UnreadableName));
}

int CommandLine::dispatch(const Invocation& invocation, CommandLoop& loop)
{
    switch (invocation.command) {
    case Command::Help:
        io_.out << kHelpText << std::flush;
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
        const char* const noEnd = bytes.size() <= kTextCheckBytes ? " has no line end" : " has no line end in its first 4 KiB";
        throw ERefusedFile(file + (nul ? " holds a NUL byte" : noEnd) +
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
    // A stray 0x1A ends the data where it stands, so the lines counted before it are not the file's.
    if (shape.lines < kConfigFileLines && shape.endMarkLine > 0)
        throw ERefusedFile(file + " has a Ctrl-Z (byte 0x1A) in line " + std::to_string(shape.endMarkLine) +
                               ", which ends the data there; a configuration file has " + lines + " lines" + question,
                           hint);
    if (shape.lines < kConfigFileLines)
        throw ERefusedFile(file + " has " + std::to_string(shape.lines) + (shape.lines == 1 ? " line" : " lines") +
                               "; a configuration file has " + lines + question,
                           hint);
    throw ERefusedFile(file + " line " + std::to_string(fieldError->lineIndex() + 1) + " (" +
                           configLineName(fieldError->lineIndex()) + "): " + visibleBytes(fieldError->what()),
                       hint);
}

ReportCollector CommandLine::readWithProgress(TransferSession& session, CommandLoop& loop, const char* label)
{
    TerminalProgress progress(io_.err, io_.errIsTerminal, label, kTransferSteps);
    return readTracker(session, pacing_, loop, progress);
}

void CommandLine::saveRead(const ReportCollector& collector, const QString& path)
{
    // Checked and written as the window's Save As does it, so both give the same bytes.
    checkConfigSavable(collector.config());
    const std::string bytes = writeConfigFile(collector.config());
    namingFile(bytesOf(path), [&] { saveConfigFileBytes(path, bytes); });
}

void CommandLine::printConfig(const ReportCollector& collector)
{
    checkConfigSavable(collector.config());
    const std::string bytes = writeConfigFile(collector.config());
    io_.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    io_.out.flush();
}

int CommandLine::readCommand(const Invocation& invocation, CommandLoop& loop)
{
    const bool toFile = invocation.output && *invocation.output != QLatin1String(kStandardStream);
    // A read takes seconds; a file it cannot save is refused before the first request.
    if (toFile) namingFile(bytesOf(*invocation.output), [&] { checkConfigFileWritable(*invocation.output); });
    TransferSession session(pacing_.periods);
    openTrackerLine(session, invocation.port, loop);
    const ReportCollector collector = readWithProgress(session, loop, "reading");
    if (!toFile) {
        printConfig(collector);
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
    const bool backupToFile = invocation.backup && *invocation.backup != QLatin1String(kStandardStream);
    if (backupToFile) namingFile(bytesOf(*invocation.backup), [&] { checkConfigFileWritable(*invocation.backup); });
    TransferSession session(pacing_.periods);
    openTrackerLine(session, invocation.port, loop);

    if (invocation.check) {
        writeStage_ = WriteStage::Before;
        if (invocation.backup) {
            try {
                const ReportCollector backup = readWithProgress(session, loop, "backing up");
                if (backupToFile)
                    saveRead(backup, *invocation.backup);
                else
                    printConfig(backup);
            } catch (const EMissingReports& error) {
                if (error.echo() == LineEcho::Nothing) throw ENoAnswer(LineEcho::Nothing);
                throw;
            }
        } else {
            askForParameters(session, pacing_, loop);
        }
    }

    writeStage_ = WriteStage::Writing;
    {
        TerminalProgress progress(io_.err, io_.errIsTerminal, "writing", kTransferSteps);
        writeTracker(session, config, loop, progress);
    }
    if (!invocation.check) return kExitSuccess;

    writeStage_ = WriteStage::ReadingBack;
    const ReportCollector collector = readWithProgress(session, loop, "checking");
    writeStage_ = WriteStage::None;
    const std::vector<FieldDifference> differences = compareWithTracker(config, collector.reports());
    if (differences.empty()) return kExitSuccess;
    // Standard output holds the backup alone when it went there.
    printDifferences(differences, invocation.backup && !backupToFile ? io_.err : io_.out);
    throw EWrittenDifferently(differences.size(), kConfigFileLines);
}

void CommandLine::printDifferences(const std::vector<FieldDifference>& differences, std::ostream& listing)
{
    for (const FieldDifference& difference : differences) {
        listing << configLineName(difference.lineIndex) << ": file " << quoted(difference.fileValue);
        if (difference.sentValue) listing << " (sent as " << quoted(*difference.sentValue) << ")";
        listing << ", tracker " << quoted(difference.trackerValue) << '\n';
    }
    if (differences.empty())
        listing << "All " << kConfigFileLines << " fields match.\n";
    else
        listing << differences.size() << " of " << kConfigFileLines << (differences.size() == 1 ? " fields differs.\n" : " fields differ.\n");
    listing << std::flush;
}

int CommandLine::verifyCommand(const Invocation& invocation, CommandLoop& loop)
{
    const TrackerConfig config = loadConfig(invocation);
    TransferSession session(pacing_.periods);
    openTrackerLine(session, invocation.port, loop);
    const ReportCollector collector = readWithProgress(session, loop, "reading");
    const std::vector<FieldDifference> differences = compareWithTracker(config, collector.reports());
    printDifferences(differences, io_.out);
    return differences.empty() ? kExitSuccess : kExitFailure;
}

int CommandLine::monitorCommand(const Invocation& invocation, CommandLoop& loop)
{
    TransferSession session(pacing_.periods);
    openTrackerLine(session, invocation.port, loop);
    monitorTracker(
        session, invocation.count,
        [&](const std::string& report) { io_.out << visibleBytes(report) << '\n' << std::flush; }, loop);
    return kExitSuccess;
}
