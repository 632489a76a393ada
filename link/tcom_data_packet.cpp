#include "link/tcom_data_packet.h"

#include <algorithm>

#include "core/message_format.h"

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

void TComDataPacket::setUnbrokenRun(std::string_view head, std::size_t length)
{
    runHead_ = head;
    runLength_ = length;
    beginPacket();
}

void TComDataPacket::reset()
{
    buffer_.clear();
    inPacket_ = false;
}

void TComDataPacket::beginPacket()
{
    stopFrom_ = startString_.size();
    runHeadFrom_ = 0;
    runEnd_ = 0;
}

// The length of the packet at the start of `packet`, stop string included, or npos while its stop
// string has not come.
std::size_t TComDataPacket::packetLength(std::string_view packet)
{
    while (true) {
        const std::size_t stop = packet.find(stopString_, stopFrom_);
        if (stop == std::string_view::npos) {
            // The stop string may begin among the last bytes and end in the next chunk.
            if (packet.size() >= stopString_.size()) stopFrom_ = std::max(stopFrom_, packet.size() - stopString_.size() + 1);
            return std::string_view::npos;
        }
        if (!runHead_.empty()) {
            for (std::size_t head; (head = packet.find(runHead_, runHeadFrom_)) < stop; runHeadFrom_ = head + 1)
                if (head >= runEnd_) runEnd_ = head + runHead_.size() + runLength_;
        }
        if (stop >= runEnd_) return stop + stopString_.size();
        stopFrom_ = stop + 1;
    }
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
            beginPacket();
        }
        const std::size_t length = packetLength(std::string_view(buffer_).substr(head));
        if (length == std::string_view::npos) break;
        const std::string packet = buffer_.substr(head, length);
        head += length;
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
    // The interval and TxDelay travel as raw bytes: an interval of 30 to 32 seconds (byte 10) or a
    // TxDelay of 10 puts a line feed among the parameter report's 13 bytes after its head.
    framer.setUnbrokenRun(kParameterReportHead, kVersionBytes + kParameterValueBytes);
}
