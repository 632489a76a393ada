#include "cli/commands.h"

#include "core/file_errors.h"
#include "storage/config_file_io.h"

// Reads the whole configuration and prints it as an .orv file, or saves it with -o.
int readCommand(CommandRun& run, const Invocation& invocation)
{
    const bool toFile = invocation.output && *invocation.output != QLatin1String(kStandardStream);
    // A read takes seconds; a file it cannot save is refused before the first request.
    if (toFile) namingFile(bytesOf(*invocation.output), [&] { checkConfigFileWritable(*invocation.output); });
    TransferSession session(run.pacing.periods);
    openTrackerLine(session, invocation.port, run.loop);
    const TrackerRead read = readWithProgress(run, session, "reading");
    if (!toFile) {
        printConfig(run, read);
        return kExitSuccess;
    }
    try {
        saveRead(read, *invocation.output);
    } catch (const EFileError&) {
        // The read is not lost with the file: it goes where it would go without -o.
        printConfig(run, read);
        throw;
    }
    return kExitSuccess;
}
