// The receive path on arbitrary line bytes: the framer, cut into arbitrary chunks as the serial
// port hands them over, then every packet through trimPacket and both report parsers.
//
// Input: byte 0, bits 0-2: how many chunk-size bytes follow (0: the stream goes as one chunk);
// bit 3: sizes count in steps of 16 bytes instead of 1. Each size byte v gives a chunk of v + 1
// bytes (16 (v + 1) with bit 3), used in turn and again from the first. The rest is the stream.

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
// grows there until its line feed. A "$QVPAR" in a packet, unless it stands among the 13 bytes
// after an earlier one, makes a line feed among its own 13 bytes after it part of the packet.
// Only at the end of a chunk does a held run of 1024 bytes or more go.
class ReferenceFramer {
public:
    explicit ReferenceFramer(std::string_view stream) : stream_(stream) {}

    std::vector<std::string_view> packets;
    bool inPacket = false;
    bool overflowed = false;

    void handleChunk(std::size_t length)
    {
        const std::size_t end = fed_ + length;
        for (; fed_ < end; ++fed_) {
            const char c = stream_[fed_];
            if (!inPacket) {
                if (c == '$') {
                    heldFrom_ = fed_;
                    inPacket = true;
                    runEnd_ = 0;
                }
                continue;
            }
            // A "$QVPAR" that ends with this byte, within the packet and after any run.
            if (fed_ >= heldFrom_ + 5 && fed_ - 5 >= runEnd_ && stream_.substr(fed_ - 5, 6) == "$QVPAR")
                runEnd_ = fed_ + 1 + 13;
            if (c == '\n' && fed_ >= runEnd_) {
                packets.push_back(stream_.substr(heldFrom_, fed_ + 1 - heldFrom_));
                heldFrom_ = fed_ + 1;
                inPacket = false;
            }
        }
        if (fed_ - heldFrom_ >= kBufferLimit) {
            heldFrom_ = fed_;
            inPacket = false;
            overflowed = true;
        }
    }

    std::string_view held() const { return stream_.substr(heldFrom_, fed_ - heldFrom_); }

private:
    std::string_view stream_;
    std::size_t fed_ = 0;
    std::size_t heldFrom_ = 0;
    std::size_t runEnd_ = 0;  // a line feed before this stream position is inside a parameter report
};

struct Framed {
    std::vector<std::string> packets;
    bool overflowed = false;
};

// Feeds the stream in chunks of the given lengths to TComDataPacket and to the reference side by
// side; after every chunk both hold as many bytes in the same state and have delivered as many
// packets; in the end the same bytes and the same packets.
Framed frame(std::string_view stream, const std::vector<std::size_t>& chunkLengths)
{
    TComDataPacket framer;
    frameTrackerPackets(framer);
    std::vector<std::string> packets;
    framer.OnPacket = [&packets](const std::string& packet) { packets.push_back(packet); };

    ReferenceFramer reference(stream);
    std::size_t pos = 0;
    for (const std::size_t length : chunkLengths) {
        framer.handleChunk(stream.substr(pos, length));
        reference.handleChunk(length);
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

void checkPacket(std::string_view packet)
{
    require(packet.size() >= 2, "a packet holds at least \"$\" and the line feed");
    require(packet.front() == '$', "a packet begins with \"$\"");
    require(packet.back() == '\n', "a packet ends with a line feed");
    // A line feed before the last byte stands among the 13 bytes after a "$QVPAR".
    for (std::size_t at = packet.find('\n'); at + 1 < packet.size(); at = packet.find('\n', at + 1)) {
        const std::size_t head = packet.rfind("$QVPAR", at);
        require(head != std::string_view::npos && at - head < 6 + 13, "an early line feed only inside a parameter report");
    }
}

// Whether the text from a "$QV" is a whole report, judged byte by byte: a slot report is "$QVCR",
// a digit 0..7, one or more seven-byte fields, "#", six bytes and a CR (14 + 7k bytes); a
// parameter report is "$QVPAR", three bytes other than "$", ten bytes, and a CR or nothing.
bool wholeReportReference(std::string_view text)
{
    if (text.substr(0, 6) == "$QVPAR")
        return (text.size() == 19 || (text.size() == 20 && text[19] == '\r')) && text[6] != '$' && text[7] != '$' &&
               text[8] != '$';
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
    const Framed chunked = frame(stream, chunkLengths);

    // Chunking changes nothing as long as no buffer reaches the limit; when one does, where the
    // chunks end decides what is dropped.
    std::vector<std::size_t> whole;
    if (!stream.empty()) whole.push_back(stream.size());
    const Framed inOne = frame(stream, whole);
    if (!chunked.overflowed && !inOne.overflowed)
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
