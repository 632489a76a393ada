#include "link/tracker_line.h"

#include <utility>

TrackerLine::TrackerLine()
{
    frameTrackerPackets(framer_);
    port_.OnReceived = [this](std::string_view chunk) {
        if (observe_) observe_(chunk);
        framer_.handleChunk(chunk);
    };
}

void TrackerLine::onBytes(std::function<void(std::string_view chunk)> observe)
{
    observe_ = std::move(observe);
}

void TrackerLine::onPacket(std::function<void(const std::string& packet)> handle)
{
    framer_.OnPacket = std::move(handle);
}

void TrackerLine::onReport(std::function<void(const ReportEffect& effect)> handle)
{
    framer_.OnPacket = [handle = std::move(handle)](const std::string& packet) { handle(handlePacket(packet)); };
}
