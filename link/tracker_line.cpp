#include "link/tracker_line.h"

#include <utility>

TrackerLine::TrackerLine()
{
    frameTrackerPackets(framer_);
    framer_.OnPacket = [this](const std::string& packet) {
        if (reportHandler_) reportHandler_(handlePacket(packet));
    };
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietAfter);
    QObject::connect(&quiet_, &QTimer::timeout, &port_, [this] { framer_.lineWentQuiet(); });
    port_.OnReceived = [this](std::string_view chunk) {
        if (observe_) observe_(chunk);
        framer_.handleChunk(chunk);
        if (framer_.awaitingMessageEnd())
            quiet_.start();
        else
            quiet_.stop();
    };
}

void TrackerLine::onBytes(std::function<void(std::string_view chunk)> observe)
{
    observe_ = std::move(observe);
}

void TrackerLine::onReport(std::function<void(const ReportEffect& effect)> handle)
{
    reportHandler_ = std::move(handle);
}
