/*
 * Carries configurations between files, streams and the tracker on behalf of the commands.
 * loadConfig() brings one in and checks that its write commands can be planned; readWithProgress()
 * fetches the tracker's, which saveRead() puts in a file or printConfig() on the output stream.
 * printDifferences() lists the result of a comparison made by its caller. Failures leave as
 * exceptions, and an EFileError from opening or saving gets the file's name in front.
 */
#include "cli/commands.h"

#include <iterator>

#include "cli/failure_advice.h"
#include "cli/terminal_progress.h"
#include "core/config_file.h"
#include "core/visible_bytes.h"
#include "core/write_plan.h"
#include "storage/config_file_io.h"
#include "storage/configuration_files.h"

namespace {

std::string quoted(const std::string& value)
{
    return "\"" + visibleBytes(value) + "\"";
}

}  // namespace

TrackerConfig loadConfig(CommandRun& run, const Invocation& invocation)
{
    const bool standardInput = invocation.file == QLatin1String(kStandardStream);
    const std::string file = standardInput ? "standard input" : bytesOf(invocation.file);
    // Holds the raw bytes beside the parsed configuration, because a refusal further down needs
    // both the bytes and the field error.
    OpenedConfiguration opened;
    if (standardInput) {
        opened.bytes.assign(std::istreambuf_iterator<char>(run.io.in), std::istreambuf_iterator<char>());
        opened.config = readConfigFile(opened.bytes);
    } else {
        opened = namingFile(file, [&] { return openConfiguration(invocation.file); });
    }
    // A file the write would fail on is refused before a byte goes out.
    try {
        (void)plannedWriteCommands(opened.config);
    } catch (const EConfigFieldError& error) {
        // The plan is made only for the EConfigFieldError it may throw, and its result is dropped.
        throw refusedFile(file, opened.bytes, error);
    }
    return opened.config;
}

TrackerRead readWithProgress(CommandRun& run, TransferSession& session, const char* label)
{
    TerminalProgress progress(run.io.err, run.io.errIsTerminal, label, kTransferSteps);
    return readTracker(session, run.loop, progress);
}

void saveRead(const TrackerRead& read, const QString& path)
{
    // Saved as the window's Save As saves, so both give the same bytes.
    namingFile(bytesOf(path), [&] { saveConfiguration(path, read.config); });
}

void printConfig(CommandRun& run, const TrackerRead& read)
{
    const std::string bytes = savableConfigFileBytes(read.config);
    run.io.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    run.io.out.flush();
}

void printDifferences(const std::vector<FieldDifference>& differences, std::ostream& listing)
{
    for (const FieldDifference& difference : differences) {
        listing << configLineName(difference.lineIndex) << ": file " << quoted(difference.fileValue);
        // Present only when sentValue is set, giving for example: file "A" (sent as "B"), tracker
        // "C".
        if (difference.sentValue) listing << " (sent as " << quoted(*difference.sentValue) << ")";
        listing << ", tracker " << quoted(difference.trackerValue) << '\n';
    }
    // The verb follows the count: one difference ends in "fields differs.", two in "fields
    // differ."
    if (differences.empty())
        listing << "All " << kConfigFileLines << " fields match.\n";
    else
        listing << differences.size() << " of " << kConfigFileLines << (differences.size() == 1 ? " fields differs.\n" : " fields differ.\n");
    listing << std::flush;
}
