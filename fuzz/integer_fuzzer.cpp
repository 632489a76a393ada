// The integer conversion against the same rules written out the plain way, on arbitrary text;
// then on numbers written in every accepted notation around the edges of the 32-bit range, whose
// result follows from the number itself.
//
// Input: the whole input is the raw text. For the written numbers, byte 0: bits 0-2 notation
// (0 decimal, 1 decimal with "+", 2-6 hexadecimal after "$", "x", "X", "0x", "0X", 7 hexadecimal
// with a "+" in front); bit 3 upper-case hexadecimal digits; bits 4-7 leading zeros.
// Byte 1: bits 0-1 blanks in front; bit 2 a blank after; bit 3 a tab in front. Byte 2: which edge
// (0, the largest int32, the smallest, FFFFFFFF, 2^32, 10^10, the negated 2^32, or bytes 4-11 as
// a signed 64-bit number); byte 3: a signed offset from it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/integer_conversion.h"
#include "fuzz/fuzz_support.h"

namespace {

using Wide = __int128;

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c)
{
    if (isDecimalDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view withoutLeadingZeros(std::string_view digits)
{
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    return digits;
}

std::optional<std::int32_t> referenceHex(std::string_view digits)
{
    if (digits.empty()) return std::nullopt;
    for (const char c : digits)
        if (hexDigit(c) < 0) return std::nullopt;
    digits = withoutLeadingZeros(digits);
    if (digits.size() > 8) return std::nullopt;  // more than 32 bits
    std::uint32_t value = 0;
    for (const char c : digits) value = value * 16 + static_cast<std::uint32_t>(hexDigit(c));
    return static_cast<std::int32_t>(value);
}

// The conversion's rules, one after the other, with no shared code and no cleverness.
std::optional<std::int32_t> referenceInteger(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"})
        if (text.starts_with(prefix)) return referenceHex(text.substr(prefix.size()));

    bool negative = false;
    if (text.starts_with('+') || text.starts_with('-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (const char c : text)
        if (!isDecimalDigit(c)) return std::nullopt;
    text = withoutLeadingZeros(text);
    if (text.size() > 10) return std::nullopt;  // beyond any int32 whatever the digits
    std::int64_t value = 0;
    for (const char c : text) value = value * 10 + (c - '0');
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// parseInteger's answer: a value, or nothing after the conversion error with its exact message.
std::optional<std::int32_t> convert(std::string_view text)
{
    const HeapBytes exact(text);
    try {
        return parseInteger(exact.view());
    } catch (const EConversionError& error) {
        const std::string expected = "'" + std::string(text) + "' is not a valid integer value";
        // what() is a C string: a NUL byte in the text ends it there.
        require(std::string_view(error.what()) == std::string_view(expected).substr(0, expected.find('\0')),
                "the conversion message quotes the text");
        return std::nullopt;
    }
}

std::string digitsOf(Wide magnitude, int base, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[static_cast<int>(magnitude % base)]);
        magnitude /= base;
    } while (magnitude != 0);
    return text;
}

void checkWrittenNumber(const std::uint8_t* data, std::size_t size)
{
    ByteReader input(data, size);
    const unsigned char notation = input.next();
    const unsigned char spacing = input.next();
    const unsigned char edge = input.next();
    const auto offset = static_cast<std::int8_t>(input.next());
    std::uint64_t raw = 0;
    for (int i = 0; i < 8; ++i) raw = raw << 8 | input.next();

    const Wide edges[] = {
        0,
        std::numeric_limits<std::int32_t>::max(),
        std::numeric_limits<std::int32_t>::min(),
        Wide{0xFFFFFFFF},
        Wide{1} << 32,
        Wide{10000000000},
        -(Wide{1} << 32),
        static_cast<std::int64_t>(raw),
    };
    const Wide value = edges[edge % 8] + offset;
    const Wide magnitude = value < 0 ? -value : value;

    const int style = notation & 0x07;
    const bool upper = (notation & 0x08) != 0;
    const std::string zeros(notation >> 4, '0');
    std::string text((spacing & 0x03), ' ');
    if (spacing & 0x08) text.insert(0, "\t");

    std::optional<std::int32_t> expected;
    if (style <= 1) {
        text += value < 0 ? "-" : (style == 1 ? "+" : "");
        text += zeros + digitsOf(magnitude, 10, false);
        if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
            expected = static_cast<std::int32_t>(value);
    } else {
        static constexpr const char* prefixes[] = {"$", "x", "X", "0x", "0X", "$"};
        if (value < 0) text += "-";
        if (style == 7) text += "+";
        text += prefixes[style - 2] + zeros + digitsOf(magnitude, 16, upper);
        if (value >= 0 && value <= 0xFFFFFFFF && style != 7)
            expected = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    if (spacing & 0x04) text += " ";
    if (spacing & 0x0C) expected.reset();  // nothing may follow, only blanks may lead

    require(convert(text) == expected, "a written number converts to its value or fails by the rules");
    require(referenceInteger(text) == expected, "the reference agrees on a written number");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    require(convert(text) == referenceInteger(text), "parseInteger accepts and rejects as the reference");
    checkWrittenNumber(data, size);
    return 0;
}
