#include "cli/command_line.h"

#include <iterator>
#include <string_view>
#include <string>
#include <vector>

#include "cli/failure_advice.h"
#include "core/visible_bytes.h"
#include "core/config_comparison.h"
#include "core/config_file.h"
#include "core/errors.h"
#include "core/file_errors.h"
#include "core/write_plan.h"
#include "link/port_list.h"
#include "storage/config_file_io.h"
#include "storage/configuration_files.h"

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

int CommandLine::run(const QStringList& arguments, const std::vector<int>& unreadableArguments)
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

    try {
        checkNamesReadable(arguments, invocation, unreadableArguments);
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
    const FailureText text = describeFailure(failure, {invocation.command, invocation.port});
    printError(text.message);
    for (const std::string& line : text.advice) io_.err << "  " << line << '\n';
    io_.err << std::flush;
}

// Qt makes U+FFFD of bytes that are no UTF-8, and no file is found by that text; said as it is,
// before anything is opened, in whichever form the name was given.
void CommandLine::checkNamesReadable(const QStringList& arguments, const Invocation& invocation,
                                     const std::vector<int>& unreadableArguments)
{
    for (const int index : unreadableArguments)
        for (const std::string& name : fileNamesGivenBy(arguments, invocation, index))
            throw EFileError(name + ": " + fileFailureText(FileFailure::UnreadableName));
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
    OpenedConfiguration opened;
    if (standardInput) {
        opened.bytes.assign(std::istreambuf_iterator<char>(io_.in), std::istreambuf_iterator<char>());
        opened.config = readConfigFile(opened.bytes);
    } else {
        opened = namingFile(file, [&] { return openConfiguration(invocation.file); });
    }
    // A file the write would fail on is refused before a byte goes out.
    try {
        (void)plannedWriteCommands(opened.config);
    } catch (const EConfigFieldError& error) {
        throw refusedFile(file, opened.bytes, error);
    }
    return opened.config;
}

TrackerRead CommandLine::readWithProgress(TransferSession& session, CommandLoop& loop, const char* label)
{
    TerminalProgress progress(io_.err, io_.errIsTerminal, label, kTransferSteps);
    return readTracker(session, loop, progress);
}

void CommandLine::saveRead(const TrackerRead& read, const QString& path)
{
    // Saved as the window's Save As saves, so both give the same bytes.
    namingFile(bytesOf(path), [&] { saveConfiguration(path, read.config); });
}

void CommandLine::printConfig(const TrackerRead& read)
{
    const std::string bytes = savableConfigFileBytes(read.config);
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
    const TrackerRead read = readWithProgress(session, loop, "reading");
    if (!toFile) {
        printConfig(read);
        return kExitSuccess;
    }
    try {
        saveRead(read, *invocation.output);
    } catch (const EFileError&) {
        // The read is not lost with the file: it goes where it would go without -o.
        printConfig(read);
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

    // A failure goes on with the stage it came in, which tells what the tracker may hold.
    const auto inStage = [](WriteStage stage, const auto& action) {
        try {
            return action();
        } catch (...) {
            throw WriteStageFailure{stage, std::current_exception()};
        }
    };
    if (invocation.check) inStage(WriteStage::Before, [&] {
        if (invocation.backup) {
            try {
                const TrackerRead backup = readWithProgress(session, loop, "backing up");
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
    });
    inStage(WriteStage::Writing, [&] {
        TerminalProgress progress(io_.err, io_.errIsTerminal, "writing", kTransferSteps);
        writeTracker(session, config, loop, progress);
    });
    if (!invocation.check) return kExitSuccess;

    const TrackerRead readBack =
        inStage(WriteStage::ReadingBack, [&] { return readWithProgress(session, loop, "checking"); });
    const std::vector<FieldDifference> differences = compareWithTracker(config, readBack.reports);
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
    const TrackerRead read = readWithProgress(session, loop, "reading");
    const std::vector<FieldDifference> differences = compareWithTracker(config, read.reports);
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
