// The receive path on arbitrary line bytes: the framer, cut into arbitrary chunks as the serial
// port hands them over, with or without a pause after each, then every packet through the
// response handling and both report parsers.
//
// Input: byte 0, bits 0-2: how many chunk-size bytes follow (0: the stream goes as one chunk);
// bit 3: sizes count in steps of 16 bytes instead of 1; bit 4: the line pauses after each chunk.
// Each size byte v gives a chunk of v + 1 bytes (16 (v + 1) with bit 3), used in turn and again
// from the first. The rest is the stream.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/messages.h"
#include "core/report_handling.h"
#include "core/report_text.h"
#include "core/tcom_data_packet.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Framed {
    std::vector<FramedPacket> packets;
    bool overflowed = false;
};

// Feeds the stream in chunks of the given lengths, a pause after each when asked, and checks
// after every chunk that each packet is a run of the stream after the one before it, and that
// the framer holds the stream's last bytes, fewer than the limit.
Framed frame(std::string_view stream, const std::vector<std::size_t>& chunkLengths, bool pauses)
{
    TComDataPacket framer;
    frameTrackerPackets(framer);
    Framed framed;
    framer.OnPacket = [&framed](const FramedPacket& packet) { framed.packets.push_back(packet); };
    std::size_t pos = 0;
    std::size_t consumed = 0;  // the stream up to the end of the last packet
    std::size_t checked = 0;
    LineTime time{0};
    for (const std::size_t length : chunkLengths) {
        framer.handleChunk(stream.substr(pos, length), time);
        if (pauses) time += kLineQuiet;
        pos += length;
        for (; checked < framed.packets.size(); ++checked) {
            const std::string& bytes = framed.packets[checked].bytes;
            const std::size_t at = stream.find(bytes, consumed);
            require(at != std::string_view::npos && at + bytes.size() <= pos, "a packet is a run of the stream so far");
            consumed = at + bytes.size();
        }
        const std::string_view held = framer.buffer();
        require(held.size() < TComDataPacket::kMaxBufferSize, "the buffer stays below the limit after a chunk");
        require(stream.substr(0, pos).ends_with(held), "the buffer holds the stream's last bytes");
        // Where the chunks end decides what the limit drops once this much is held.
        if (pos - consumed >= TComDataPacket::kMaxBufferSize) framed.overflowed = true;
    }
    framer.lineWentQuiet();
    require(!framer.awaitingMessageEnd(), "nothing waits once the line is quiet");
    // The packets are runs of the stream in order, each from a "$".
    std::size_t from = 0;
    for (const FramedPacket& packet : framed.packets) {
        require(!packet.bytes.empty() && packet.bytes.front() == '$', "a packet begins with \"$\"");
        const std::size_t at = stream.find(packet.bytes, from);
        require(at != std::string_view::npos, "a packet is a run of the stream, after the one before it");
        from = at + packet.bytes.size();
    }
    return framed;
}

// A whole report is exactly its packet's bytes from its head, and of its shape; the response
// handling applies it, and nothing else.
void checkVerdict(const FramedPacket& packet)
{
    require(packet.textAt < packet.bytes.size(), "the text begins inside the packet");
    const std::string_view fromText = std::string_view(packet.bytes).substr(packet.textAt);
    const std::string text = trimPacket(packet);
    const ReportEffect effect = handlePacket(packet);
    require(effect.reportText == text, "the effect shows the packet's text");
    switch (packet.kind) {
    case PacketKind::ParameterReport:
        require(isWholeParameterReport(fromText), "a whole parameter report has its shape");
        require(effect.parameters.has_value() && !effect.slot, "a whole parameter report applies");
        break;
    case PacketKind::SlotReport:
        require(isWholeSlotReport(fromText), "a whole slot report has its shape");
        require(effect.slot.has_value() && !effect.parameters, "a whole slot report applies");
        break;
    default:
        require(!effect.parameters && !effect.slot, "no other packet applies");
        require(packet.bytes.find('$', packet.textAt + 1) == std::string::npos, "its text begins at its last \"$\"");
        break;
    }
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
    const bool pauses = (head & 0x10u) != 0;
    const Framed chunked = frame(stream, chunkLengths, pauses);

    // Chunking changes nothing as long as no buffer reaches the limit and the line never pauses
    // between chunks.
    std::vector<std::size_t> whole;
    if (!stream.empty()) whole.push_back(stream.size());
    const Framed inOne = frame(stream, whole, false);
    if (!pauses && !chunked.overflowed && !inOne.overflowed)
        require(chunked.packets == inOne.packets, "the same packets whatever the chunking");

    for (const FramedPacket& packet : chunked.packets) {
        checkVerdict(packet);
        const HeapBytes exactReport(trimPacket(packet));
        checkSlotParser(exactReport.view());
        checkParameterParser(exactReport.view());
    }
    return 0;
}
