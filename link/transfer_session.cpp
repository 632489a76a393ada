#include "link/transfer_session.h"

#include <utility>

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
    readTimer_.setInterval(periods.read);
    writeTimer_.setInterval(periods.write);
}

void TransferSession::onReport(std::function<void(const ReportEffect& effect)> sink)
{
    line_.onReport(std::move(sink));
}

void TransferSession::stop()
{
    readTimer_.stop();
    writeTimer_.stop();
    readStep_ = kIdleStep;
    writeStep_ = kIdleStep;
}

void TransferSession::startRead()
{
    readStep_ = kStartedStep;
    readTimer_.start();
}

void TransferSession::startWrite()
{
    writeStep_ = kStartedStep;
    writeTimer_.start();
}

void TransferSession::readTick(TransferHost& host)
{
    const StopWhenIdle stop(readTimer_, readStep_);
    ::readTick(readStep_, host);
}

void TransferSession::writeTick(WriteHost& host)
{
    const StopWhenIdle stop(writeTimer_, writeStep_);
    ::writeTick(writeStep_, host);
}
