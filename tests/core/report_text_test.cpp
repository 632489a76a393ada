#include "core/report_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/messages.h"

using namespace std::string_literals;

namespace {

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
        {"dollar after the last report stays inside it", "$A$QVX$B\n", "$QVX$B"},
        {"NUL bytes", "$QVCR0\0\0\0#\0\r\n"s, "$QVCR0\0\0\0#\0\r"s},
        {"lone prefix", "$QV\n", "$QV"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(trimPacket(row.packet), row.text);
    }
    EXPECT_EQ(trimPacket(std::string_view("$A$B\n$QVX\n", 5)), "$B");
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
        EXPECT_EQ(parseParameterReport(trimPacket(row.packet)), row.report);
    }
}

}  // namespace
