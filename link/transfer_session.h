#pragma once

#include <chrono>
#include <functional>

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

// One transfer with the tracker as both the window and orvallo-cli run it: the line, the read and
// write step counters, and a timer for each sequence that runs only while its sequence runs. A
// face starts a sequence, connects each timer to a tick of its own (guarded its own way, as no
// exception may leave a Qt slot) and calls the matching tick here; every packet's effect goes to
// the one report sink.
class TransferSession : public QObject {
    Q_OBJECT

public:
    explicit TransferSession(TransferPeriods periods = {}, QObject* parent = nullptr);

    TrackerLine& line() { return line_; }
    QTimer& readTimer() { return readTimer_; }
    QTimer& writeTimer() { return writeTimer_; }
    int readStep() const { return readStep_; }
    int writeStep() const { return writeStep_; }
    bool reading() const { return readStep_ < kIdleStep; }
    bool writing() const { return writeStep_ < kIdleStep; }

    // What every packet changes, recognised or not; an empty sink stops the delivery.
    void onReport(std::function<void(const ReportEffect& effect)> sink);

    // Both sequences idle and their timers stopped.
    void stop();
    // The step is set to its start and the timer started: the first command goes out one
    // period from now.
    void startRead();
    void startWrite();
    // One tick of the sequence through `host` (nothing while it is idle). Once the tick has left
    // the sequence idle its timer stops, whether the tick's work succeeded or failed: an idle
    // program wakes for nothing.
    void readTick(TransferHost& host);
    void writeTick(WriteHost& host);

private:
    TrackerLine line_;
    QTimer readTimer_{this};
    QTimer writeTimer_{this};
    int readStep_ = kIdleStep;
    int writeStep_ = kIdleStep;
};
