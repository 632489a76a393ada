// What the line brings, in any mix and cut into chunks of any size, becomes exactly the packets
// and reports that were sent: each whole report applies once, in order, whatever its value bytes
// hold; a report that broke off, an echoed request, a GPS sentence or noise never applies, and
// each of their lines with a "$" is a packet of its own, from its first "$" to its line feed.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/message_format.h"
#include "core/messages.h"
#include "core/parameter_report_shape.h"
#include "core/report_handling.h"
#include "link/tcom_data_packet.h"

namespace {

struct Stream {
    std::string bytes;
    std::vector<std::string> packets;  // as they must be delivered
    std::vector<std::string> reports;  // the report texts that must apply, in order
    // Where a "$QVPAR" stands that heads no whole report: its bytes, with whatever follows, must
    // not have the shape of one.
    std::vector<std::size_t> strayHeads;
};

class StreamMaker {
public:
    explicit StreamMaker(std::mt19937& random) : random_(random) {}

    Stream make(int messages)
    {
        Stream stream;
        for (int i = 0; i < messages; ++i) {
            switch (pick(6)) {
            case 0: addReport(stream, parameterReport()); break;
            case 1: addReport(stream, slotReport()); break;
            case 2: addLines(stream, brokenOff(pick(2) ? parameterReport() : slotReport())); break;
            case 3: addLines(stream, pick(2) ? buildParameterRequest() : buildSlotRequest(static_cast<int>(pick(8)))); break;
            case 4: addLines(stream, gpsSentence()); break;
            default: addLines(stream, noise()); break;
            }
        }
        return stream;
    }

private:
    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }
    char anyByte() { return static_cast<char>(pick(256)); }

    // A value byte, often one of those that mark messages, now and then a whole "$QVPAR" or "$QV".
    std::string valueBytes(std::size_t count)
    {
        static const std::string marks = "$QVPAR\r\n";
        std::string bytes;
        while (bytes.size() < count) {
            switch (pick(8)) {
            case 0: bytes += "$QVPAR"; break;
            case 1: bytes += "$QV"; break;
            case 2: case 3: case 4: bytes += marks[pick(marks.size())]; break;
            default: bytes += anyByte(); break;
            }
        }
        return bytes.substr(0, count);
    }

    std::string parameterReport()
    {
        static const std::string versions[] = {"107", "100", "2AB", "9.9"};
        return "$QVPAR" + versions[pick(4)] + valueBytes(kParameterValueBytes) + (pick(4) ? "\r\n" : "\n");
    }

    std::string slotReport()
    {
        static const std::string paths[] = {"APRS-0 MYCALL-9 RELAY-0 WIDE-0", "APRS", "APRS-0 WIDE2-2", "S57ABC-15 WIDE1-1"};
        PathSlot slot{paths[pick(4)], std::to_string(144000 + pick(1000)),
                      pick(2) ? Modulation::Afsk1200 : Modulation::Manchester2400};
        std::string report = buildSlotWrite(static_cast<int>(pick(8)), slot);
        report.replace(0, kSlotWriteHead.size(), kSlotReportHead);
        return report;
    }

    // The first bytes of a report, then the end of the line. A parameter report is cut anywhere
    // before its last value byte (cut after it, it is a whole one without its carriage return); a
    // slot report before its modulation flag, position 13 (from there on the tracker's slot
    // reports are decoded as they come, whole or not).
    std::string brokenOff(const std::string& report)
    {
        const bool parameters = report.starts_with(kParameterReportHead);
        const std::size_t longest = parameters ? kMinParameterReportSize - 1 : kMinSlotReportSize - 1;
        return report.substr(0, 1 + pick(longest)) + "\n";
    }

    std::string gpsSentence()
    {
        static const std::string sentences[] = {
            "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n",
            "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n",
            "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\r\n",
        };
        return sentences[pick(3)];
    }

    // Bytes of any value but "Q" (so no message head), with a "$" now and then, ending the line.
    std::string noise()
    {
        std::string bytes;
        for (std::size_t n = pick(30); n > 0; --n) {
            const char c = pick(10) ? anyByte() : '$';
            if (c != 'Q' && c != '\n') bytes += c;
        }
        return bytes + "\n";
    }

    static void addReport(Stream& stream, const std::string& report)
    {
        stream.bytes += report;
        stream.packets.push_back(report);
        stream.reports.push_back(report.substr(0, report.size() - 1));
    }

    // Bytes that hold no whole report: each of their lines with a "$" is a packet from that "$" on.
    static void addLines(Stream& stream, const std::string& bytes)
    {
        const std::size_t offset = stream.bytes.size();
        stream.bytes += bytes;
        for (std::size_t head = bytes.find(kParameterReportHead); head != std::string::npos;
             head = bytes.find(kParameterReportHead, head + 1))
            stream.strayHeads.push_back(offset + head);
        for (std::size_t from = 0; from < bytes.size();) {
            const std::size_t end = bytes.find('\n', from) + 1;
            const std::size_t start = bytes.find('$', from);
            if (start < end) stream.packets.push_back(bytes.substr(start, end - start));
            from = end;
        }
    }

    std::mt19937& random_;
};

// A broken-off report followed by bytes that put CR LF or LF just where a whole one ends is one
// whole report on the line, to the tracker's reader as to any other: such streams are not made.
bool isUnambiguous(const Stream& stream)
{
    for (const std::size_t head : stream.strayHeads)
        if (parameterReportShape(std::string_view(stream.bytes).substr(head)).verdict == ReportShape::Verdict::Whole)
            return false;
    return true;
}

TEST(FramedStream, EveryWholeReportAppliesOnceAndEveryOtherLineIsAPacketOfItsOwn)
{
    constexpr int kStreams = 20000;
    constexpr int kMessages = 40;
    std::mt19937 random(34);
    std::uniform_int_distribution<std::size_t> chunkSize(1, 64);
    int skipped = 0;
    for (int n = 0; n < kStreams; ++n) {
        const Stream stream = StreamMaker(random).make(kMessages);
        if (!isUnambiguous(stream)) {
            ++skipped;
            continue;
        }
        std::vector<std::string> packets;
        std::vector<std::string> applied;
        TComDataPacket framer;
        frameTrackerPackets(framer);
        framer.OnPacket = [&](const std::string& packet) {
            packets.push_back(packet);
            const ReportEffect effect = handlePacket(packet);
            if (effect.parameters || effect.slot) applied.push_back(effect.reportText);
        };
        for (std::size_t at = 0; at < stream.bytes.size();) {
            const std::size_t size = chunkSize(random);
            framer.handleChunk(std::string_view(stream.bytes).substr(at, size));
            at += size;
        }
        framer.lineWentQuiet();

        ASSERT_EQ(packets, stream.packets) << "stream " << n << ": " << testing::PrintToString(stream.bytes);
        ASSERT_EQ(applied, stream.reports) << "stream " << n;
        ASSERT_FALSE(framer.inPacket()) << "stream " << n;  // only noise without a "$" is left
    }
    // About one stream in fifteen holds such a fragment (20,000 streams of 40 messages: 1,338);
    // the rest are checked.
    EXPECT_LT(skipped, kStreams / 10);
}

}  // namespace
