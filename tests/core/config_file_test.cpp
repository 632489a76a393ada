/*
 * Checks how a tracker configuration becomes a text file of 34 lines and comes back from it. The
 * tests cover writing, splitting bytes into lines, turning lines into fields, and the check that
 * refuses values the file cannot hold. Reading is lenient: missing lines leave empty texts, and
 * surplus lines are ignored. A carriage return ends a line and the byte 0x1A ends the data, so a
 * field holding either would not come back alike, and checkConfigSavable has to reject it before a
 * save.
 */
#include "core/config_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"

using namespace std::string_literals;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

namespace {

constexpr auto kAfsk = Modulation::Afsk1200;
constexpr auto kManchester = Modulation::Manchester2400;

// Eight slots take three lines each: path, frequency, and TRUE for AFSK. Interval, TxDelay and
// four table and symbol pairs follow, so 24 + 2 + 8 = 34 lines. The order is the file format
// itself.
const std::vector<std::string> kDefaultLines = {
    "APRS-0 MYCALL-9 RELAY-0 WIDE-0", "144800", "TRUE",
    "APRS MYCALL-9", "144800", "TRUE",
    "APRS MYCALL-9 RELAY", "144800", "TRUE",
    "APRS MYCALL-9 WIDE", "144800", "FALSE",
    "APRS MYCALL-9 RELAY WIDE", "144800", "TRUE",
    "APRS MYCALL-9 RELAY WIDE", "144800", "TRUE",
    "APRS MYCALL-9 RELAY WIDE", "144800", "TRUE",
    "APRS MYCALL-9 RELAY WIDE", "144800", "FALSE",
    "45", "50", "/", ">", "/", "R", "/", "[", "/", "b",
};

// Joins the first `count` lines, each with its ending, the last one included. The index is not
// checked, so `count` must not exceed the number of lines.
std::string fileOf(const std::vector<std::string>& lines, std::size_t count, const std::string& ending = "\r\n")
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes += lines[i] + ending;
    return bytes;
}

// What an empty or used-up file leaves: every text empty, every slot on MAN 2k4.
TrackerConfig emptyConfig()
{
    TrackerConfig config;
    // A default TrackerConfig has its slots on AFSK, but a missing modulation line reads as empty
    // text, which is not TRUE and so means Manchester.
    for (PathSlot& slot : config.slots) slot.modulation = kManchester;
    return config;
}

TEST(WriteConfigFile, WritesDefaultsAs34CrLfLines)
{
    const std::string bytes = writeConfigFile(defaultTrackerConfig());
    EXPECT_EQ(bytes, fileOf(kDefaultLines, 34));
    // The texts add up to 270 bytes and the 34 line endings to 68.
    EXPECT_EQ(bytes.size(), 338u);
}

TEST(ConfigFile, RoundTripsEveryFieldByteForByte)
{
    // Carriage return and 0x1A are left out because they end a line and the data; the other 254
    // bytes, NUL and line feed among them, must survive inside a path.
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != 0x1A) everyByte += static_cast<char>(b);

    TrackerConfig odd = defaultTrackerConfig();
    odd.slots[2].path = everyByte;
    odd.slots[0].frequency = "1448001234";
    odd.slots[1].frequency = "\n144800";  // a LF right after the line's CR LF
    odd.slots[3].modulation = kAfsk;
    odd.slots[4].modulation = kManchester;
    odd.slots[5].path = "";
    // The file keeps texts as they are, so even an interval that is no number has to come back
    // unchanged.
    odd.parameters.beaconInterval = "abc";
    odd.parameters.txDelay = "";
    // The s suffix keeps the NUL as a one-byte string; a plain literal would convert to an empty
    // one. The lone line feed follows a CR LF, so it survives only if the reader drops a single
    // line feed there.
    odd.parameters.symbols = {{{"ABC", "\\\\"}, {"", "\0"s}, {"\n", "\xff\xfe"}, {" ", "x "}}};

    const struct {
        std::string name;
        TrackerConfig config;
    } rows[] = {
        {"defaults", defaultTrackerConfig()},
        {"odd values", odd},
        {"all empty", emptyConfig()},
        {"all empty on AFSK 1k2", TrackerConfig{}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NO_THROW(checkConfigSavable(row.config));
        EXPECT_EQ(readConfigFile(writeConfigFile(row.config)), row.config);
    }
}

// The whole line must match, with no trimming of blanks or a trailing NUL. 0xD4 is "T" (0x54) with
// its top bit set, and it must not pass for the letter.
TEST(ModulationFromLine, TakesOnlyTrueInAnyCaseAsAfsk)
{
    const struct {
        std::string line;
        Modulation modulation;
    } rows[] = {
        {"TRUE", kAfsk},
        {"true", kAfsk},
        {"True", kAfsk},
        {"tRuE", kAfsk},
        {"FALSE", kManchester},
        {"", kManchester},
        {"1", kManchester},
        {"T", kManchester},
        {"TRUE ", kManchester},
        {" TRUE", kManchester},
        {"TRUEE", kManchester},
        {"TRU", kManchester},
        {"TRUE\0"s, kManchester},
        {"\xd4RUE", kManchester},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(modulationFromLine(row.line), row.modulation);
    }
    // Here the view is shorter than the text behind it, so the result has to depend on its length
    // and not on a terminator.
    EXPECT_EQ(modulationFromLine(std::string_view("TRUEX", 4)), kAfsk);
    EXPECT_EQ(modulationFromLine(std::string_view("TRUE", 3)), kManchester);
}

