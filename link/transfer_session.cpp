#include "link/transfer_session.h"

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
    ~StopWhenIdle()
    {
        if (step_ >= kIdleStep) timer_.stop();
    }

private:
    QTimer& timer_;
    const int& step_;
};

}  // namespace

TransferSession::TransferSession(TransferPeriods periods, QObject* parent) : QObject(parent)
{
    line_.port().setParent(this);  // found among the session's children; still the line's to end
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
    line_.onReport([this](const ReportEffect& effect) { handleReport(effect); });
}

void TransferSession::onReport(std::function<void(const ReportEffect& effect)> sink)
{
    reportSink_ = std::move(sink);
}

void TransferSession::handleReport(const ReportEffect& effect)
{
    // The face applies the report first, so a read's end finds it in place.
    if (readOpen_) recordReport(readReports_, effect);
    if (reportSink_) {
        if (holdingFields_) {
            ReportEffect shownOnly = effect;
            shownOnly.parameters.reset();
            shownOnly.slot.reset();
            reportSink_(shownOnly);
        } else {
            reportSink_(effect);
        }
    }
    if (readOpen_ && !reading()) endReadWhenOver();
}

void TransferSession::onFailure(FailureSink sink)
{
    failure_ = std::move(sink);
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

void TransferSession::startRead(TransferHost& host, ReadEndSink ended)
{
    holdingFields_ = false;
    readHost_ = &host;
    reportGrace_.stop();
    readOpen_ = true;
    readReports_ = {};
    readEnded_ = std::move(ended);
    // The ninth step, tried, leaves the read waiting for its reports.
    read_ = {[this](int) {
                 reportGrace_.start();
                 endReadWhenOver();
             },
             0};
    readStep_ = kStartedStep;
    readTimer_.start();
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
    // The sink may start another read, which replaces what is kept here.
    const ReadEndSink ended = std::move(readEnded_);
    const ReadEnd end{read_.failedSteps, std::move(readReports_)};
    readReports_ = {};
    if (ended) ended(end);
}

void TransferSession::startCheck(TransferHost& host, ReadEndSink ended)
{
    startRead(host, std::move(ended));
    holdingFields_ = true;
}

void TransferSession::startWrite(WriteHost& host, EndSink ended)
{
    holdingFields_ = false;
    writeHost_ = &host;
    write_ = {std::move(ended), 0};
    writeStep_ = kStartedStep;
    writeTimer_.start();
}

void TransferSession::send(const std::string& command)
{
    line_.port().sendText(command);
}

void TransferSession::tick(QTimer& timer, int& step, Sequence& sequence, const std::function<void()>& work)
{
    if (step >= kIdleStep) return;
    try {
        const StopWhenIdle stop(timer, step);
        work();
    } catch (...) {
        ++sequence.failedSteps;
        if (failure_) failure_(std::current_exception());
    }
    if (step >= kIdleStep && sequence.ended) {
        const EndSink ended = sequence.ended;  // the end may start the sequence again
        ended(sequence.failedSteps);
    }
}

void TransferSession::readTick()
{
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
