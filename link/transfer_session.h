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

struct TransferPeriods {
    std::chrono::milliseconds read = kReadPeriod;
    std::chrono::milliseconds write = kWritePeriod;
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

    explicit TransferSession(TransferPeriods periods = {}, QObject* parent = nullptr);

    // The port the face chooses and opens, and the bytes it hears; the sequences send on it.
    TrackerLine& line() { return line_; }
    int readStep() const { return readStep_; }
    int writeStep() const { return writeStep_; }
    bool reading() const { return readStep_ < kIdleStep; }
    bool writing() const { return writeStep_ < kIdleStep; }

    // What every packet changes, recognised or not; an empty sink stops the delivery.
    void onReport(std::function<void(const ReportEffect& effect)> sink);
    // Where a failed tick's failure goes: a command the line would not take, a field a write
    // cannot send. Each face sets one before it starts a sequence.
    void onFailure(FailureSink sink);

    // The step is set to its start and the timer started: the first command goes out one period
    // from now. `host` must stay until the sequence is idle or stopped. `ended` runs once the
    // last step has been tried.
    void startRead(TransferHost& host, EndSink ended = {});
    void startWrite(WriteHost& host, EndSink ended = {});
    // Both sequences idle and their timers stopped.
    void stop();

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

    TrackerLine line_;
    // Named as the window has always named the read's and the write's timer.
    QTimer readTimer_{this};
    QTimer writeTimer_{this};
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
};
