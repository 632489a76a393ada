#include "core/report_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/messages.h"
#include "core/report_handling.h"
#include "core/tcom_data_packet.h"

using namespace std::string_literals;

namespace {

// The last packet the framing makes of these bytes, the line quiet after them, as the response
// handling takes it.
ReportEffect handled(std::string_view bytes)
{
    TComDataPacket framer;
    frameTrackerPackets(framer);
    ReportEffect last;
    framer.OnPacket = [&](const FramedPacket& packet) { last = handlePacket(packet); };
    framer.handleChunk(bytes);
    framer.lineWentQuiet();
    return last;
}

std::string reportText(std::string_view bytes)
{
    return handled(bytes).reportText;
}

const std::string kParameterReport = "$QVPAR107\x0f" "2/>/R/[/b\r";
const std::string kSlotReport = "$QVCR3APRS  pMYCALL9WIDE  0#144800\r";

TEST(TrimPacket, CutsPacketToItsLastReport)
{
    const std::string longNoise(500, 'x');
    const struct {
        std::string name, packet, text;
    } rows[] = {
        {"bare dollar", "$\n", "$"},
        {"two dollars", "$$\n", "$"},
        {"last dollar without a report", "$A$B\n", "$B"},
        {"single report keeps its CR", kSlotReport + "\n", kSlotReport},
        {"no second dollar", "$ABC\n", "$ABC"},
        {"broken slot report, then a parameter report", "$QVCR1APRS  0MY" + kParameterReport + "\n",
         kParameterReport},
        {"long packet", "$QVCR2" + longNoise + kSlotReport + "\n", kSlotReport},
        {"no whole report after the last prefix", "$A$QVX$B\n", "$B"},
        {"NUL bytes", "$QVCR0\0\0\0#\0\r\n"s, "$QVCR0\0\0\0#\0\r"s},
        {"lone prefix", "$QV\n", "$QV"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(reportText(row.packet), row.text);
    }
    EXPECT_EQ(reportText(std::string_view("$A$B\n$QVX\n", 5)), "$B");
}

// A slot report that lost its tail and its line feed on the line runs into the next sentence;
// taking it whole would put garbage into a slot, so only the last "$" counts then.
TEST(TrimPacket, TakesTheLastPrefixOnlyForAWholeReport)
{
    const std::string gprmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r";
    const std::string dollarCall = "$QVCR0APRS  0MY$AL 9#144800\r";
    const std::string gpgga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r";
    const struct {
        std::string name, packet, text;
    } rows[] = {
        {"broken slot report, then another sentence", "$QVCR3APRS  0MYC" + gprmc + "\n", gprmc},
        {"dollar inside a call of a whole slot report", dollarCall + "\n", dollarCall},
        {"whole slot report without its CR", "$QVCR0APRS  0MY$AL 9#144800\n", "$AL 9#144800"},
        {"address area not a multiple of seven", "$QVCR0APRS  0M$Y#144800\r\n", "$Y#144800\r"},
        {"no address field", "$QVCR0#14$800\r\n", "$800\r"},
        {"slot digit 8", "$QVCR8APRS  0MY$AL9#144800\r\n", "$AL9#144800\r"},
        {"parameter report one byte short", "$QVPAR107\x0f$/>/R/[/\n", "$/>/R/[/"},
        {"parameter report of 19 bytes, no CR", "$QVPAR107\x0f$/>/R/[/b\n", "$QVPAR107\x0f$/>/R/[/b"},
        {"broken parameter report, then another sentence", "$QVPAR1" + gpgga + "\n", gpgga},
        {"parameter report with a byte after its CR", "$QVPAR107\x0f$/>/R/[/b\rX\n", "$/>/R/[/b\rX"},
        {"parameter report of 20 bytes without a CR last", "$QVPAR107\x0f$/>/R/[/bX\n", "$/>/R/[/bX"},
        {"dollar among the version characters", "$QVPAR1$7\x0f" "2/>/R/[/b\r\n", "$7\x0f" "2/>/R/[/b\r"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(reportText(row.packet), row.text);
    }
    // The monitor line shows the sentence; no slot and no parameter changes.
    EXPECT_FALSE(handled("$QVCR3APRS  0MYC" + gprmc + "\n").slot);
    EXPECT_FALSE(handled("$QVPAR1" + gpgga + "\n").parameters);
    const auto slot = handled(dollarCall + "\n").slot;
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->slot.path, "APRS-0 MY$AL-9");
}

// The tracker sends value bytes unescaped, so an interval or TxDelay of 36 or a "$" symbol puts a
// "$" inside a whole report; the report must still reach the parser.
TEST(TrimPacket, KeepsReportWithDollarValueWhole)
{
    ParameterReport txDelay{"1.07", defaultTrackerConfig().parameters};
    txDelay.parameters.txDelay = "36";
    ParameterReport interval{"1.07", defaultTrackerConfig().parameters};
    interval.parameters.beaconInterval = "108";
    ParameterReport symbol{"1.07", defaultTrackerConfig().parameters};
    symbol.parameters.symbols[3].symbolChar = "$";
    const struct {
        std::string name, packet;
        ParameterReport report;
    } rows[] = {
        {"TxDelay 36", "$QVPAR107\x0f$/>/R/[/b\r\n", txDelay},
        {"interval byte 36", "$QVPAR107$2/>/R/[/b\r\n", interval},
        {"last symbol", "$QVPAR107\x0f" "2/>/R/[/$\r\n", symbol},
        {"after a broken report", "$QVCR0APRS$QVPAR107\x0f$/>/R/[/b\r\n", txDelay},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(handled(row.packet).parameters, row.report);
    }
}

// A packet that ends with a whole parameter report gives that report, whatever its value bytes
// are: a "$QV" or a line feed among them included.
TEST(TrimPacket, TakesAWholeParameterReportAtTheEndWhateverItsValues)
{
    const auto withValues = [](const std::string& interval, const std::string& txDelay, std::size_t symbol,
                               const std::string& character) {
        ParameterReport report{"1.07", defaultTrackerConfig().parameters};
        report.parameters.beaconInterval = interval;
        report.parameters.txDelay = txDelay;
        if (symbol % 2 == 0) report.parameters.symbols[symbol / 2].tableChar = character;
        else report.parameters.symbols[symbol / 2].symbolChar = character;
        return report;
    };
    const struct {
        std::string name, packet;
        ParameterReport report;
    } rows[] = {
        {"values spell $QV", "$QVPAR107$QV>/R/[/b\r\n", withValues("108", "81", 0, "V")},
        {"values spell $QVPAR", "$QVPAR107$QVPAR/[/b\r\n", [&] {
             auto report = withValues("108", "81", 0, "V");
             report.parameters.symbols[0].symbolChar = "P";
             report.parameters.symbols[1] = {"A", "R"};
             return report;
         }()},
        {"line feeds at values 1 and 2", "$QVPAR107\n\n/>/R/[/b\r\n", withValues("30", "10", 0, "/")},
        // Without a CR after them, a last value byte that is a CR is the last symbol.
        {"19 bytes, last value a CR, a dollar among them", "$QVPAR107\x0f$/>/R/[/\r\n", withValues("45", "36", 7, "\r")},
        {"two whole reports: the second", "$QVPAR107\x0f" "2/>/R/[/b\r$QVPAR107\n$/>/R/[/b\r\n",
         withValues("30", "36", 0, "/")},
        {"after a broken slot report", "$QVCR0APRS  0MY$QVPAR107$QV>/R/[/b\r\n", withValues("108", "81", 0, "V")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(handled(row.packet).parameters, row.report);
    }
}

}  // namespace
