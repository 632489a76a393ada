// What the line brings, in any mix, with pauses of any length between its pieces and cut into
// chunks of any size, becomes exactly the reports that were sent whole: each applies once, in
// order, whatever its value bytes hold; a report that broke off (ending its line or not), an echoed
// request, a GPS sentence or noise never applies. Only one form of stream cannot be told by its
// bytes and their timing (README, "Using it"): a report head that was not sent
// as the head of a whole report, followed within kLineQuiet by bytes that give it the shape of a
// whole report. Such streams are made too, counted, and checked for everything outside that head.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/message_format.h"
#include "core/messages.h"
#include "core/report_handling.h"
#include "core/tcom_data_packet.h"

namespace {

using namespace std::chrono_literals;

struct Piece {
    std::string bytes;
    std::chrono::milliseconds pauseBefore{0};
    bool wholeReport = false;
};

struct Stream {
    std::vector<Piece> pieces;
    std::string bytes() const
    {
        std::string all;
        for (const Piece& piece : pieces) all += piece.bytes;
        return all;
    }
};

bool isVersionCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte != 0x7f && c != '$';
}

// Where a "$" heads a report: "$QVPAR" and three version characters, or "$QVCR" and a digit 0..7.
bool isHead(std::string_view from)
{
    if (from.starts_with("$QVPAR") && from.size() >= 9)
        return isVersionCharacter(from[6]) && isVersionCharacter(from[7]) && isVersionCharacter(from[8]);
    return from.starts_with("$QVCR") && from.size() >= 6 && from[5] >= '0' && from[5] <= '7';
}

// The length of the whole report that `from` begins with, judged on these bytes alone; 0 if none.
std::size_t wholeShape(std::string_view from)
{
    if (from.starts_with("$QVPAR")) {
        // A line feed right after the values, or after a CR there, ends it; else the first one.
        std::size_t end = from.find('\n', kMinParameterReportSize);
        if (from.size() > kMinParameterReportSize + 1 && from.substr(kMinParameterReportSize, 2) == "\r\n")
            end = kMinParameterReportSize + 1;
        return end != std::string_view::npos && isWholeParameterReport(from.substr(0, end + 1)) ? end + 1 : 0;
    }
    const std::size_t lineFeed = from.find('\n');
    return lineFeed != std::string_view::npos && isWholeSlotReport(from.substr(0, lineFeed + 1)) ? lineFeed + 1 : 0;
}

// What the framer is given: the stream's chunks, each with the time it came.
struct Chunk {
    std::size_t at = 0;
    std::size_t size = 0;
    LineTime time{0};
};

// The stream as the port hands it over: chunks of 1 to 64 bytes that never span a pause, the
// line's bytes taking 2 ms each (4800 baud).
std::vector<Chunk> chunksOf(const Stream& stream, std::mt19937& random)
{
    std::uniform_int_distribution<std::size_t> chunkSize(1, 64);
    std::vector<Chunk> chunks;
    std::size_t at = 0;
    LineTime time{0};
    for (const Piece& piece : stream.pieces) {
        time += piece.pauseBefore;
        for (std::size_t from = 0; from < piece.bytes.size();) {
            const std::size_t size = std::min(chunkSize(random), piece.bytes.size() - from);
            time += std::chrono::milliseconds(2 * size);
            chunks.push_back({at + from, size, time});
            from += size;
        }
        at += piece.bytes.size();
    }
    return chunks;
}

// Offsets before which the line paused for kLineQuiet or more, as the framer sees the chunks;
// the stream's end, where the line goes quiet, is one.
std::vector<std::size_t> pausesOf(const std::vector<Chunk>& chunks, std::size_t streamSize)
{
    std::vector<std::size_t> pauses;
    for (std::size_t i = 1; i < chunks.size(); ++i)
        if (chunks[i].time - chunks[i - 1].time >= kLineQuiet) pauses.push_back(chunks[i].at);
    pauses.push_back(streamSize);
    return pauses;
}

struct SentReport {
    std::size_t at = 0;
    std::size_t end = 0;
};

// The counted form: a head that no whole report was sent from, whose bytes up to the next pause
// have the shape of a whole report. A fragment's head whose shape runs over the head of a whole
// report sent after it is no such head: that report is the one taken.
struct Ambiguity {
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // each such head's shape
};

Ambiguity ambiguityOf(std::string_view bytes, const std::vector<SentReport>& sent, const std::vector<std::size_t>& pauses)
{
    Ambiguity ambiguity;
    std::size_t next = 0;  // the first sent report not before `head`
    for (std::size_t head = bytes.find('$'); head != std::string_view::npos; head = bytes.find('$', head + 1)) {
        while (next < sent.size() && sent[next].at < head) ++next;
        if (next < sent.size() && sent[next].at == head) continue;
        if (!isHead(bytes.substr(head))) continue;
        const auto pause = std::upper_bound(pauses.begin(), pauses.end(), head);
        const std::size_t runEnd = pause == pauses.end() ? bytes.size() : *pause;
        const std::size_t shape = wholeShape(bytes.substr(head, runEnd - head));
        if (shape == 0) continue;
        const bool insideASentReport = next > 0 && sent[next - 1].end > head;
        const bool sentReportTaken = next < sent.size() && sent[next].at < head + shape;
        if (insideASentReport || !sentReportTaken) ambiguity.spans.emplace_back(head, head + shape);
    }
    return ambiguity;
}

