#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "cli/command_loop.h"
#include "cli/terminal_progress.h"
#include "core/errors.h"
#include "core/report_handling.h"
#include "core/tracker_config.h"
#include "core/transfer_steps.h"
#include "link/transfer_session.h"

// The pace of the sequences: the window's read and write periods and the read's wait for
// reports still on their way (TransferPeriods). Before a write, the tracker is asked for its
// parameter report and given answerWait to send it.
struct Pacing {
    TransferPeriods periods;
    std::chrono::milliseconds answerWait{2000};
};

// What came back on the line during a read that did not get every report.
enum class LineEcho {
    Nothing,        // not a byte: the tracker is off, or on another port
    NoReport,       // bytes, but not one report: another device, or other line settings
    SomeReports,    // some reports, not all
};

// A read ended without every report it asked for; `missing` names them, slots by number: "slots
// 3, 5 and the parameter report", "slot 2", "the parameter report".
class EMissingReports : public EOrvalloError {
public:
    EMissingReports(const std::string& missing, LineEcho echo)
        : EOrvalloError("No report came from the tracker for " + missing), echo_(echo)
    {
    }
    LineEcho echo() const { return echo_; }

private:
    LineEcho echo_;
};

// What a read that got every report brought: the configuration its reports make, applied to the
// defaults as the window applies them to its fields, and the reports as they came.
struct TrackerRead {
    TrackerConfig config;
    TrackerReports reports;
};

// The port closed under the command: the adapter was unplugged or the line hung up.
class ELineLost : public EOrvalloError {
public:
    ELineLost() : EOrvalloError("The serial line went away") {}
};

// No parameter report came back when the tracker was asked for one.
class ENoAnswer : public EOrvalloError {
public:
    explicit ENoAnswer(LineEcho echo) : EOrvalloError("No tracker answered"), echo_(echo) {}
    LineEcho echo() const { return echo_; }

private:
    LineEcho echo_;
};

// Opens the tracker's port by name (ttyUSB0, /dev/ttyUSB0, COM1) for one command, whose stages
// below then run on its session in `loop`; the port closes with the session. A line that goes
// away fails the stage running then. Link failures throw EComPort with the window's messages.
void openTrackerLine(TransferSession& session, const std::string& portName, CommandLoop& loop);

// The session's read sequence, at the session's pace, until the session ends it (its reports
// came, or their grace passed). Throws EMissingReports naming those the session found missing.
TrackerRead readTracker(TransferSession& session, CommandLoop& loop, TerminalProgress& progress);

// Sends the read's parameter request once and waits up to the answer wait for the parameter
// report; throws ENoAnswer when it does not come.
void askForParameters(TransferSession& session, const Pacing& pacing, CommandLoop& loop);

// The session's write sequence over `config`, at the session's pace. The configuration should
// have passed plannedWriteCommands first, so no step can fail but on the line.
void writeTracker(TransferSession& session, TrackerConfig config, CommandLoop& loop, TerminalProgress& progress);

// Hands each report text to `show` as it arrives, as the window's monitor line shows it; ends
// after `count` of them, or only when interrupted when `count` is 0.
void monitorTracker(TransferSession& session, int count, const std::function<void(const std::string&)>& show,
                    CommandLoop& loop);
