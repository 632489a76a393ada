#include "link/tcom_data_packet.h"

#include <algorithm>
#include <utility>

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

void TComDataPacket::setHeldMessage(std::string_view head, ShapeRule shape)
{
    heldHead_ = head;
    heldShape_ = std::move(shape);
    beginPacket();
}

void TComDataPacket::reset()
{
    buffer_.clear();
    inPacket_ = false;
    beginPacket();
}

void TComDataPacket::beginPacket()
{
    stopFrom_ = startString_.size();
    stop_ = kNone;
    headFrom_ = 0;
    candidate_ = kNone;
}

// The next head to judge, before the packet's first stop string (or anywhere while that has not
// come). A head begun among the last bytes is looked for again when the next chunk completes it.
bool TComDataPacket::findCandidate(std::string_view packet)
{
    if (heldHead_.empty() || !heldShape_) return false;
    const std::size_t head = packet.find(heldHead_, headFrom_);
    if (head == kNone) {
        if (packet.size() >= heldHead_.size()) headFrom_ = std::max(headFrom_, packet.size() - heldHead_.size() + 1);
        return false;
    }
    if (head >= stop_) return false;
    candidate_ = head;
    headFrom_ = head + 1;
    return true;
}

// The length of the packet at the start of `packet`, its end included, or kNone while its end
// has not come.
std::size_t TComDataPacket::packetLength(std::string_view packet, bool quiet)
{
    if (stop_ == kNone) {
        stop_ = packet.find(stopString_, stopFrom_);
        // The stop string may begin among the last bytes and end in the next chunk.
        if (stop_ == kNone && packet.size() >= stopString_.size())
            stopFrom_ = std::max(stopFrom_, packet.size() - stopString_.size() + 1);
    }
    while (candidate_ != kNone || findCandidate(packet)) {
        const ReportShape shape = heldShape_(packet.substr(candidate_));
        if (shape.verdict == ReportShape::Verdict::Whole) return candidate_ + shape.length;
        if (shape.verdict == ReportShape::Verdict::Incomplete && !quiet) return kNone;
        candidate_ = kNone;  // not whole: its bytes are the packet's like any others
    }
    return stop_ == kNone ? kNone : stop_ + stopString_.size();
}

void TComDataPacket::handleChunk(std::string_view chunk)
{
    if (startString_.empty() || stopString_.empty()) return;  // not framing until both are set
    buffer_.append(chunk);
    frame(false);
}

void TComDataPacket::lineWentQuiet()
{
    if (startString_.empty() || stopString_.empty()) return;
    frame(true);
}

void TComDataPacket::frame(bool quiet)
{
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
        const std::size_t length = packetLength(std::string_view(buffer_).substr(head), quiet);
        if (length == kNone) break;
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
    // TxDelay of 10 puts a line feed among a parameter report's value bytes. A report that broke
    // off and ended its line early is no whole one, and its first line feed ends it.
    framer.setHeldMessage(kParameterReportHead, parameterReportShape);
}
