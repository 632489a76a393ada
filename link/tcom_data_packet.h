#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/parameter_report_shape.h"

// Cuts the received byte stream into packets that run from the start string to the first stop
// string after it, both included. Plain C++ with no event loop: the port hands it chunks and it
// calls OnPacket once per complete packet, in order, before handleChunk returns.
class TComDataPacket {
public:
    using PacketHandler = std::function<void(const std::string& packet)>;

    // A buffer that holds this many bytes or more after a chunk is dropped whole.
    static constexpr std::size_t kMaxBufferSize = 1024;

    PacketHandler OnPacket;

    // Changing either string empties the buffer and leaves the packet, as the tracker's framing needs.
    void setStartString(std::string_view start);
    void setStopString(std::string_view stop);
    const std::string& startString() const { return startString_; }
    const std::string& stopString() const { return stopString_; }

    // Messages whose own bytes may hold the stop string: each begins with `head`, and `shape` judges
    // the bytes from a head on. A head that stands in a packet before its first stop string is
    // judged once its bytes have come: the first that turns out whole ends the packet at its own
    // end, one that turns out not whole is passed over, and with none the first stop string ends
    // the packet. A head after the packet's end starts a packet of its own. Empty: every first
    // stop string ends its packet.
    using ShapeRule = std::function<ReportShape(std::string_view fromHead)>;
    void setHeldMessage(std::string_view head, ShapeRule shape);

    void handleChunk(std::string_view chunk);
    // The line has gone quiet: a held message whose end has not come by now is not whole, and its
    // packet ends at its first stop string, as any other does.
    void lineWentQuiet();
    // Whether a head waits for the rest of its message (only then does the quiet matter).
    bool awaitingMessageEnd() const { return inPacket_ && candidate_ != kNone; }

    // For tests and diagnostics.
    const std::string& buffer() const { return buffer_; }
    bool inPacket() const { return inPacket_; }

private:
    static constexpr std::size_t kNone = std::string_view::npos;

    void reset();
    void beginPacket();
    void frame(bool quiet);
    std::size_t packetLength(std::string_view packet, bool quiet);
    bool findCandidate(std::string_view packet);

    std::string startString_;
    std::string stopString_;
    std::string heldHead_;
    ShapeRule heldShape_;
    std::string buffer_;
    bool inPacket_ = false;
    // Offsets from the start of the packet being cut, kept between chunks so that a byte is looked
    // at again only when a held message turns out not whole: where the next stop string may begin,
    // the first stop string (once found), where the next head may begin, and the head being judged.
    std::size_t stopFrom_ = 0;
    std::size_t stop_ = kNone;
    std::size_t headFrom_ = 0;
    std::size_t candidate_ = kNone;
};

// The tracker's framing: every message starts with "$" and ends with a line feed, and a parameter
// report that is whole by its shape may hold a line feed among its value bytes. Set here and nowhere else, for the
// window, the command line and their tests.
void frameTrackerPackets(TComDataPacket& framer);
