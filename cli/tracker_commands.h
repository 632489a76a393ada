#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "cli/command_loop.h"
#include "cli/report_collector.h"
#include "cli/terminal_progress.h"
#include "core/errors.h"
#include "core/tracker_config.h"
#include "core/transfer_steps.h"
#include "link/tracker_line.h"

// The pace of the sequences: the window's read and write timers, and how long a read waits
// after its last request for reports still on their way. At 4800 baud the longest slot report
// takes about 80 ms on the line, so a second is plenty for a tracker that answers at all.
// Before a write, the tracker is asked for its parameter report and given answerWait to send it.
struct Pacing {
    std::chrono::milliseconds readInterval{300};
    std::chrono::milliseconds writeInterval{1000};
    std::chrono::milliseconds reportGrace{1000};
    std::chrono::milliseconds answerWait{2000};
};

// A read or write sends this many commands.
inline constexpr int kTransferSteps = kParameterStep + 1;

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
// below then run on it in `loop`; the port closes with the line. A line that goes away fails the
// stage running then. Link failures throw EComPort with the window's messages.
void openTrackerLine(TrackerLine& line, const std::string& portName, CommandLoop& loop);

// The read sequence, paced as the window paces it; then waits up to the grace period for reports
// still missing. Throws EMissingReports naming those that never came.
ReportCollector readTracker(TrackerLine& line, const Pacing& pacing, CommandLoop& loop, TerminalProgress& progress);

// Sends the read's parameter request once and waits up to the answer wait for the parameter
// report; throws ENoAnswer when it does not come.
void askForParameters(TrackerLine& line, const Pacing& pacing, CommandLoop& loop);

// The write sequence over `config`, paced as the window paces it. The configuration should have
// passed plannedWriteCommands first, so no step can fail but on the line.
void writeTracker(TrackerLine& line, TrackerConfig config, const Pacing& pacing, CommandLoop& loop,
                  TerminalProgress& progress);

// Hands each report text to `show` as it arrives, as the window's monitor line shows it; ends
// after `count` of them, or only when interrupted when `count` is 0.
void monitorTracker(TrackerLine& line, int count, const std::function<void(const std::string&)>& show,
                    CommandLoop& loop);
