#pragma once

#include <exception>
#include <istream>
#include <ostream>
#include <vector>

#include <QStringList>

#include "cli/failure_advice.h"
#include "cli/invocation.h"
#include "cli/commands.h"
#include "cli/tracker_commands.h"

// orvallo-cli: one run of one command, "ports", "read", "write", "verify" or "monitor": it parses
// the arguments (invocation.h) and hands them to the command (commands.h, a file each). What a
// failure tells the user: failure_advice.h.
// Failures end up here and nowhere else: each is printed on the error stream with the text the
// window would show, and lines of advice where their cause is known.
class CommandLine {
public:
    explicit CommandLine(CliStreams streams, Pacing pacing = {});

    // `arguments` as QCoreApplication::arguments() gives them, the program first; of those, the
    // ones at `unreadableArguments` hold bytes that are not valid in the system's character set
    // (a file they name cannot be opened by their text). Returns the exit status.
    int run(const QStringList& arguments, const std::vector<int>& unreadableArguments = {});

    // Ends the running command (Ctrl-C); a monitor ends as it should, any other command fails.
    // Before the command has reached its event loop, that loop ends as soon as it starts.
    void interrupt();

private:
    int dispatch(const Invocation& invocation, CommandLoop& loop);
    static void checkNamesReadable(const QStringList& arguments, const Invocation& invocation,
                                   const std::vector<int>& unreadableArguments);
    void printError(const std::string& message);
    void printFailure(std::exception_ptr failure, const Invocation& invocation);

    CliStreams io_;
    Pacing pacing_;
    CommandLoop* loop_ = nullptr;
    bool interrupted_ = false;
};
