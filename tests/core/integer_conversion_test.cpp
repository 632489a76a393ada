/*
 * Runs parseInteger over texts it must accept, texts it must refuse with EConversionError, and
 * views that end before the characters behind them do. The accepted form is leading blanks, then
 * either a decimal number with an optional sign or an unsigned hexadecimal one marked by $, x or
 * 0x, reaching to the last byte.
 */
#include "core/integer_conversion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "core/errors.h"

using namespace std::string_literals;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(ParseInteger, AcceptsDecimalAndHexadecimalTexts)
{
    // A leading zero does not mean octal: "045" is 45. Decimal texts are limited by the signed
    // range, so 2147483648 passes only with a minus, while hexadecimal ones may fill all 32 bits.
    const struct {
        std::string text;
        std::int32_t value;
    } rows[] = {
        {"0", 0},
        {"45", 45},
        {"045", 45},
        {"000000000000000000045", 45},  // leading zeros do not count towards the limit
        {"+7", 7},
        {"-3", -3},
        {"-0", 0},
        {"   9", 9},
        {" -12", -12},
        {"2147483647", kMax},
        {"+2147483647", kMax},
        {"-2147483648", kMin},
        {"$ff", 255},
        {"$FF", 255},
        {"xaB", 171},
        {"XAb", 171},
        {"0x10", 16},
        {"0X1f", 31},
        {"  $2D", 45},
        {"$FFFFFFFF", -1},  // a 32-bit two's-complement pattern
        {"$80000000", kMin},
        {"$7FFFFFFF", kMax},
        {"$000000001", 1},  // nine digits, but the value fits
        {"0x0000000000FF", 255},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseInteger(row.text), row.value);
    }
}

TEST(ParseInteger, RefusesOtherTextsQuotingThemWhole)
{
    // The limits are missed by one: 2147483648, -2147483649, and $100000000, which needs a 33rd
    // bit. A sign excludes a hexadecimal prefix, and neither may stand without digits.
    const std::string rows[] = {
        "",
        "   ",
        "2147483648",
        "+2147483648",
        "-2147483649",
        "99999999999999999999",
        "$100000000",
        "$FFFFFFFFF",
        "-$1",
        "+$1",
        "-0x1",
        "$",
        "x",
        "X",
        "0x",
        "0X",
        "+",
        "-",
        "+-1",
        "--1",
        "- 1",
        "1 ",  // nothing may follow the digits, not even a blank
        "  1x",
        "12 3",
        "1.5",
        "1e3",
        "$G",
        "0xg",
        "$ 1",
        "\t1",  // only blanks are skipped in front
        "abc",
    };
    for (const auto& text : rows) {
        SCOPED_TRACE(text);
        EXPECT_THAT([&] { (void)parseInteger(text); },
                    ThrowsMessage<EConversionError>(StrEq("'" + text + "' is not a valid integer value")));
    }
}

TEST(ParseInteger, ReadsOnlyTheBytesOfItsView)
{
    // The view ends after "12"; reading on to the literal's terminating zero would give 12345.
    EXPECT_EQ(parseInteger(std::string_view("12345", 2)), 12);
    EXPECT_EQ(parseInteger(std::string_view("$FF99", 3)), 255);
    EXPECT_THAT([] { (void)parseInteger(std::string_view("1x9", 2)); },
                ThrowsMessage<EConversionError>(StrEq("'1x' is not a valid integer value")));
    EXPECT_THAT([] { (void)parseInteger(std::string_view("  7", 2)); },
                ThrowsMessage<EConversionError>(StrEq("'  ' is not a valid integer value")));
    // The s suffix keeps the NUL, making it a second byte after the digit.
    EXPECT_THROW((void)parseInteger("7\0"s), EConversionError);
}

}  // namespace
