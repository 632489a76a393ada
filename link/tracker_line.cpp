/*
 * Carries received bytes to the observer and the framer, turns each framed packet into a report
 * effect for the handler, and rearms the silence timer after every chunk and timeout.
 */
#include "link/tracker_line.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

LineTime now()
{
    return std::chrono::duration_cast<LineTime>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

TrackerLine::TrackerLine()
{
    frameTrackerPackets(framer_);
    framer_.OnPacket = [this](const FramedPacket& packet) {
        if (reportHandler_) reportHandler_(handlePacket(packet));
    };
    quiet_.setSingleShot(true);
    quiet_.setTimerType(Qt::PreciseTimer);
    // The port is the context object: declared last, it is destroyed first and takes this
    // connection with it while timer and framer still exist.
    QObject::connect(&quiet_, &QTimer::timeout, &port_, [this] {
        framer_.lineWentQuiet(now());
        tellQuietWhenDue();
    });
    port_.OnReceived = [this](std::string_view chunk) {
        if (observe_) observe_(chunk);
        framer_.handleChunk(chunk, now());
        tellQuietWhenDue();
    };
}

void TrackerLine::tellQuietWhenDue()
{
    const std::optional<LineTime> due = framer_.quietDue();
    if (!due) {
        quiet_.stop();
        return;
    }
    // A due time already past would give a negative interval; zero fires at the next event loop
    // pass.
    quiet_.start(std::max(LineTime{0}, *due - now()));
}

void TrackerLine::onBytes(std::function<void(std::string_view chunk)> observe)
{
    observe_ = std::move(observe);
}

void TrackerLine::onReport(std::function<void(const ReportEffect& effect)> handle)
{
    reportHandler_ = std::move(handle);
}
