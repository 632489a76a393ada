#include "cli/commands.h"

#include "core/visible_bytes.h"

// Prints each report the tracker sends, its control bytes visible, until the count or Ctrl-C.
int monitorCommand(CommandRun& run, const Invocation& invocation)
{
    TransferSession session(run.pacing.periods);
    openTrackerLine(session, invocation.port, run.loop);
    monitorTracker(
        session, invocation.count,
        [&](const std::string& report) { run.io.out << visibleBytes(report) << '\n' << std::flush; }, run.loop);
    return kExitSuccess;
}
