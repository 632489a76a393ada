#include "core/tcom_data_packet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;

namespace {

// A framer set up as the window sets it: packets from "$" to line feed.
struct Framer {
    TComDataPacket framer;
    std::vector<std::string> packets;
    std::vector<FramedPacket> framed;

    explicit Framer(bool setStrings = true)
    {
        framer.OnPacket = [this](const FramedPacket& packet) {
            packets.push_back(packet.bytes);
            framed.push_back(packet);
        };
        if (setStrings) frameTrackerPackets(framer);
    }
    // The framer as the window sets it, after these chunks.
    explicit Framer(const std::vector<std::string>& chunks) : Framer()
    {
        for (const std::string& chunk : chunks) framer.handleChunk(chunk);
    }
};

TEST(TComDataPacket, CutsPacketsFromDollarToLineFeed)
{
    const std::string full = "$QVCR0APRS  0MYCALL9#144800\r\n";
    std::vector<std::string> bytewise;
    for (const char c : full) bytewise.push_back(std::string(1, c));
    const std::string x1023(1023, 'x');
    const std::string x2000(2000, 'x');

    const struct {
        std::string name;
        std::vector<std::string> chunks;
        std::vector<std::string> packets;
        std::string buffer;
        bool inPacket;
    } rows[] = {
        {"noise, packet, begun packet", {"xx$A\r\n$B"}, {"$A\r\n"}, "$B", true},
        {"begun packet completed", {"xx$A\r\n$B", "C\n"}, {"$A\r\n", "$BC\n"}, "", false},
        {"shortest packet", {"$\n"}, {"$\n"}, "", false},
        {"second dollar inside", {"$A$B\n"}, {"$A$B\n"}, "", false},
        {"leading line feed", {"\n$A\n"}, {"$A\n"}, "", false},
        {"line feed in the next chunk", {"$", "\n"}, {"$\n"}, "", false},
        {"several packets in one chunk", {"$A\n$B\n$C"}, {"$A\n", "$B\n"}, "$C", true},
        {"bytes without dollar kept", {"abc", "def"}, {}, "abcdef", false},
        {"kept bytes dropped at a dollar", {"abc", "d$E\n"}, {"$E\n"}, "", false},
        {"NUL bytes", {"\0$\0A\0\n\0"s}, {"$\0A\0\n"s}, "\0"s, false},
        {"one byte at a time", bytewise, {full}, "", false},
        {"1023 bytes kept", {"$" + x1023.substr(1)}, {}, "$" + x1023.substr(1), true},
        {"1023 bytes then line feed", {"$" + x1023.substr(1), "\n"}, {"$" + x1023.substr(1) + "\n"}, "", false},
        {"1024 bytes dropped", {"$" + x1023}, {}, "", false},
        {"nothing after the drop", {"$" + x1023, "\n"}, {}, "\n", false},  // a line feed alone is noise
        {"1024 bytes dropped over two chunks", {"$" + x1023.substr(512), x1023.substr(511)}, {}, "", false},
        {"1023 noise bytes kept", {x1023}, {}, x1023, false},
        {"1024 noise bytes dropped", {x1023 + "y", "$A\n"}, {"$A\n"}, "", false},
        {"packets first, then the overflow", {"$A\n$B\n$" + x1023}, {"$A\n", "$B\n"}, "", false},
        {"packet longer than the limit in one chunk", {"$" + x2000 + "\n$"}, {"$" + x2000 + "\n"}, "$", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Framer f(row.chunks);
        EXPECT_EQ(f.packets, row.packets);
        EXPECT_EQ(f.framer.buffer(), row.buffer);
        EXPECT_EQ(f.framer.inPacket(), row.inPacket);
    }
    Framer f;
    f.framer.handleChunk(std::string_view("$A\n$B\n", 3));
    EXPECT_EQ(f.packets, std::vector<std::string>{"$A\n"});
    EXPECT_EQ(f.framer.buffer(), "");
}

TEST(TComDataPacket, ChangingAStringEmptiesTheBuffer)
{
    const struct {
        std::string name;
        void (*change)(TComDataPacket&);
        bool emptied;
    } rows[] = {
        {"new start", [](TComDataPacket& p) { p.setStartString("#"); }, true},
        {"new stop", [](TComDataPacket& p) { p.setStopString("\r"); }, true},
        {"same start", [](TComDataPacket& p) { p.setStartString("$"); }, false},
        {"same stop", [](TComDataPacket& p) { p.setStopString("\n"); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Framer f;
        f.framer.handleChunk("$AB");
        row.change(f.framer);
        EXPECT_EQ(f.framer.buffer(), row.emptied ? "" : "$AB");
        EXPECT_EQ(f.framer.inPacket(), !row.emptied);
        f.framer.handleChunk("C\n");
        EXPECT_EQ(f.packets, row.emptied ? std::vector<std::string>{} : std::vector<std::string>{"$ABC\n"});
    }
}

// The interval and TxDelay travel as raw bytes, so a parameter report may hold a line feed among
// the 13 bytes after its head; only a line feed after them ends it.
TEST(TComDataPacket, KeepsAParameterReportWholePastALineFeedAmongItsValues)
{
    const std::string slot = "$QVCR0APRS  0MYCALL9#144800\r\n";
    const struct {
        std::string name;
        std::vector<std::string> chunks;
        std::vector<std::string> packets;
        std::string buffer;
    } rows[] = {
        {"interval byte 10", {"$QVPAR107\n2/>/R/[/b\r\n"}, {"$QVPAR107\n2/>/R/[/b\r\n"}, ""},
        {"TxDelay 10", {"$QVPAR107\x0f\n/>/R/[/b\r\n"}, {"$QVPAR107\x0f\n/>/R/[/b\r\n"}, ""},
        {"both", {"$QVPAR107\n\n/>/R/[/b\r\n"}, {"$QVPAR107\n\n/>/R/[/b\r\n"}, ""},
        {"every value a line feed, no CR", {"$QVPAR107" + std::string(10, '\n') + "\n"},
         {"$QVPAR107" + std::string(11, '\n')}, ""},
        {"split at that line feed", {"$QVPAR107\n", "\n/>/R/[", "/b\r\n$QV"}, {"$QVPAR107\n\n/>/R/[/b\r\n"}, "$QV"},
        {"split inside the head", {"$QVP", "AR107\n\n/>/R/[/b\r\n"}, {"$QVPAR107\n\n/>/R/[/b\r\n"}, ""},
        {"followed by another report", {"$QVPAR107\n2/>/R/[/b\r\n" + slot}, {"$QVPAR107\n2/>/R/[/b\r\n", slot}, ""},
        {"after noise and a broken report", {"xx$QVCR1AP$QVPAR107\n2/>/R/[/b\r\n"}, {"$QVCR1AP$QVPAR107\n2/>/R/[/b\r\n"}, ""},
        {"broken off before a line feed, then a slot report", {"$QVPAR10\n" + slot}, {"$QVPAR10\n", slot}, ""},
        // A head spelled by the values is one of the report's bytes, not a report of its own.
        {"values spell the head", {"$QVPAR107$QVPAR\n\n/b\r\n$A\n"}, {"$QVPAR107$QVPAR\n\n/b\r\n", "$A\n"}, ""},
        {"slot report ends at its first line feed", {"$QVCR0\nAB\n"}, {"$QVCR0\n"}, "AB\n"},
        {"parameter request ends where its run does not reach", {"$QVPA\nR107\n"}, {"$QVPA\n"}, "R107\n"},
        {"line feed just after the run", {"$QVPAR107" + std::string(10, 'x') + "\nY\n"},
         {"$QVPAR107" + std::string(10, 'x') + "\n"}, "Y\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Framer f(row.chunks);
        EXPECT_EQ(f.packets, row.packets);
        EXPECT_EQ(f.framer.buffer(), row.buffer);
    }
}

// Only a parameter report whole by its shape keeps the line feeds among its bytes: one that broke
// off ends at its first line feed like any other message, and a head among its bytes, or after
// that line feed, starts a packet of its own. Each row ends with the line going quiet.
TEST(TComDataPacket, EndsABrokenOffParameterReportAtItsFirstLineFeed)
{
    const std::string whole30 = "$QVPAR107\n2/>/R/[/b\r\n";  // interval byte 10: 30 s
    const struct {
        std::string name;
        std::vector<std::string> chunks;
        std::vector<std::string> packets;
    } rows[] = {
        {"two broken-off reports, each ending its line", {"$QVPAR81\n$QVPAR322]\n"}, {"$QVPAR81\n", "$QVPAR322]\n"}},
        {"the request echoed, then a line", {"$QVPAR\n", "hello world!\r\n"}, {"$QVPAR\n"}},
        {"echoed requests", {"$QVPAR\n$QVCR0\n$QVCR1\n"}, {"$QVPAR\n", "$QVCR0\n", "$QVCR1\n"}},
        {"a report cut short, then a whole one with a line feed in its values",
         {"$QVPAR107\x0f" "2/>/R\r\n" + whole30}, {"$QVPAR107\x0f" "2/>/R\r\n", whole30}},
        {"the same, one byte a chunk", [&] {
             std::vector<std::string> bytes;
             for (const char c : "$QVPAR107\x0f" "2/>/R\r\n" + whole30) bytes.push_back(std::string(1, c));
             return bytes;
         }(), {"$QVPAR107\x0f" "2/>/R\r\n", whole30}},
        {"a carriage return without its line feed at the end", {"$QVPAR107" + std::string(10, 'x') + "\rY\n"},
         {"$QVPAR107" + std::string(10, 'x') + "\rY\n"}},
        {"a control byte among the version", {"$QVPAR1\r7\n2/>/R/[/b\r\n"}, {"$QVPAR1\r7\n"}},
        {"a head inside a broken one's values, whole itself", {"$QVPAR107ab$QVPAR107\n2/>/R/[/b\r\n"},
         {"$QVPAR107ab$QVPAR107\n2/>/R/[/b\r\n"}},
        {"a broken-off report that the line leaves waiting", {"$QVPAR107\nab"}, {"$QVPAR107\n"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Framer f(row.chunks);
        f.framer.lineWentQuiet();
        EXPECT_EQ(f.packets, row.packets);
        EXPECT_FALSE(f.framer.awaitingMessageEnd());
    }
}

// A report whose end has not come waits for it as long as the line brings bytes; the quiet tells
// the framer that it will not come.
TEST(TComDataPacket, WaitsForAParameterReportsEndUntilTheLineGoesQuiet)
{
    Framer f(std::vector<std::string>{"$QVPAR322]\n"});
    EXPECT_TRUE(f.packets.empty());
    EXPECT_TRUE(f.framer.awaitingMessageEnd());
    f.framer.handleChunk("abc");
    EXPECT_TRUE(f.packets.empty());
    f.framer.lineWentQuiet();
    EXPECT_EQ(f.packets, std::vector<std::string>{"$QVPAR322]\n"});
    EXPECT_EQ(f.framer.buffer(), "abc");
    EXPECT_FALSE(f.framer.awaitingMessageEnd());

    // A report that is whole needs no quiet; a "$QV" whose bytes stopped is a message broken off.
    Framer g(std::vector<std::string>{"$QVPAR107\n2/>/R/[/b\r", "\n$QV"});
    EXPECT_EQ(g.packets, std::vector<std::string>{"$QVPAR107\n2/>/R/[/b\r\n"});
    g.framer.lineWentQuiet();
    EXPECT_EQ(g.packets, (std::vector<std::string>{"$QVPAR107\n2/>/R/[/b\r\n", "$QV"}));
    EXPECT_EQ(g.framer.buffer(), "");
    // Quiet with nothing waiting changes nothing.
    Framer h(std::vector<std::string>{"$GP", "GGA"});
    h.framer.lineWentQuiet();
    EXPECT_TRUE(h.packets.empty());
    EXPECT_EQ(h.framer.buffer(), "$GPGGA");
}

// Bytes that arrive before the window has set both strings are not framed and not kept.
TEST(TComDataPacket, FramesNothingBeforeBothStringsAreSet)
{
    Framer f(false);
    f.framer.handleChunk("$A\n");
    f.framer.setStartString("$");
    f.framer.handleChunk("$B\n$C");
    EXPECT_TRUE(f.packets.empty());
    EXPECT_EQ(f.framer.buffer(), "");
    f.framer.setStopString("\n");
    f.framer.handleChunk("D\n$E\n");
    EXPECT_EQ(f.packets, std::vector<std::string>{"$E\n"});
}

}  // namespace

namespace {

// What the framing decides about each packet, the line quiet after the bytes: the packet, what
// it is, and where its report text begins.
TEST(TComDataPacket, JudgesEachPacketOnce)
{
    using Kind = PacketKind;
    const std::string whole = "$QVPAR107\x0f" "2/>/R/[/b\r\n";
    const std::string slot = "$QVCR2APRS  0MYCALL9#144800\r\n";
    const struct {
        std::string name;
        std::string bytes;
        std::vector<FramedPacket> packets;
    } rows[] = {
        {"a whole parameter report", whole, {{whole, Kind::ParameterReport, 0}}},
        {"one with bytes after its values", "$QVPAR107\x0f" "2/>/R/[/b\rv2\r\n",
         {{"$QVPAR107\x0f" "2/>/R/[/b\rv2\r\n", Kind::ParameterReport, 0}}},
        {"a whole slot report", slot, {{slot, Kind::SlotReport, 0}}},
        {"a slot report with a frequency of four characters", "$QVCR2APRS  0#1448\r\n",
         {{"$QVCR2APRS  0#1448\r\n", Kind::DamagedReport, 0}}},
        {"a slot report broken off after its address", "$QVCR2APRS  0\n", {{"$QVCR2APRS  0\n", Kind::DamagedReport, 0}}},
        {"a slot report without its carriage return", "$QVCR2APRS  0MYCALL9#144800\n",
         {{"$QVCR2APRS  0MYCALL9#144800\n", Kind::DamagedReport, 0}}},
        {"a slot report of eight address bytes", "$QVCR2APRS  0M#144800\r\n",
         {{"$QVCR2APRS  0M#144800\r\n", Kind::DamagedReport, 0}}},
        {"a parameter report broken off", "$QVPAR107\x0f" "2/>", {{"$QVPAR107\x0f" "2/>", Kind::DamagedReport, 0}}},
        {"echoed requests", "$QVPAR\n$QVCR3\n", {{"$QVPAR\n", Kind::Other, 0}, {"$QVCR3\n", Kind::Other, 0}}},
        {"slot digit 8", "$QVCR8APRS  0MYCALL9#144800\r\n", {{"$QVCR8APRS  0MYCALL9#144800\r\n", Kind::Other, 0}}},
        {"a GPS sentence", "$GPGSA,A,3*39\r\n", {{"$GPGSA,A,3*39\r\n", Kind::Other, 0}}},
        {"a broken slot report, then a whole parameter report", "$QVCR1APRS  0MY" + whole,
         {{"$QVCR1APRS  0MY" + whole, Kind::ParameterReport, 15}}},
        {"a broken report runs into a sentence", "$QVCR3APRS$GPGSA,A,3*39\r\n",
         {{"$QVCR3APRS$GPGSA,A,3*39\r\n", Kind::Other, 10}}},
        {"a sentence, then a whole slot report", "$GPGSA,A" + slot, {{"$GPGSA,A" + slot, Kind::SlotReport, 8}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Framer f(std::vector<std::string>{row.bytes});
        f.framer.lineWentQuiet();
        EXPECT_EQ(f.framed, row.packets);
    }
}

// A report comes in one go: a pause of 200 ms among its bytes breaks it there, told by the next
// chunk's time or by the line once the quiet is due; a shorter one does not.
TEST(TComDataPacket, APauseAmongAReportsBytesBreaksIt)
{
    using namespace std::chrono_literals;
    const std::string head = "$QVPAR107\x0f";
    const std::string rest = "2/>/R/[/b\r\n";
    {
        Framer f;
        f.framer.handleChunk(head, 1000ms);
        EXPECT_EQ(f.framer.quietDue(), 1200ms);
        f.framer.handleChunk(rest, 1199ms);
        ASSERT_EQ(f.framed.size(), 1u);
        EXPECT_EQ(f.framed[0].kind, PacketKind::ParameterReport);
        EXPECT_EQ(f.framer.quietDue(), std::nullopt);
    }
    {
        Framer f;
        f.framer.handleChunk(head, 1000ms);
        f.framer.handleChunk(rest, 1200ms);
        EXPECT_EQ(f.framed, (std::vector<FramedPacket>{{head, PacketKind::DamagedReport, 0}}));
        EXPECT_EQ(f.framer.buffer(), rest);  // no "$" in it: noise, dropped when the next "$" comes
    }
    {
        Framer f;
        f.framer.handleChunk(head, 1000ms);
        f.framer.lineWentQuiet(1199ms);
        EXPECT_TRUE(f.framed.empty());
        EXPECT_TRUE(f.framer.awaitingMessageEnd());
        f.framer.lineWentQuiet(1200ms);
        EXPECT_EQ(f.framed, (std::vector<FramedPacket>{{head, PacketKind::DamagedReport, 0}}));
        EXPECT_FALSE(f.framer.awaitingMessageEnd());
        EXPECT_EQ(f.framer.quietDue(), std::nullopt);
    }
    {
        // A line that waits only for a line feed, not for a report's end, needs no quiet.
        Framer f;
        f.framer.handleChunk("$GPGSA,A,3", 1000ms);
        EXPECT_FALSE(f.framer.awaitingMessageEnd());
        f.framer.handleChunk("*39\r\n", 5000ms);
        EXPECT_EQ(f.packets, std::vector<std::string>{"$GPGSA,A,3*39\r\n"});
    }
}

}  // namespace
