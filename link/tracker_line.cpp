#include "link/tracker_line.h"

#include <utility>

TrackerLine::TrackerLine()
{
    frameTrackerPackets(framer_);
    framer_.OnPacket = [this](const std::string& packet) {
        if (reportHandler_) reportHandler_(handlePacket(packet));
    };
    port_.OnReceived = [this](std::string_view chunk) {
        if (observe_) observe_(chunk);
        framer_.handleChunk(chunk);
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
