/*
 * Checks the tracker messages in both directions: requests and writes are compared byte for byte
 * with what must be sent, and reports are parsed back into configuration types. Small helpers
 * build a parameter set from the defaults and the bytes of a write or report around given values,
 * so a row names just what differs. Texts that cannot be converted or sent make the write builders
 * throw, whereas the parsers answer bytes that are no report with nullopt.
 */
#include "core/messages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/errors.h"

using namespace std::string_literals;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

namespace {

constexpr auto kAfsk = Modulation::Afsk1200;
// On the wire Manchester is bit 0x40 set in the seventh byte of the address area, normally the
// first SSID character: '0' (0x30) becomes 'p' (0x70). Afsk1200 leaves that byte as it is.
constexpr auto kManchester = Modulation::Manchester2400;

// The symbols stay those of defaultTrackerConfig(). The default arguments of parameterWrite and
// parameterReport spell them out as "/>/R/[/b", so a change of the defaults has to be carried over
// there.
TrackerParameters parameters(const std::string& interval = "45", const std::string& txDelay = "50")
{
    TrackerParameters result = defaultTrackerConfig().parameters;
    result.beaconInterval = interval;
    result.txDelay = txDelay;
    return result;
}

// Both char arguments are raw value bytes, not digits: an interval of 45 is passed as 15, a
// TxDelay of 50 as '2'.
std::string parameterWrite(char interval, char txDelay, const std::string& symbols = "/>/R/[/b")
{
    // The s suffix makes this a std::string concatenation; adding a char to a plain literal would
    // move a pointer.
    return "$QVPAW"s + interval + txDelay + symbols + "\n";
}

TEST(BuildRequests, GiveSevenByteCommands)
{
    // Requests end with a line feed alone, unlike slot writes, which end with CR and LF.
    const struct {
        std::string command, bytes;
    } rows[] = {
        {buildSlotRequest(0), "$QVCR0\n"},
        {buildSlotRequest(3), "$QVCR3\n"},
        {buildSlotRequest(7), "$QVCR7\n"},
        {buildParameterRequest(), "$QVPAR\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(row.command, row.bytes);
    }
}

TEST(BuildSlotWrite, GivesAreaHashFrequencyAndCrLf)
{
    // Only the first address carries the modulation flag: with Manchester, SSID 1 turns from '1'
    // (0x31) into 'q' (0x71), while the 9 of MYCALL stays. SSID 16 is '@' (0x40), which has the
    // bit already and looks the same for both modulations. The frequency is copied unchecked, be
    // it empty, too long or holding a NUL.
    const struct {
        int slotIndex;
        PathSlot slot;
        std::string bytes;
    } rows[] = {
        {1, {"APRS MYCALL-9", "144800", kAfsk}, "$QVCW1APRS  0MYCALL9#144800\r\n"},
        {1, {"APRS MYCALL-9", "144800", kManchester}, "$QVCW1APRS  pMYCALL9#144800\r\n"},
        {0, {"APRS-1 MYCALL-9", "144800", kManchester}, "$QVCW0APRS  qMYCALL9#144800\r\n"},
        {2, {"APRS-16 MYCALL-9", "144800", kAfsk}, "$QVCW2APRS  @MYCALL9#144800\r\n"},
        {2, {"APRS-16", "144800", kManchester}, "$QVCW2APRS  @#144800\r\n"},
        {3, {"APRS", "", kAfsk}, "$QVCW3APRS  0#\r\n"},
        {4, {"APRS", "14480", kAfsk}, "$QVCW4APRS  0#14480\r\n"},
        {5, {"APRS", "14480012", kAfsk}, "$QVCW5APRS  0#14480012\r\n"},  // not cut
        {6, {"APRS", "1\0\r"s, kAfsk}, "$QVCW6APRS  0#1\0\r\r\n"s},
        {7, {"", "144800", kManchester}, "$QVCW7      p#144800\r\n"},
        // A call of seven characters puts the flag on its last letter.
        {0, {"1234567-1", "144800", kManchester}, "$QVCW0123456w1#144800\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(buildSlotWrite(row.slotIndex, row.slot), row.bytes);
    }
}

TEST(BuildSlotWrite, RefusesSsidTextThatIsNoInteger)
{
    // A hyphen with nothing after it is an empty SSID text and is refused, whereas a call without
    // a hyphen gets SSID 0.
    const struct {
        std::string path, ssidText;
    } rows[] = {
        {"APRS MYCALL-X", "X"},
        {"APRS-", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_THAT([&] { (void)buildSlotWrite(0, {row.path, "144800", kManchester}); },
                    ThrowsMessage<EConversionError>(StrEq("'" + row.ssidText + "' is not a valid integer value")));
    }
}

TEST(BuildParameterWrite, GivesSeventeenBytes)
{
    TrackerParameters odd = parameters();
    // One byte of each text is sent, the first: "bc" gives b and "ZZZ" gives Z. NUL, CR and 0xff
    // go out unescaped.
    odd.symbols = {{{"/a", "bc"}, {"$", ">"}, {"\0"s, "\r"}, {"\xff", "ZZZ"}}};
    // The interval is divided by 3, the fraction is dropped and the low eight bits are sent: 47
    // gives 15, 768 gives 256 and so 0. For -2147483648 the quotient is -715827882, or 0xD5555556,
    // hence 0x56. TxDelay is not divided, just cut to its low byte, so 256 sends 0.
    const struct {
        std::string name;
        TrackerParameters parameters;
        std::string bytes;
    } rows[] = {
        {"defaults", parameters(), parameterWrite(15, '2')},
        {"46", parameters("46"), parameterWrite(15, '2')},
        {"47", parameters("47"), parameterWrite(15, '2')},
        {"765", parameters("765"), parameterWrite('\xff', '2')},
        {"768", parameters("768"), parameterWrite('\0', '2')},
        {"30", parameters("30"), parameterWrite('\n', '2')},
        {"32", parameters("32"), parameterWrite('\n', '2')},
        {"2", parameters("2"), parameterWrite('\0', '2')},
        {"-5", parameters("-5"), parameterWrite('\xff', '2')},  // truncated toward zero: -1
        {"-2147483648", parameters("-2147483648"), parameterWrite('\x56', '2')},
        {"hex interval", parameters("$2D"), parameterWrite(15, '2')},
        {"blank in front", parameters(" 45"), parameterWrite(15, '2')},
        {"TxDelay 256", parameters("45", "256"), parameterWrite(15, '\0')},
        {"TxDelay -1", parameters("45", "-1"), parameterWrite(15, '\xff')},
        {"TxDelay 36", parameters("45", "36"), parameterWrite(15, '$')},
        {"TxDelay 10", parameters("45", "10"), parameterWrite(15, '\n')},
        {"TxDelay -256", parameters("45", "-256"), parameterWrite(15, '\0')},
        {"first symbol bytes", odd, parameterWrite(15, '2', {'/', 'b', '$', '>', '\0', '\r', '\xff', 'Z'})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(buildParameterWrite(row.parameters), row.bytes);
    }
}

TEST(BuildParameterWrite, RefusesIntervalOrTxDelayThatIsNoInteger)
{
    const struct {
        std::string interval, txDelay;
        bool emptySymbols;
        std::string text;
    } rows[] = {
        {"abc", "50", false, "abc"},
        {"abc", "xyz", false, "abc"},  // the interval is converted first
        {"45", "xyz", false, "xyz"},
        {"", "50", false, ""},
        {"45", " 1 ", false, " 1 "},
        {"45", "xyz", true, "xyz"},  // before any symbol is looked at
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.interval + "/" + row.txDelay);
        TrackerParameters given = parameters(row.interval, row.txDelay);
        // Resetting the symbols too shows that a bad TxDelay is reported ahead of an empty symbol
        // text.
        if (row.emptySymbols) given.symbols = {};
        EXPECT_THAT([&] { (void)buildParameterWrite(given); },
                    ThrowsMessage<EConversionError>(StrEq("'" + row.text + "' is not a valid integer value")));
    }
}

TEST(BuildParameterWrite, RefusesEmptySymbolTextInSendOrder)
{
    // The message gives the index of the pair in binary: symbols[2] is switch position 10.
    const struct {
        void (*empty)(TrackerParameters&);
        std::string message;
    } rows[] = {
        {[](TrackerParameters& p) { p.symbols[0].tableChar.clear(); },
         "Symbol text for switch position 00 (table) is empty"},
        {[](TrackerParameters& p) { p.symbols[0].symbolChar.clear(); },
         "Symbol text for switch position 00 (symbol) is empty"},
        {[](TrackerParameters& p) { p.symbols[1].tableChar.clear(); },
         "Symbol text for switch position 01 (table) is empty"},
        {[](TrackerParameters& p) { p.symbols[2].symbolChar.clear(); },
         "Symbol text for switch position 10 (symbol) is empty"},
        {[](TrackerParameters& p) { p.symbols[3].symbolChar.clear(); },
         "Symbol text for switch position 11 (symbol) is empty"},
        {[](TrackerParameters& p) {
             // Position 11 is emptied first, yet the message names 01, because the check follows
             // the order of sending and not the order of these statements.
             p.symbols[3].tableChar.clear();
             p.symbols[1].symbolChar.clear();
         },
         "Symbol text for switch position 01 (symbol) is empty"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        TrackerParameters given = parameters();
        row.empty(given);
        EXPECT_THAT([&] { (void)buildParameterWrite(given); }, ThrowsMessage<EValueError>(StrEq(row.message)));
    }
}

// Six bytes of head, three of version and ten of values make 19, the least a parameter report may
// have; the tail comes on top.
std::string parameterReport(char interval, char txDelay, const std::string& symbols = "/>/R/[/b",
                            const std::string& tail = "\r")
{
    return "$QVPAR107"s + interval + txDelay + symbols + tail;
}

ParameterReport report(const std::string& interval, const std::string& txDelay)
{
    // The dot is not on the wire: the version bytes 107 read as 1.07, and ABC as A.BC.
    return {"1.07", parameters(interval, txDelay)};
}

TEST(ParseParameterReport, DecodesValueBytes)
{
    ParameterReport raw = report("45", "50");
    raw.parameters.symbols = {{{"\0"s, "\r"}, {"$", "\x80"}, {"a", "b"}, {"c", "d"}}};
    ParameterReport version = report("45", "50");
    version.firmwareVersion = "A.BC";
    // Value bytes are unsigned: 0xff times 3 is an interval of 765, and 0xc8 is a TxDelay of 200,
    // not -56. The head must match in case as well. Some literals are split after \x0f because the
    // hex escape would otherwise take in the digit 2 that follows.
    const struct {
        std::string text;
        std::optional<ParameterReport> report;
    } rows[] = {
        {parameterReport(15, '2'), report("45", "50")},
        {parameterReport('\xff', '2'), report("765", "50")},
        {parameterReport(15, '\0'), report("45", "0")},
        {parameterReport('\0', '\xc8'), report("0", "200")},
        {parameterReport(15, '2', {'\0', '\r', '$', '\x80', 'a', 'b', 'c', 'd'}), raw},
        {"$QVPARABC\x0f" "2/>/R/[/b\r", version},
        {parameterReport(15, '2', "/>/R/[/b", ""), report("45", "50")},  // 19 bytes
        {parameterReport(15, '2', "/>/R/[/b", "XYZ\r"), report("45", "50")},
        {parameterReport(15, '2', "/>/R/[/", ""), std::nullopt},  // 18 bytes
        {"$QVPAW107\x0f" "2/>/R/[/b\r", std::nullopt},
        {"$qvpar107\x0f" "2/>/R/[/b\r", std::nullopt},
        {"$QVPA", std::nullopt},
        {"", std::nullopt},
        {"$QVCR0APRS  0MYCALL9#144800\r", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseParameterReport(row.text), row.report);
    }
    const std::string whole = parameterReport(15, '2');
    // The string holds 20 bytes, but the view shows 18, one too few, and its length decides.
    EXPECT_EQ(parseParameterReport(std::string_view(whole.data(), 18)), std::nullopt);
}

TEST(ParseSlotReport, DecodesSlotIndexModulationPathAndFrequency)
{
    // The flag is read from byte 13, so that is the shortest report. The last byte is then dropped
    // as the CR, and at most six frequency characters are kept. In the 13-byte row this drops the
    // p after it has given Manchester, leaving six address bytes, no full field and an empty path.
    // Slot digits run from 0 to 7; '/' and '8' are their direct neighbours.
    const struct {
        std::string text;
        std::optional<SlotReport> report;
    } rows[] = {
        {"$QVCR3APRS  pMYCALL9WIDE  0#144800\r", SlotReport{3, {"APRS-0 MYCALL-9 WIDE-0", "144800", kManchester}}},
        {"$QVCR0APRS  0MYCALL9#144800\r", SlotReport{0, {"APRS-0 MYCALL-9", "144800", kAfsk}}},
        {"$QVCR7      q#430000\r", SlotReport{7, {"-1", "430000", kManchester}}},
        {"$QVCR6APRS  @#144800\r", SlotReport{6, {"APRS-\0"s, "144800", kManchester}}},  // SSID 16
        {"$QVCR4APRS  0#1448\r", SlotReport{4, {"APRS-0", "1448", kAfsk}}},
        {"$QVCR4APRS  0#14480012\r", SlotReport{4, {"APRS-0", "144800", kAfsk}}},
        {"$QVCR5APRS  0#144800", SlotReport{5, {"APRS-0", "14480", kAfsk}}},  // the last byte is taken for the CR
        // Cut short by a line feed among the values: decoded as far as it goes.
        {"$QVCR2APRS  0MYCA", SlotReport{2, {"APRS-0", "", kAfsk}}},
        {"$QVCR1APRS  p", SlotReport{1, {"", "", kManchester}}},  // 13 bytes
        {"$QVCR1APRS  ", std::nullopt},                             // 12 bytes
        {"$QVCR8APRS  0#144800\r", std::nullopt},
        {"$QVCR9APRS  0#144800\r", std::nullopt},
        {"$QVCR/APRS  0#144800\r", std::nullopt},
        {"$qvcr0APRS  0#144800\r", std::nullopt},
        {"$QVCW1APRS  0#144800\r", std::nullopt},
        {parameterReport(15, '2'), std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseSlotReport(row.text), row.report);
    }
    const std::string whole = "$QVCR0APRS  pMYCALL9#144800\rJUNK";
    // Twelve bytes stop right before the p that holds the modulation.
    EXPECT_EQ(parseSlotReport(std::string_view(whole.data(), 12)), std::nullopt);
    // Parentheses around the expected value are needed, as the preprocessor would split the macro
    // arguments at commas inside bare braces.
    EXPECT_EQ(parseSlotReport(std::string_view(whole.data(), whole.size() - 4)),
              (SlotReport{0, {"APRS-0 MYCALL-9", "144800", kManchester}}));
}

}  // namespace
