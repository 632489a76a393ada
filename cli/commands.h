#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include <QString>

#include "cli/command_loop.h"
#include "cli/invocation.h"
#include "cli/tracker_commands.h"
#include "core/config_comparison.h"
#include "core/file_errors.h"

// Where a run reads a configuration given as "-", writes its results and its messages.
struct CliStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;  // progress bars only on a terminal
};

enum ExitStatus : int {
    kExitSuccess = 0,
    kExitFailure = 1,  // the tracker, the line or a file failed; verify found a difference
    kExitUsage = 2,    // the command line itself is wrong
};

// One command's run: its streams, its pace and the loop its stages run in.
struct CommandRun {
    CliStreams& io;
    const Pacing& pacing;
    CommandLoop& loop;
};

// The commands, each in a file of its own named for it. Each returns its exit status or throws
// what failed, which the command line prints with its advice (failure_advice.h).
int portsCommand(CommandRun& run);
int readCommand(CommandRun& run, const Invocation& invocation);
int writeCommand(CommandRun& run, const Invocation& invocation);
int verifyCommand(CommandRun& run, const Invocation& invocation);
int monitorCommand(CommandRun& run, const Invocation& invocation);

// What the commands share.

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

// The configuration a write or a verify takes (a file, or standard input for "-"); a file the
// write would fail on is refused before a byte goes out.
TrackerConfig loadConfig(CommandRun& run, const Invocation& invocation);
// A read of the tracker, its progress shown on the error stream (on a terminal) under `label`.
TrackerRead readWithProgress(CommandRun& run, TransferSession& session, const char* label);
// What a read brought, saved as the window's Save As saves it, or printed as that file's bytes.
void saveRead(const TrackerRead& read, const QString& path);
void printConfig(CommandRun& run, const TrackerRead& read);
// Each field the tracker holds differently, then how many; or that all match.
void printDifferences(const std::vector<FieldDifference>& differences, std::ostream& listing);
