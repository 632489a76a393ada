#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <string>

#include <QObject>
#include <QTimer>

#include "core/report_handling.h"
#include "core/transfer_host.h"
#include "core/transfer_steps.h"
#include "link/tracker_line.h"

// The pace of the sequences, one command a tick: a read asks for a report every 300 ms, a write
// gives the tracker a second to store each command before the next one comes.
inline constexpr std::chrono::milliseconds kReadPeriod{300};
inline constexpr std::chrono::milliseconds kWritePeriod{1000};
// How long a read waits after its last request for reports still on their way. At 4800 baud the
// longest slot report takes about 80 ms on the line, so a second is plenty for a tracker that
// answers at all.
inline constexpr std::chrono::milliseconds kReportGrace{1000};

struct TransferPeriods {
    std::chrono::milliseconds read = kReadPeriod;
    std::chrono::milliseconds write = kWritePeriod;
    std::chrono::milliseconds reportGrace = kReportGrace;
};

// How a read ended: how many of its nine steps failed, and the last report of each kind that came
// from its start to its end (core/missing_reports.h tells which did not).
struct ReadEnd {
    int failedSteps = 0;
    TrackerReports reports;
};

// One transfer with the tracker as both the window and orvallo-cli run it: the line, and the read
// and write sequences, each with its step counter and a timer of its own that runs only while its
// sequence runs. A face starts a sequence with the host that shows it (and, for a write, supplies
// the fields at each step) and hears how it ends; the session ticks it, sends each command on its
// line and hands every packet's effect to the one report sink. No exception leaves a tick: a
// failure goes to the failure sink, which each face maps to its own reporter.
class TransferSession : public QObject {
    Q_OBJECT

public:
    using FailureSink = std::function<void(std::exception_ptr failure)>;
    // Called after the tick that left a sequence idle, with how many of its steps failed (each
    // failure has gone to the failure sink by then).
    using EndSink = std::function<void(int failedSteps)>;
    // Called once a read is over: when every report has come after its last request, when the
    // report grace after that request has passed, or at once when no request went out at all.
    using ReadEndSink = std::function<void(const ReadEnd& end)>;

    explicit TransferSession(TransferPeriods periods = {}, QObject* parent = nullptr);

    // The port the face chooses and opens, and the bytes it hears; the sequences send on it.
    TrackerLine& line() { return line_; }
    int readStep() const { return readStep_; }
    int writeStep() const { return writeStep_; }
    bool reading() const { return readStep_ < kIdleStep; }
    bool writing() const { return writeStep_ < kIdleStep; }

    // What every packet changes, recognised or not (its report text alone while a check holds
    // the fields); an empty sink stops the delivery.
    void onReport(std::function<void(const ReportEffect& effect)> sink);
    // Where a failed tick's failure goes: a command the line would not take, a field a write
    // cannot send. Each face sets one before it starts a sequence.
    void onFailure(FailureSink sink);

    // The step is set to its start and the timer started: the first command goes out one period
    // from now. `host` must stay until the sequence is idle or stopped. A write's `ended` runs
    // once its last step has been tried; a read's once the read is over (ReadEndSink). A read
    // started again drops the reports of the one it replaces, which then never ends.
    void startRead(TransferHost& host, ReadEndSink ended = {});
    void startWrite(WriteHost& host, EndSink ended = {});
    // A check: a read whose reports are compared with the fields, never put in them. From its
    // start until the next read or write starts, the report sink gets each packet's report text
    // alone, for the monitor line; its reports still count for the check's end.
    void startCheck(TransferHost& host, ReadEndSink ended = {});
    // From a check's start until the next read or write starts.
    bool holdingFields() const { return holdingFields_; }
    // Both sequences idle, their timers stopped and a read's wait for reports given up.
    void stop();
    // From a read's start until its end.
    bool readOpen() const { return readOpen_; }

    // One tick of the running sequence now, as its timer ticks it; nothing while it is idle. Once
    // the tick has left the sequence idle its timer stops, whether the tick's work succeeded or
    // failed: an idle program wakes for nothing.
    void readTick();
    void writeTick();

    // The parameter request on its own, outside the sequences: the question whether a tracker
    // answers. Throws when the line fails.
    void requestParameters();

private:
    struct Sequence;
    void tick(QTimer& timer, int& step, Sequence& sequence, const std::function<void()>& work);
    void send(const std::string& command);
    void handleReport(const ReportEffect& effect);
    void endReadWhenOver();
    void endRead();

    TrackerLine line_;
    // Named as the window has always named the read's and the write's timer.
    QTimer readTimer_{this};
    QTimer writeTimer_{this};
    QTimer reportGrace_{this};  // from a read's last request to the moment it gives up waiting
    int readStep_ = kIdleStep;
    int writeStep_ = kIdleStep;
    // What a running sequence reports to: its end, and how many of its steps failed so far.
    struct Sequence {
        EndSink ended;
        int failedSteps = 0;
    };
    TransferHost* readHost_ = nullptr;
    WriteHost* writeHost_ = nullptr;
    Sequence read_;
    Sequence write_;
    FailureSink failure_;
    std::function<void(const ReportEffect& effect)> reportSink_;
    // The read whose reports are being kept, from its start to its end.
    bool readOpen_ = false;
    bool holdingFields_ = false;
    ReadEndSink readEnded_;
    TrackerReports readReports_;
};
