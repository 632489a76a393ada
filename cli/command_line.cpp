/*
 * Turns an argument list into an exit status: run() parses it into an Invocation, refuses
 * unreadable file names, and dispatch() picks the command, which gets the streams, the pacing and
 * one CommandLoop through a CommandRun. What the name check or the command throws is caught in
 * run() and printed with its advice. loop_ points at that loop only while run() uses it, and
 * interrupted_ keeps an interrupt() that came before there was one.
 */
#include "cli/command_line.h"

#include <string>
#include <vector>

#include "cli/failure_advice.h"
#include "core/errors.h"
#include "core/file_errors.h"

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
    // An interrupt() during parsing found loop_ null and left only the flag, so it is passed on
    // here. The flag is never cleared: a later run() on the same object starts interrupted too.
    if (interrupted_) loop.interrupt();
    // The loop is a local of run(), so loop_ must be null again on every way out, or a later
    // interrupt() would reach a destroyed object.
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
    // The first name found ends the run, with kExitFailure rather than kExitUsage; an empty list
    // lets everything through.
    for (const int index : unreadableArguments)
        for (const std::string& name : fileNamesGivenBy(arguments, invocation, index))
            throw EFileError(name + ": " + fileFailureText(FileFailure::UnreadableName));
}

int CommandLine::dispatch(const Invocation& invocation, CommandLoop& loop)
{
    CommandRun run{io_, pacing_, loop};
    switch (invocation.command) {
    case Command::Help:
        // Help and version never enter the loop, so an earlier interrupt() does not stop them.
        io_.out << kHelpText << std::flush;
        return kExitSuccess;
    case Command::Version:
        io_.out << kProgram << ' ' << ORVALLO_VERSION << '\n' << std::flush;
        return kExitSuccess;
    case Command::Ports: return portsCommand(run);
    case Command::Read: return readCommand(run, invocation);
    case Command::Write: return writeCommand(run, invocation);
    case Command::Verify: return verifyCommand(run, invocation);
    case Command::Monitor: return monitorCommand(run, invocation);
    }
    return kExitFailure;
}
