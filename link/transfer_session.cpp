/*
 * Runs the timed read and write sequences over the serial port and turns what comes back into
 * signals. Each timer tick goes through one guarded runner, which does a step with the host and a
 * sender, counts a failure and, once the step counter is idle, runs the sequence's end. Received
 * chunks pass through the framer to the packet handler, which keeps their reports while a read is
 * open. A read can thus end in its last tick, on a later packet or when the grace timer fires.
 */
#include "link/transfer_session.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "core/messages.h"
#include "core/missing_reports.h"
#include "core/read_sequence.h"
#include "core/write_sequence.h"

namespace {

// Stops a sequence's timer once its tick has left the sequence idle, also when the tick throws.
class StopWhenIdle {
public:
    StopWhenIdle(QTimer& timer, const int& step) : timer_(timer), step_(step) {}
    StopWhenIdle(const StopWhenIdle&) = delete;
    StopWhenIdle& operator=(const StopWhenIdle&) = delete;
    // Unwinding runs this before the catch block in tick, so when a receiver of stepFailed starts
    // the sequence again, its newly started timer is not stopped here.
    ~StopWhenIdle()
    {
        if (step_ >= kIdleStep) timer_.stop();
    }

private:
    QTimer& timer_;
    const int& step_;
};

LineTime now()
{
    return std::chrono::duration_cast<LineTime>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

TransferSession::TransferSession(TransferPeriods periods, QObject* parent) : QObject(parent)
{
    port_.setParent(this);  // found among the session's children; still the session's to end
    readTimer_.setObjectName(QStringLiteral("Timer1"));
    writeTimer_.setObjectName(QStringLiteral("Timer2"));
    reportGrace_.setObjectName(QStringLiteral("ReportGrace"));
    readTimer_.setInterval(periods.read);
    writeTimer_.setInterval(periods.write);
    reportGrace_.setInterval(periods.reportGrace);
    reportGrace_.setSingleShot(true);
    connect(&readTimer_, &QTimer::timeout, this, &TransferSession::readTick);
    connect(&writeTimer_, &QTimer::timeout, this, &TransferSession::writeTick);
    connect(&reportGrace_, &QTimer::timeout, this, &TransferSession::endRead);

    frameTrackerPackets(framer_);
    framer_.OnPacket = [this](const FramedPacket& packet) { handlePacket(packet); };
    quiet_.setSingleShot(true);
    quiet_.setTimerType(Qt::PreciseTimer);
    connect(&quiet_, &QTimer::timeout, this, [this] {
        framer_.lineWentQuiet(now());
        tellQuietWhenDue();
    });
    connect(&port_, &TComPort::received, this, [this](const QByteArray& chunk) {
        receive(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
    });
}

void TransferSession::receive(std::string_view chunk)
{
    Q_EMIT bytesArrived();
    framer_.handleChunk(chunk, now());
    tellQuietWhenDue();
}

void TransferSession::tellQuietWhenDue()
{
    const std::optional<LineTime> due = framer_.quietDue();
    if (!due) {
        quiet_.stop();
        return;
    }
    // A due time 20 ms ahead gives a 20 ms wait. One that passed 5 ms ago would give -5, which a
    // timer does not accept, so it becomes 0 and fires at the next pass of the event loop.
    quiet_.start(std::max(LineTime{0}, *due - now()));
}

void TransferSession::handlePacket(const FramedPacket& packet)
{
    const ReportEffect effect = ::handlePacket(packet);
    // The face applies the report first, so a read's end finds it in place.
    if (readOpen_) recordReport(readReports_, effect);
    if (holdingFields_) {
        ReportEffect shownOnly = effect;
        shownOnly.parameters.reset();
        shownOnly.slot.reset();
        Q_EMIT reportArrived(shownOnly);
    } else {
        Q_EMIT reportArrived(effect);
    }
    // While steps remain, the read stays open even if every report is in; its last tick then makes
    // the same check.
    if (readOpen_ && !reading()) endReadWhenOver();
}

void TransferSession::stop()
{
    readTimer_.stop();
    writeTimer_.stop();
    reportGrace_.stop();
    readStep_ = kIdleStep;
    writeStep_ = kIdleStep;
    readOpen_ = false;
}

void TransferSession::startRead(TransferHost& host)
{
    holdingFields_ = false;
    readHost_ = &host;
    // A grace period still running from the previous read would otherwise end this one early.
    reportGrace_.stop();
    readOpen_ = true;
    readReports_ = {};
    // The ninth step, tried, leaves the read waiting for its reports.
    read_ = {[this] {
                 // Started before the check, because an end found there stops it again; in the
                 // other order it would keep running after the read was over.
                 reportGrace_.start();
                 endReadWhenOver();
             },
             0};
    readStep_ = kStartedStep;
    readTimer_.start();
}

void TransferSession::startCheck(TransferHost& host)
{
    startRead(host);
    // Set after startRead, which clears it.
    holdingFields_ = true;
}

void TransferSession::endReadWhenOver()
{
    // No report can come for a request that never went out.
    if (missingReports(readReports_).none() || read_.failedSteps == kTransferSteps) endRead();
}

void TransferSession::endRead()
{
    if (!readOpen_) return;
    reportGrace_.stop();
    readOpen_ = false;
    // A receiver may start another read, which replaces what is kept here.
    const MissingReports missing = missingReports(readReports_);
    const ReadEnd end{read_.failedSteps, std::move(readReports_), missing};
    readReports_ = {};
    if (holdingFields_)
        Q_EMIT checkEnded(end);
    else
        Q_EMIT readEnded(end);
}

void TransferSession::startWrite(WriteHost& host)
{
    holdingFields_ = false;
    writeHost_ = &host;
    write_ = {[this] { Q_EMIT writeEnded(write_.failedSteps); }, 0};
    writeStep_ = kStartedStep;
    writeTimer_.start();
}

void TransferSession::send(const std::string& command)
{
    port_.sendText(command);
}

void TransferSession::tick(QTimer& timer, int& step, Sequence& sequence, const std::function<void()>& work)
{
    if (step >= kIdleStep) return;
    try {
        const StopWhenIdle stop(timer, step);
        work();
    } catch (...) {
        ++sequence.failedSteps;
        Q_EMIT stepFailed(std::current_exception());
    }
    // Tested again after the work, because a receiver of stepFailed may have restarted the
    // sequence; its step is then no longer idle and its end must not run yet.
    if (step >= kIdleStep && sequence.ended) {
        const std::function<void()> ended = sequence.ended;  // the end may start the sequence again
        ended();
    }
}

void TransferSession::readTick()
{
    // The lambda needs this-> to reach the member function, since a plain send would name the
    // local being initialised.
    const CommandSender send = [this](const std::string& command) { this->send(command); };
    tick(readTimer_, readStep_, read_, [&] { ::readTick(readStep_, *readHost_, send); });
}

void TransferSession::writeTick()
{
    const CommandSender send = [this](const std::string& command) { this->send(command); };
    tick(writeTimer_, writeStep_, write_, [&] { ::writeTick(writeStep_, *writeHost_, send); });
}

void TransferSession::requestParameters()
{
    send(buildParameterRequest());
}
