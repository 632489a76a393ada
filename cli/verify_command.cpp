#include "cli/commands.h"


// Lists each field the tracker holds differently from a configuration file.
int verifyCommand(CommandRun& run, const Invocation& invocation)
{
    const TrackerConfig config = loadConfig(run, invocation);
    TransferSession session(run.pacing.periods);
    openTrackerLine(session, invocation.port, run.loop);
    const TrackerRead read = readWithProgress(run, session, "reading");
    const std::vector<FieldDifference> differences = compareWithTracker(config, read.reports);
    printDifferences(differences, run.io.out);
    return differences.empty() ? kExitSuccess : kExitFailure;
}