class StreamMaker {
public:
    explicit StreamMaker(std::mt19937& random) : random_(random) {}

    Stream make(int pieces)
    {
        Stream stream;
        for (int i = 0; i < pieces; ++i) {
            Piece piece;
            switch (pick(7)) {
            case 0: piece = {parameterReport(), {}, true}; break;
            case 1: piece = {slotReport(), {}, true}; break;
            case 2: case 3: piece.bytes = fragment(pick(2) ? parameterReport() : slotReport()); break;
            case 4: piece.bytes = pick(2) ? buildParameterRequest() : buildSlotRequest(static_cast<int>(pick(8))); break;
            case 5: piece.bytes = gpsSentence(); break;
            default: piece.bytes = noise(); break;
            }
            // Pieces follow at once or after a pause of up to half a second.
            piece.pauseBefore = pick(3) == 0 ? 0ms : std::chrono::milliseconds(pick(501));
            stream.pieces.push_back(piece);
        }
        return stream;
    }

private:
    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }
    char anyByte() { return static_cast<char>(pick(256)); }

    // A value byte, often one of those that mark messages, now and then a whole "$QVPAR" or "$QV".
    std::string valueBytes(std::size_t count, bool lineFeeds)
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
        bytes.resize(count);
        if (!lineFeeds) std::replace(bytes.begin(), bytes.end(), '\n', ' ');
        return bytes;
    }

    std::string parameterReport()
    {
        static const std::string versions[] = {"107", "100", "2AB", "9.9"};
        std::string report = "$QVPAR" + versions[pick(4)] + valueBytes(kParameterValueBytes, true);
        // Further bytes before the line feed come only after values without "$" or a line feed.
        const bool plainValues = report.find_first_of("$\n", 1) == std::string::npos;
        switch (pick(6)) {
        case 0: report += "\n"; break;
        case 1: report += plainValues ? "\rv2\r\n" : "\r\n"; break;
        default: report += "\r\n"; break;
        }
        return report;
    }

    std::string slotReport()
    {
        static const std::string paths[] = {"APRS-0 MYCALL-9 RELAY-0 WIDE-0", "APRS", "APRS-0 WIDE2-2", "S57ABC-15 WIDE1-1"};
        std::string area;
        if (pick(4) == 0) {
            // Address bytes of any value but a line feed, "$" and "$QV" among them.
            area = valueBytes(kAddressFieldSize * (1 + pick(4)), false);
        } else {
            area = encodePath(paths[pick(4)]);
            if (pick(2)) area[kAddressFieldSize - 1] |= static_cast<char>(0x40);
            if (pick(8) == 0) area[pick(area.size())] = '$';  // a "$" in a call
        }
        return "$QVCR" + std::to_string(pick(8)) + area + "#" + std::to_string(144000 + pick(1000)) + "\r\n";
    }

    // The first bytes of a report, cut anywhere before its line feed; the line then ends, or not.
    // A line feed after all ten values of a parameter report, or after a slot report's carriage
    // return, would make a whole report of them: such a fragment ends its line earlier.
    std::string fragment(const std::string& report)
    {
        if (pick(2)) return report.substr(0, 1 + pick(report.size() - 2));
        const std::size_t longest = report.starts_with(kParameterReportHead) ? kMinParameterReportSize - 1 : report.size() - 2;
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

    // Bytes of any value, with a "$" now and then, ending the line or not.
    std::string noise()
    {
        std::string bytes;
        for (std::size_t n = pick(30); n > 0; --n) bytes += pick(10) ? anyByte() : '$';
        if (pick(2)) bytes += "\n";
        return bytes;
    }

    std::mt19937& random_;
};

struct Outcome {
    std::vector<std::string> applied;  // report texts, in order
    bool inPacket = false;
};

Outcome frame(const std::string& bytes, const std::vector<Chunk>& chunks)
{
    Outcome outcome;
    TComDataPacket framer;
    frameTrackerPackets(framer);
    framer.OnPacket = [&](const FramedPacket& packet) {
        const ReportEffect effect = handlePacket(packet);
        if (effect.parameters || effect.slot) outcome.applied.push_back(effect.reportText);
    };
    for (const Chunk& chunk : chunks) framer.handleChunk(std::string_view(bytes).substr(chunk.at, chunk.size), chunk.time);
    framer.lineWentQuiet(chunks.empty() ? LineTime{0} : chunks.back().time + kLineQuiet);
    outcome.inPacket = framer.awaitingMessageEnd();
    return outcome;
}