TEST(ReadConfigLines, EndsLinesAtCrAndDataAtEndOfFileByte)
{
    const std::string longLine(700, 'w');
    const struct {
        std::string name, bytes;
        std::vector<std::string> lines;  // the leading lines; the rest are empty
    } rows[] = {
        {"CR LF", "A\r\nB\r\n", {"A", "B"}},
        {"lone CR", "A\rB\rC\r", {"A", "B", "C"}},
        {"LF alone is an ordinary byte", "A\nB\n\rC", {"A\nB\n", "C"}},
        {"LF before CR", "A\n\r\nB", {"A\n", "B"}},
        {"only one LF is consumed", "A\r\n\nB\r\n", {"A", "\nB"}},
        {"CR CR LF", "A\r\r\nB", {"A", "", "B"}},
        {"no CR after the last line", "A\r\nB", {"A", "B"}},
        {"empty lines", "\r\n\r\nC", {"", "", "C"}},
        {"long line", "A\r\n" + longLine + "\r\nC\r\n", {"A", longLine, "C"}},
        {"NUL bytes", "A\0B\r\n\0\r\n"s, {"A\0B"s, "\0"s}},
        {"end-of-file byte", "A\r\nB\x1a" "C\r\nD\r\n", {"A", "B"}},
        {"end-of-file byte first", "\x1a" "A\r\nB\r\n", {}},
        {"end-of-file byte on its own line", "A\r\n\x1a\r\nB\r\n", {"A"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ConfigLines expected;
        for (std::size_t i = 0; i < row.lines.size(); ++i) expected[i] = row.lines[i];
        EXPECT_EQ(readConfigLines(row.bytes), expected);
    }
    ConfigLines cut;
    cut[0] = "A";
    cut[1] = "B";
    // The view stops after "B", so reading the "C" behind it would show up in the second line.
    EXPECT_EQ(readConfigLines(std::string_view("A\r\nBC\r\nD", 4)), cut);
}

TEST(ReadConfigFile, FillsFieldsFromTheLinesThereAre)
{
    TrackerConfig thirtyLines = defaultTrackerConfig();
    // Thirty lines reach the end of the second symbol pair, 24 + 2 + 4, so the last two pairs stay
    // empty.
    thirtyLines.parameters.symbols[2] = {};
    thirtyLines.parameters.symbols[3] = {};

    TrackerConfig lineFeeds = emptyConfig();
    // With no carriage return anywhere, the whole file is a single line and lands in the first
    // path, line feeds included.
    lineFeeds.slots[0].path = fileOf(kDefaultLines, 34, "\n");

    std::vector<std::string> cutLines = kDefaultLines;
    cutLines[4] = "14\x1a" "4800";
    TrackerConfig cut = emptyConfig();
    cut.slots[0] = defaultTrackerConfig().slots[0];
    cut.slots[1].path = "APRS MYCALL-9";
    cut.slots[1].frequency = "14";

    std::vector<std::string> fortyLines = kDefaultLines;
    for (int i = 35; i <= 40; ++i) fortyLines.push_back("line " + std::to_string(i));

    const struct {
        std::string name, bytes;
        TrackerConfig config;
    } rows[] = {
        {"34 lines", fileOf(kDefaultLines, 34), defaultTrackerConfig()},
        {"empty file", "", emptyConfig()},
        {"30 lines", fileOf(kDefaultLines, 30), thirtyLines},
        {"40 lines", fileOf(fortyLines, 40), defaultTrackerConfig()},
        {"LF endings", fileOf(kDefaultLines, 34, "\n"), lineFeeds},
        {"lone CR endings", fileOf(kDefaultLines, 34, "\r"), defaultTrackerConfig()},
        {"end-of-file byte in line 5", fileOf(cutLines, 34), cut},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(readConfigFile(row.bytes), row.config);
    }
}

// Messages count slots from 1 and name a symbol pair by its index in two binary digits, so
// symbols[2] is switch position 10.
TEST(CheckConfigSavable, NamesFirstFieldThatWouldNotOpenAlike)
{
    const struct {
        void (*spoil)(TrackerConfig&);
        std::string field;
    } rows[] = {
        {[](TrackerConfig& c) { c.slots[2].path = "APRS\rWIDE"; }, "slot 3 path"},
        {[](TrackerConfig& c) { c.slots[2].path += "\x1a"; }, "slot 3 path"},
        {[](TrackerConfig& c) { c.slots[7].frequency = "\r"; }, "slot 8 frequency"},
        {[](TrackerConfig& c) { c.parameters.beaconInterval = "4\x1a" "5"; }, "beacon interval"},
        {[](TrackerConfig& c) { c.parameters.txDelay = "50\r"; }, "TxDelay"},
        {[](TrackerConfig& c) { c.parameters.symbols[0].tableChar = "\r"; }, "switch position 00 table"},
        {[](TrackerConfig& c) { c.parameters.symbols[2].symbolChar = "\x1a"; }, "switch position 10 symbol"},
        {[](TrackerConfig& c) { c.parameters.symbols[3].symbolChar = "b\r\n"; }, "switch position 11 symbol"},
        {[](TrackerConfig& c) {
             c.parameters.txDelay = "\r";
             c.slots[0].frequency = "\x1a";
         },
         "slot 1 frequency"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        TrackerConfig config = defaultTrackerConfig();
        row.spoil(config);
        EXPECT_THAT([&] { checkConfigSavable(config); },
                    ThrowsMessage<EValueError>(StrEq("Field " + row.field +
                                                     " holds a line break or end-of-file byte and cannot be saved")));
    }
}

}  // namespace
