#include "cli/commands.h"

#include "cli/failure_advice.h"
#include "cli/terminal_progress.h"
#include "core/config_file.h"
#include "storage/config_file_io.h"

// Writes a configuration file into the tracker; with the check (the default) asks first whether
// a tracker answers (or backs its configuration up) and reads it back after.
int writeCommand(CommandRun& run, const Invocation& invocation)
{
    const TrackerConfig config = loadConfig(run, invocation);
    const bool backupToFile = invocation.backup && *invocation.backup != QLatin1String(kStandardStream);
    if (backupToFile) namingFile(bytesOf(*invocation.backup), [&] { checkConfigFileWritable(*invocation.backup); });
    TransferSession session(run.pacing.periods);
    openTrackerLine(session, invocation.port, run.loop);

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
                const TrackerRead backup = readWithProgress(run, session, "backing up");
                if (backupToFile)
                    saveRead(backup, *invocation.backup);
                else
                    printConfig(run, backup);
            } catch (const EMissingReports& error) {
                if (error.echo() == LineEcho::Nothing) throw ENoAnswer(LineEcho::Nothing);
                throw;
            }
        } else {
            askForParameters(session, run.pacing, run.loop);
        }
    });
    inStage(WriteStage::Writing, [&] {
        TerminalProgress progress(run.io.err, run.io.errIsTerminal, "writing", kTransferSteps);
        writeTracker(session, config, run.loop, progress);
    });
    if (!invocation.check) return kExitSuccess;

    const TrackerRead readBack =
        inStage(WriteStage::ReadingBack, [&] { return readWithProgress(run, session, "checking"); });
    const std::vector<FieldDifference> differences = compareWithTracker(config, readBack.reports);
    if (differences.empty()) return kExitSuccess;
    // Standard output holds the backup alone when it went there.
    printDifferences(differences, invocation.backup && !backupToFile ? run.io.err : run.io.out);
    throw EWrittenDifferently(differences.size(), kConfigFileLines);
}
