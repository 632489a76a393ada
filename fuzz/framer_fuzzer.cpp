// The receive path on arbitrary line bytes: the framer, cut into arbitrary chunks as the serial
// port hands them over, then every packet through trimPacket and both report parsers.
//
// Input: byte 0, bits 0-2: how many chunk-size bytes follow (0: the stream goes as one chunk);
// bit 3: sizes count in steps of 16 bytes instead of 1; bit 4: the line goes quiet after each
// chunk. Each size byte v gives a chunk of v + 1 bytes (16 (v + 1) with bit 3), used in turn and
// again from the first. The rest is the stream.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/messages.h"
#include "core/report_text.h"
#include "fuzz/fuzz_support.h"
#include "link/tcom_data_packet.h"

namespace {

constexpr std::size_t kBufferLimit = 1024;

// The framing written as a byte-at-a-time machine over the whole stream, independent of how
// TComDataPacket searches its buffer. What the framer holds is always the stream's bytes from
// `heldFrom` to the end of the chunks so far: noise waits there until a "$" drops it, a packet
// grows there until it ends. A packet ends at its first line feed unless a "$QVPAR" before that
// line feed heads a whole parameter report: then at that report's end. Heads are judged in turn,
// each as soon as a byte shows it is not whole, or once its end has come (or, with the line quiet,
// at once); when none is whole, the bytes after the first line feed are framed again. Only at the
// end of a chunk does a held run of 1024 bytes or more go.
class ReferenceFramer {
public:
    explicit ReferenceFramer(std::string_view stream) : stream_(stream) {}

    std::vector<std::string_view> packets;
    bool inPacket = false;
    bool overflowed = false;

    void handleChunk(std::size_t length, bool quietAfter)
    {
        end_ += length;
        run(false);
        if (quietAfter) run(true);
    }

    std::string_view held() const { return stream_.substr(heldFrom_, end_ - heldFrom_); }

private:
    static constexpr std::size_t kNone = std::string_view::npos;

    enum class Verdict { Waiting, NotWhole, Whole };

    // The head at `head` judged on the bytes that have come: version bytes at 7 to 9 that are
    // printable and not "$", then the line feed at position 20, or CR at 20 and the line feed at 21.
    Verdict judge(std::size_t head, std::size_t& reportEnd) const
    {
        for (std::size_t i = 6; i < 9; ++i) {
            if (head + i >= end_) return Verdict::Waiting;
            const auto c = static_cast<unsigned char>(stream_[head + i]);
            if (c < 0x20 || c == 0x7f || c == '$') return Verdict::NotWhole;
        }
        if (head + 19 >= end_) return Verdict::Waiting;
        if (stream_[head + 19] == '\n') {
            reportEnd = head + 20;
            return Verdict::Whole;
        }
        if (stream_[head + 19] != '\r') return Verdict::NotWhole;
        if (head + 20 >= end_) return Verdict::Waiting;
        if (stream_[head + 20] != '\n') return Verdict::NotWhole;
        reportEnd = head + 21;
        return Verdict::Whole;
    }

    void emit(std::size_t packetEnd)
    {
        packets.push_back(stream_.substr(heldFrom_, packetEnd - heldFrom_));
        heldFrom_ = scan_ = packetEnd;
        inPacket = false;
        heads_.clear();
        stop_ = kNone;
    }

    // Judges the heads in turn; true when a packet ended.
    bool decide(bool quiet)
    {
        while (!heads_.empty()) {
            std::size_t reportEnd = 0;
            const Verdict verdict = judge(heads_.front(), reportEnd);
            if (verdict == Verdict::Whole) {
                emit(reportEnd);
                return true;
            }
            if (verdict == Verdict::Waiting && !quiet) return false;
            heads_.erase(heads_.begin());
        }
        if (stop_ == kNone) return false;
        emit(stop_ + 1);
        return true;
    }

    void step(std::size_t at, bool quiet)
    {
        const char c = stream_[at];
        if (!inPacket) {
            if (c != '$') return;
            heldFrom_ = at;
            inPacket = true;
        }
        // A "$QVPAR" that ends with this byte, within the packet and before its first line feed.
        if (stop_ == kNone && at >= heldFrom_ + 5 && stream_.substr(at - 5, 6) == "$QVPAR") heads_.push_back(at - 5);
        if (c == '\n' && at > heldFrom_ && stop_ == kNone) stop_ = at;
        decide(quiet);
    }