// How many of the streams made below hold the form that bytes and timing cannot tell. The test
// fails when a change of the framing makes it more.
constexpr int kStreams = 20000;
constexpr int kAmbiguousStreams = 1991;

TEST(FramedStream, EveryReportSentWholeAppliesOnceAndNothingElseDoes)
{
    constexpr int kPieces = 40;
    std::mt19937 random(40);
    int ambiguous = 0;
    for (int n = 0; n < kStreams; ++n) {
        const Stream stream = StreamMaker(random).make(kPieces);
        const std::string bytes = stream.bytes();
        const std::vector<Chunk> chunks = chunksOf(stream, random);
        std::vector<SentReport> sent;
        std::vector<std::string> reports;
        std::size_t at = 0;
        for (const Piece& piece : stream.pieces) {
            if (piece.wholeReport) {
                sent.push_back({at, at + piece.bytes.size()});
                reports.push_back(piece.bytes.substr(0, piece.bytes.size() - 1));
            }
            at += piece.bytes.size();
        }
        const Ambiguity ambiguity = ambiguityOf(bytes, sent, pausesOf(chunks, bytes.size()));
        const Outcome outcome = frame(bytes, chunks);
        ASSERT_FALSE(outcome.inPacket) << "stream " << n;
        if (ambiguity.spans.empty()) {
            ASSERT_EQ(outcome.applied, reports) << "stream " << n << ": " << testing::PrintToString(bytes);
            continue;
        }
        // Every report sent whole apart from the counted heads still applies, in order.
        ++ambiguous;
        std::vector<std::string> clear;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            bool overlaps = false;
            for (const auto& [from, to] : ambiguity.spans) overlaps = overlaps || (sent[i].at < to && from < sent[i].end);
            if (!overlaps) clear.push_back(reports[i]);
        }
        std::size_t found = 0;
        for (const std::string& text : outcome.applied)
            if (found < clear.size() && text == clear[found]) ++found;
        ASSERT_EQ(found, clear.size()) << "stream " << n << ": " << testing::PrintToString(bytes);
        ASSERT_LE(outcome.applied.size(), clear.size() + 2 * ambiguity.spans.size()) << "stream " << n;
    }
    RecordProperty("ambiguous", ambiguous);
    std::cout << kStreams << " streams of " << kPieces << " pieces, " << ambiguous
              << " holding a head that bytes and timing cannot tell\n";
    EXPECT_LE(ambiguous, kAmbiguousStreams);
}

// Broken-off parameter reports in the answer to "$QVPAR\n": none of them is of the counted form,
// and only the report sent whole applies.
TEST(FramedStream, BrokenOffParameterReportsBeforeOrInsteadOfAWholeOne)
{
    const std::string whole = "$QVPAR107\x0f\n/>/R/[/b\r\n";  // interval 45, TxDelay 10 (a line feed)
    const std::string whole30 = "$QVPAR107\n2/>/R/[/b\r\n";   // interval 30
    const struct {
        const char* name;
        std::vector<Piece> pieces;
    } rows[] = {
        {"broken off after 13 bytes, an echo 500 ms later", {{"$QVPAR107\x0f" "2/>"}, {"$QVPAR\n", 500ms}}},
        {"broken off, then at once a whole report", {{"$QVPAR107"}, {whole, 0ms, true}}},
        {"broken off after the interval byte, then at once a whole report", {{"$QVPAR107\n"}, {whole, 0ms, true}}},
        {"broken off after the interval byte, a whole report 500 ms later", {{"$QVPAR107\n"}, {whole, 500ms, true}}},
        {"two broken-off reports", {{"$QVPAR107"}, {"$QVPAR107\x0f\n", 500ms}}},
        {"two broken-off reports, 200 ms apart", {{"$QVPAR107"}, {"$QVPAR107\x0f\n", 200ms}}},
        {"broken off, a whole 30 s report at once", {{"$QVPAR1"}, {whole30, 0ms, true}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Stream stream{row.pieces};
        const std::string bytes = stream.bytes();
        std::vector<Chunk> chunks;
        std::vector<SentReport> sent;
        std::vector<std::string> reports;
        std::size_t at = 0;
        LineTime time{0};
        for (const Piece& piece : row.pieces) {
            time += piece.pauseBefore;
            chunks.push_back({at, piece.bytes.size(), time});
            if (piece.wholeReport) {
                sent.push_back({at, at + piece.bytes.size()});
                reports.push_back(piece.bytes.substr(0, piece.bytes.size() - 1));
            }
            at += piece.bytes.size();
        }
        EXPECT_TRUE(ambiguityOf(bytes, sent, pausesOf(chunks, bytes.size())).spans.empty());
        EXPECT_EQ(frame(bytes, chunks).applied, reports);
    }
}

}  // namespace
