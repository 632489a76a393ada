#pragma once

#include <functional>
#include <string>
#include <string_view>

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

    void handleChunk(std::string_view chunk);

    // For tests and diagnostics.
    const std::string& buffer() const { return buffer_; }
    bool inPacket() const { return inPacket_; }

private:
    void reset();

    std::string startString_;
    std::string stopString_;
    std::string buffer_;
    bool inPacket_ = false;
};

// The tracker's framing: every message starts with "$" and ends with a line feed. Set here and
// nowhere else, for the window, the command line and their tests.
void frameTrackerPackets(TComDataPacket& framer);
