#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The tracker's messages carry no length: the framing finds them in the received bytes by their
// heads, their line feeds and the pace of the line, and decides once what each packet is. The
// response handling takes that verdict as it stands.

enum class PacketKind {
    ParameterReport,  // a whole parameter report
    SlotReport,       // a whole slot report
    DamagedReport,    // a report head whose report is not whole: broken off, or not of its shape
    Other,            // any other line: an echoed request, a GPS sentence, noise after a "$"
};

struct FramedPacket {
    std::string bytes;  // from its "$" to its line feed, or to where the bytes of a broken report stopped
    PacketKind kind = PacketKind::Other;
    // Where its report text begins: the whole report's head (after the remains of a broken one,
    // if any), or else the last "$" after the first byte.
    std::size_t textAt = 0;
    bool operator==(const FramedPacket&) const = default;
};

// The moment a chunk arrived, as a steady clock's milliseconds: only differences count.
using LineTime = std::chrono::milliseconds;

// The tracker sends a report in one go (20 bytes at 4800 baud take 42 ms): a pause this long
// inside a report's bytes means it broke off there.
inline constexpr std::chrono::milliseconds kLineQuiet{200};

// Cuts the received byte stream into packets that run from a "$" to the first line feed after
// it, both included, with two exceptions that the tracker's reports need:
//   - A parameter report ("$QVPAR", three version characters that are neither control bytes nor
//     "$", ten value bytes of any value, then any bytes but "$" and line feed up to its line feed)
//     keeps the line feeds among its values. A slot report ("$QVCR", a slot digit 0 to 7, seven
//     bytes an address field, "#", six frequency characters, CR, LF) ends at its line feed.
//   - A report head whose bytes stop (a pause of kLineQuiet, or the line gone quiet) before its
//     report is whole is broken: its packet ends at its first line feed or where its bytes stopped.
// A head inside a packet's bytes whose own report is whole is the report: the packet runs on to
// its end, and what stood before it is the remains of a broken message. A packet whose report is
// not whole names itself damaged when its text begins with a report head (a slot digit, or the
// version characters of a parameter report, after it), and other otherwise.
//
// Plain C++ with no event loop: the port hands it chunks with the time they came, and it calls
// OnPacket once per packet, in order, before handleChunk returns. When no bytes come, the line
// tells it the line went quiet.
class TComDataPacket {
public:
    using PacketHandler = std::function<void(const FramedPacket& packet)>;

    // A buffer that holds this many bytes or more after a chunk is dropped whole.
    static constexpr std::size_t kMaxBufferSize = 1024;

    PacketHandler OnPacket;

    // Changing either string empties the buffer and leaves the packet, as the tracker's framing needs.
    void setStartString(std::string_view start);
    void setStopString(std::string_view stop);
    const std::string& startString() const { return startString_; }
    const std::string& stopString() const { return stopString_; }

    // A chunk that came at `at`; without a time, right after the chunk before it.
    void handleChunk(std::string_view chunk, LineTime at);
    void handleChunk(std::string_view chunk);
    // The line has carried no byte since the last chunk: now, or (with a time) when the last chunk
    // came kLineQuiet or more before `now`. A report head still waiting for its end is broken.
    void lineWentQuiet();
    void lineWentQuiet(LineTime now);
    // Whether a report head waits for the rest of its report (only then does the quiet matter),
    // and when the quiet is due: the line tells the framer at that moment if no byte has come.
    bool awaitingMessageEnd() const { return awaitingEnd_; }
    std::optional<LineTime> quietDue() const;

    // For tests and diagnostics.
    const std::string& buffer() const { return buffer_; }
    bool inPacket() const { return inPacket_; }

private:
    void reset();
    void frame();

    std::string startString_;
    std::string stopString_;
    std::string buffer_;
    bool inPacket_ = false;
    bool awaitingEnd_ = false;
    // Offsets in the buffer before which the line paused for kLineQuiet or more; the buffer's
    // size when it is quiet now. Ascending.
    std::vector<std::size_t> pauses_;
    std::optional<LineTime> lastChunkAt_;
};

// The tracker's framing: every message starts with "$" and ends with a line feed. Set here and
// nowhere else, for the window, the command line and their tests.
void frameTrackerPackets(TComDataPacket& framer);

// What a whole report looks like, for the bytes from its head on (its line feed included).
bool isWholeParameterReport(std::string_view message);
bool isWholeSlotReport(std::string_view message);
