#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <string_view>
#include <string>

#include <QObject>
#include <QTimer>

#include "core/missing_reports.h"
#include "core/report_handling.h"
#include "core/transfer_host.h"
#include "core/transfer_steps.h"
#include "core/tcom_data_packet.h"
#include "link/tcom_port.h"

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

// How a read ended: how many of its nine steps failed, the last report of each kind that came
// from its start to its end, and which did not come: decided here, once, for every face.
struct ReadEnd {
    int failedSteps = 0;
    TrackerReports reports;
    MissingReports missing;
};

// One transfer with the tracker as both the window and orvallo-cli run it: the serial port and
// the framing of what it receives, and the read and write sequences, each with its step counter
// and a timer of its own that runs only while its sequence runs. A face starts a sequence with
// the host that shows it (and, for a write, supplies the fields at each step) and hears what
// happens through the signals below, connected by name. No exception leaves a tick: a failed
// step goes out as stepFailed, which each face maps to its own reporter.
class TransferSession : public QObject {
    Q_OBJECT

public:
    explicit TransferSession(TransferPeriods periods = {}, QObject* parent = nullptr);

    // The port the face chooses and opens; the sequences send on it, and what it receives is
    // framed here.
    TComPort& port() { return port_; }
    TComDataPacket& framer() { return framer_; }
    int readStep() const { return readStep_; }
    int writeStep() const { return writeStep_; }
    bool reading() const { return readStep_ < kIdleStep; }
    bool writing() const { return writeStep_ < kIdleStep; }

    // The step is set to its start and the timer started: the first command goes out one period
    // from now. `host` must stay until the sequence is idle or stopped. A write ends (writeEnded)
    // once its last step has been tried; a read (readEnded) once it is over: when every report
    // has come after its last request, when the report grace after that request has passed, or
    // at once when no request went out at all. A read started again drops the reports of the
    // one it replaces, which then never ends.
    void startRead(TransferHost& host);
    void startWrite(WriteHost& host);
    // A check: a read whose reports are compared with the fields, never put in them; it ends with
    // checkEnded. From its start until the next read or write starts, reportArrived carries each
    // packet's report text alone, for the monitor line; its reports still count for its end.
    void startCheck(TransferHost& host);
    // From a check's start until the next read or write starts.
    bool holdingFields() const { return holdingFields_; }
    // Both sequences idle, their timers stopped and a read's wait for reports given up.
    void stop();
    // From a read's start until its end.
    bool readOpen() const { return readOpen_; }

    // One tick of the running sequence now, as its timer ("Timer1" the read's, "Timer2" the
    // write's) ticks it; nothing while it is idle. Once the tick has left the sequence idle its
    // timer stops, whether the tick's work succeeded or failed: an idle program wakes for nothing.
    void readTick();
    void writeTick();

    // The parameter request on its own, outside the sequences: the question whether a tracker
    // answers. Throws when the line fails.
    void requestParameters();

Q_SIGNALS:
    // Bytes came on the line, whether or not they form a packet (a read tells noise from silence).
    void bytesArrived();
    // What a packet changes, for every packet the framing cuts, recognised or not.
    void reportArrived(const ReportEffect& effect);
    // A step that failed: a command the line would not take, a field a write cannot send.
    void stepFailed(std::exception_ptr failure);
    // The end of a read or a check, with its reports (after every stepFailed of its steps).
    void readEnded(const ReadEnd& end);
    void checkEnded(const ReadEnd& end);
    // The tick that left a write idle, with how many of its steps failed.
    void writeEnded(int failedSteps);

private:
    struct Sequence;
    void receive(std::string_view chunk);
    void tellQuietWhenDue();
    void handlePacket(const FramedPacket& packet);
    void tick(QTimer& timer, int& step, Sequence& sequence, const std::function<void()>& work);
    void send(const std::string& command);
    void endReadWhenOver();
    void endRead();

    TComDataPacket framer_;
    // Tells the framer that no byte came while a report head waited for its end; runs only then.
    QTimer quiet_;
    TComPort port_;  // after the framer: it goes first, so no chunk reaches a framer that is gone
    // Named as the window has always named the read's and the write's timer.
    QTimer readTimer_{this};
    QTimer writeTimer_{this};
    QTimer reportGrace_{this};  // from a read's last request to the moment it gives up waiting
    int readStep_ = kIdleStep;
    int writeStep_ = kIdleStep;
    // How many of a running sequence's steps failed so far, and what its last step does.
    struct Sequence {
        std::function<void()> ended;
        int failedSteps = 0;
    };
    TransferHost* readHost_ = nullptr;
    WriteHost* writeHost_ = nullptr;
    Sequence read_;
    Sequence write_;
    // The read whose reports are being kept, from its start to its end.
    bool readOpen_ = false;
    bool holdingFields_ = false;
    TrackerReports readReports_;
};