    void run(bool quiet)
    {
        do {
            while (scan_ < end_) step(scan_++, quiet);
        } while (inPacket && decide(quiet));
        if (end_ - heldFrom_ >= kBufferLimit) {
            heldFrom_ = scan_ = end_;
            inPacket = false;
            overflowed = true;
            heads_.clear();
            stop_ = kNone;
        }
    }

    std::string_view stream_;
    std::size_t end_ = 0;       // the bytes of the chunks so far
    std::size_t scan_ = 0;      // the next byte to look at
    std::size_t heldFrom_ = 0;
    std::vector<std::size_t> heads_;  // heads before the first line feed, not yet judged
    std::size_t stop_ = kNone;        // the packet's first line feed
};

struct Framed {
    std::vector<std::string> packets;
    bool overflowed = false;
};

// Feeds the stream in chunks of the given lengths to TComDataPacket and to the reference side by
// side; after every chunk both hold as many bytes in the same state and have delivered as many
// packets; in the end the same bytes and the same packets.
Framed frame(std::string_view stream, const std::vector<std::size_t>& chunkLengths, bool quietAfterEach)
{
    TComDataPacket framer;
    frameTrackerPackets(framer);
    std::vector<std::string> packets;
    framer.OnPacket = [&packets](const std::string& packet) { packets.push_back(packet); };

    ReferenceFramer reference(stream);
    std::size_t pos = 0;
    for (const std::size_t length : chunkLengths) {
        framer.handleChunk(stream.substr(pos, length));
        if (quietAfterEach) framer.lineWentQuiet();
        reference.handleChunk(length, quietAfterEach);
        pos += length;
        require(framer.buffer().size() == reference.held().size(), "buffer after a chunk as long as the reference's");
        require(framer.inPacket() == reference.inPacket, "in-packet state after a chunk as the reference");
        require(packets.size() == reference.packets.size(), "as many packets after a chunk as the reference");
    }
    require(framer.buffer() == reference.held(), "buffer in the end as the reference holds it");
    require(std::equal(packets.begin(), packets.end(), reference.packets.begin(), reference.packets.end()),
            "packets delivered as the reference delivers them");
    return {packets, reference.overflowed};
}

bool wholeReportReference(std::string_view text);

void checkPacket(std::string_view packet)
{
    require(packet.size() >= 2, "a packet holds at least \"$\" and the line feed");
    require(packet.front() == '$', "a packet begins with \"$\"");
    require(packet.back() == '\n', "a packet ends with a line feed");
    // A line feed before the last byte stands inside the whole parameter report the packet ends
    // with, and that report's head comes before the packet's first line feed.
    const std::size_t first = packet.find('\n');
    if (first + 1 < packet.size()) {
        bool covered = false;
        for (const std::size_t size : {21u, 20u}) {
            if (packet.size() < size) continue;
            const std::size_t head = packet.size() - size;
            covered = covered || (head < first && wholeReportReference(packet.substr(head, size - 1)));
        }
        require(covered, "an early line feed only inside the whole parameter report that ends the packet");
    }
}

// Whether the text from a "$QV" is a whole report, judged byte by byte: a slot report is "$QVCR",
// a digit 0..7, one or more seven-byte fields, "#", six bytes and a CR (14 + 7k bytes); a
// parameter report is "$QVPAR", three printable bytes other than "$", ten bytes, and a CR or
// nothing.
bool wholeReportReference(std::string_view text)
{
    const auto versionByte = [&text](std::size_t i) {
        const auto c = static_cast<unsigned char>(text[i]);
        return c >= 0x20 && c != 0x7f && c != '$';
    };
    if (text.substr(0, 6) == "$QVPAR")
        return (text.size() == 19 || (text.size() == 20 && text[19] == '\r')) && versionByte(6) && versionByte(7) &&
               versionByte(8);
    if (text.size() < 21 || text.substr(0, 5) != "$QVCR" || text[5] < '0' || text[5] > '7') return false;
    for (std::size_t k = 1; 14 + 7 * k <= text.size(); ++k)
        if (14 + 7 * k == text.size()) return text[6 + 7 * k] == '#' && text[13 + 7 * k] == '\r';
    return false;
}

// The report is the packet without its line feed: its last 20 or 19 bytes when they are a whole
// parameter report; otherwise from the last "$QV" on when a whole report stands there; otherwise
// from the last "$" after the first byte; without that, the whole of it.
void checkReportText(std::string_view packet, std::string_view report)
{
    const std::string_view body = packet.substr(0, packet.size() - 1);
    std::size_t from = std::string_view::npos;
    for (const std::size_t size : {20u, 19u})
        if (from == std::string_view::npos && body.size() >= size && body.substr(body.size() - size, 6) == "$QVPAR" &&
            wholeReportReference(body.substr(body.size() - size)))
            from = body.size() - size;
    if (from == std::string_view::npos) from = body.rfind("$QV");
    if (from == std::string_view::npos || !wholeReportReference(body.substr(from))) {
        from = body.rfind('$');
        if (from == std::string_view::npos) from = 0;
    }
    require(report == body.substr(from), "the report text is the packet cut to its last report");
}

void checkSlotParser(std::string_view text)
{
    const auto report = parseSlotReport(text);
    const bool recognisable = text.size() >= kMinSlotReportSize && text.starts_with("$QVCR") && text[5] >= '0' &&
                              text[5] <= '7';
    require(report.has_value() == recognisable, "a slot report is recognised by its prefix, digit and length");
    if (!report) return;
    require(report->slotIndex == text[5] - '0', "slot index from position 6");
    const bool flag = (static_cast<unsigned char>(text[12]) & 0x40u) != 0;
    require((report->slot.modulation == Modulation::Manchester2400) == flag, "modulation from bit 0x40 of position 13");
    require(report->slot.frequency.size() <= 6, "a frequency of at most six characters");
}

void checkParameterParser(std::string_view text)
{
    const auto report = parseParameterReport(text);
    const bool recognisable = text.size() >= kMinParameterReportSize && text.starts_with("$QVPAR");
    require(report.has_value() == recognisable, "a parameter report is recognised by its prefix and length");
    if (!report) return;
    const auto byteAt = [text](std::size_t position) { return static_cast<unsigned char>(text[position - 1]); };
    require(report->firmwareVersion == std::string{text[6], '.', text[7], text[8]}, "version from positions 7 to 9");
    require(report->parameters.beaconInterval == std::to_string(byteAt(10) * 3), "interval is three times byte 10");
    require(report->parameters.txDelay == std::to_string(byteAt(11)), "TxDelay is byte 11");
    for (std::size_t i = 0; i < report->parameters.symbols.size(); ++i) {
        require(report->parameters.symbols[i].tableChar == std::string(1, text[11 + 2 * i]), "table symbol");
        require(report->parameters.symbols[i].symbolChar == std::string(1, text[12 + 2 * i]), "symbol");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ByteReader input(data, size);
    const unsigned char head = input.next();
    const std::size_t sizeCount = std::min<std::size_t>(head & 0x07u, input.remaining());
    const std::size_t step = (head & 0x08u) ? 16 : 1;
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < sizeCount; ++i) sizes.push_back((input.next() + 1u) * step);
    // One exact copy of the stream, so that a read past its end is reported; the chunks are views
    // into it as the port's read buffer would be.
    const HeapBytes exactStream(input.rest());
    const std::string_view stream = exactStream.view();

    std::vector<std::size_t> chunkLengths;
    for (std::size_t pos = 0, i = 0; pos < stream.size(); ++i) {
        const std::size_t length = std::min(sizes.empty() ? stream.size() : sizes[i % sizes.size()], stream.size() - pos);
        chunkLengths.push_back(length);
        pos += length;
    }
    const bool quiet = (head & 0x10u) != 0;
    const Framed chunked = frame(stream, chunkLengths, quiet);

    // Chunking changes nothing as long as no buffer reaches the limit and the line never goes
    // quiet between chunks; when one does, where the chunks end decides what is dropped.
    std::vector<std::size_t> whole;
    if (!stream.empty()) whole.push_back(stream.size());
    const Framed inOne = frame(stream, whole, false);
    if (!quiet && !chunked.overflowed && !inOne.overflowed)
        require(chunked.packets == inOne.packets, "the same packets whatever the chunking");

    // Each packet goes on as the response handler takes it: cut to its last report, then offered
    // to both parsers.
    for (const std::string& packet : chunked.packets) {
        checkPacket(packet);
        const HeapBytes exactPacket(packet);
        const std::string report = trimPacket(exactPacket.view());
        checkReportText(packet, report);
        const HeapBytes exactReport(report);
        checkSlotParser(exactReport.view());
        checkParameterParser(exactReport.view());
    }
    return 0;
}
