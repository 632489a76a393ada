#include "link/tcom_data_packet.h"

void TComDataPacket::setStartString(std::string_view start)
{
    if (start == startString_) return;
    startString_ = start;
    reset();
}

void TComDataPacket::setStopString(std::string_view stop)
{
    if (stop == stopString_) return;
    stopString_ = stop;
    reset();
}

void TComDataPacket::reset()
{
    buffer_.clear();
    inPacket_ = false;
}

void TComDataPacket::handleChunk(std::string_view chunk)
{
    if (startString_.empty() || stopString_.empty()) return;  // not framing until both are set
    buffer_.append(chunk);
    // Packets are cut from `head` on and the consumed bytes erased once, so a large chunk of many
    // packets costs linear time.
    std::size_t head = 0;
    while (true) {
        if (!inPacket_) {
            const std::size_t start = buffer_.find(startString_, head);
            if (start == std::string::npos) break;  // kept until a start arrives or the limit drops it
            head = start;
            inPacket_ = true;
        }
        const std::size_t stop = buffer_.find(stopString_, head + startString_.size());
        if (stop == std::string::npos) break;
        const std::size_t end = stop + stopString_.size();
        const std::string packet = buffer_.substr(head, end - head);
        head = end;
        inPacket_ = false;
        if (OnPacket) OnPacket(packet);
    }
    buffer_.erase(0, head);
    if (buffer_.size() >= kMaxBufferSize) reset();
}

void frameTrackerPackets(TComDataPacket& framer)
{
    framer.setStartString("$");
    framer.setStopString("\n");
}
