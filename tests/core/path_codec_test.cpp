#include "core/path_codec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"

using namespace std::string_literals;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

namespace {

TEST(SplitPath, SplitsAtEveryBlankAndTheFirstHyphen)
{
    const struct {
        std::string path;
        std::vector<PathToken> tokens;
    } rows[] = {
        {"APRS MYCALL-9", {{"APRS", "APRS", "0"}, {"MYCALL-9", "MYCALL", "9"}}},
        {"", {{"", "", "0"}}},
        {"A  B", {{"A", "A", "0"}, {"", "", "0"}, {"B", "B", "0"}}},
        {" A ", {{"", "", "0"}, {"A", "A", "0"}, {"", "", "0"}}},
        {"A-1-2", {{"A-1-2", "A", "1-2"}}},
        {"-", {{"-", "", ""}}},
        {"A\tB-1", {{"A\tB-1", "A\tB", "1"}}},  // only the blank separates
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(splitPath(row.path), row.tokens);
    }
}

TEST(EncodePath, GivesAddressFields)
{
    const struct {
        std::string path, bytes;
    } rows[] = {
        {"APRS MYCALL-9", "APRS  0MYCALL9"},
        {"APRS-0 MYCALL-9 RELAY-0 WIDE-0", "APRS  0MYCALL9RELAY 0WIDE  0"},
        {"APRS MYCALL-9 RELAY WIDE", "APRS  0MYCALL9RELAY 0WIDE  0"},
        {"", "      0"},
        {"A  B", "A     0      0B     0"},
        {"A ", "A     0      0"},
        {" A", "      0A     0"},
        {"mycall-15", "MYCALL?"},
        {"call-10", "CALL  :"},
        {"A-09", "A     9"},
        {"A-015", "A     ?"},
        {"A-$F", "A     ?"},  // the SSID goes through the integer conversion
        {"ABCDEFGH-1", "ABCDEFGH1"},  // a long call is not cut
        {"A-16", "A     @"},
        {"A--1", "A     /"},
        {"A-208", "A     \0"s},  // 48 + 208 wraps to 0
        {"a#b-1", "A#B   1"},
        {"\xe9z", "\xe9Z    0"},  // only a..z change case
        {"A\tB", "A\tB   0"},
        {"-0", "      0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(encodePath(row.path), row.bytes);
    }
}

TEST(EncodePath, RefusesSsidTextThatIsNoInteger)
{
    const struct {
        std::string path, ssidText;
    } rows[] = {
        {"APRS MYCALL-X", "X"},
        {"APRS-0 B-", ""},
        {"A-1-2", "1-2"},
        {"A-9 B-1x C-z", "1x"},  // the first bad token is named
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_THAT([&] { (void)encodePath(row.path); },
                    ThrowsMessage<EConversionError>(StrEq("'" + row.ssidText + "' is not a valid integer value")));
    }
}

TEST(DecodeSsid, ClearsTheTopBitsOfTheFirstCharacter)
{
    const struct {
        std::string text, ssid;
    } rows[] = {
        {"0", "0"},
        {"9", "9"},
        {":", "10"},
        {"?", "15"},
        {"p", "0"},       // the modulation flag
        {"\xbf", "15"},   // 0x80 and 0x40 both set
        {"@", "\0"s},     // SSID 16 reads back as the flag and a 0 byte
        {" ", " "},
        {"/", "/"},
        {"5xyz", "5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(decodeSsid(row.text), row.ssid);
    }
}

TEST(DecodePath, GivesTokensWithExplicitSsids)
{
    const struct {
        std::string area, path;
    } rows[] = {
        {"APRS  0MYCALL9#144800\r", "APRS-0 MYCALL-9"},
        {"APRS  pMYCALL9#144800\r", "APRS-0 MYCALL-9"},
        {"APRS  0MYCALL9WIDE  0#144800", "APRS-0 MYCALL-9 WIDE-0"},
        {"#144800\r", ""},
        {"", ""},
        {"AB CD 5#", "ABCD-5"},
        {"      0#", "-0"},
        {"ABC   ?#", "ABC-15"},
        {"APRS  0WIDE", "APRS-0"},  // eleven bytes without "#": the last four are ignored
        {"APRS  0MYCALL#144800", "APRS-0 MYCALL-#"},  // "#" at 14 is the second SSID character
        {"abc   1#", "abc-1"},  // call bytes are taken as they are
        {"A\0B   \xb5#"s, "A\0B-5"s},
        {"APRS  0MYCALL9#1#2", "APRS-0 MYCALL-9"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.area);
        EXPECT_EQ(decodePath(row.area), row.path);
    }
    // A view cut before its "#" decodes only what it holds.
    EXPECT_EQ(decodePath(std::string_view("APRS  0MYCALL9#", 11)), "APRS-0");
}

TEST(ExtractFrequency, GivesUpToSixCharactersAfterTheFirstHash)
{
    const struct {
        std::string area, frequency;
    } rows[] = {
        {"APRS  0MYCALL9#144800\r", "144800"},
        {"A#1234567890", "123456"},
        {"A#14\r", "14\r"},
        {"A#", ""},
        {"", ""},
        {"APRS  0", ""},
        {"#14#5", "14#5"},
        {"#\0\0\0"s, "\0\0\0"s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.area);
        EXPECT_EQ(extractFrequency(row.area), row.frequency);
    }
    EXPECT_EQ(extractFrequency(std::string_view("#14800", 3)), "14");
}

// Any path the window can hold of calls up to six letters or digits and SSIDs 0..15 reads back
// from the tracker as the same tokens in capitals, each SSID written out.
TEST(PathCodec, RoundTripsValidPaths)
{
    const std::string callCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937 random(20240611);
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (int run = 0; run < 2000; ++run) {
        std::string path, expected;
        const int tokens = 1 + below(8);
        for (int t = 0; t < tokens; ++t) {
            std::string call;
            const int length = below(7);
            for (int c = 0; c < length; ++c) call += callCharacters[static_cast<std::size_t>(below(62))];
            const int ssid = below(16);
            std::string upper = call;
            for (char& c : upper)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (t > 0) {
                path += ' ';
                expected += ' ';
            }
            path += call;
            if (ssid != 0 || below(2) == 0) path += "-" + std::to_string(ssid);
            expected += upper + "-" + std::to_string(ssid);
        }
        SCOPED_TRACE(path);
        ASSERT_EQ(decodePath(encodePath(path) + "#"), expected);
    }
}

}  // namespace
