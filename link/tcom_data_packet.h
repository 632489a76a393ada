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

    // A packet that holds `head` is not ended by a stop string among the `length` bytes after it:
    // a message of fixed length whose raw bytes may equal the stop string. A `head` that stands
    // inside such a run is one of its bytes and opens no run of its own. Empty: every stop ends.
    void setUnbrokenRun(std::string_view head, std::size_t length);

    void handleChunk(std::string_view chunk);

    // For tests and diagnostics.
    const std::string& buffer() const { return buffer_; }
    bool inPacket() const { return inPacket_; }

private:
    void reset();
    void beginPacket();
    std::size_t packetLength(std::string_view packet);

    std::string startString_;
    std::string stopString_;
    std::string runHead_;
    std::size_t runLength_ = 0;
    std::string buffer_;
    bool inPacket_ = false;
    // Offsets from the start of the packet being cut, kept between chunks so that no byte is
    // searched twice: where the next stop string may begin, where the next run head may begin,
    // and the end of the run that the last head opened.
    std::size_t stopFrom_ = 0;
    std::size_t runHeadFrom_ = 0;
    std::size_t runEnd_ = 0;
};

// The tracker's framing: every message starts with "$" and ends with a line feed, and a parameter
// report's version and value bytes may hold a line feed. Set here and nowhere else, for the
// window, the command line and their tests.
void frameTrackerPackets(TComDataPacket& framer);
