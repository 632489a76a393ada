/*
 * Parses in one pass: skips leading blanks, picks hexadecimal or decimal by prefix, then
 * accumulates digits in 64 bits with a limit check after each one. Every rejection goes through
 * fail, which quotes the whole text, blanks included.
 */
#include "core/integer_conversion.h"

#include <string>

#include "core/errors.h"

namespace {

[[noreturn]] void fail(std::string_view text)
{
    throw EConversionError("'" + std::string(text) + "' is not a valid integer value");
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::int32_t parseInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // Empty or all-blank text stops here, which keeps text[i] below in range.
    if (i == text.size()) fail(text);

    bool hex = false;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
        hex = true;
        i += 1;
    } else if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }

    if (hex) {
        // A prefix without digits, such as "0x", is refused.
        if (i == text.size()) fail(text);
        std::uint64_t value = 0;
        for (; i < text.size(); ++i) {
            const int digit = hexDigitValue(text[i]);
            if (digit < 0) fail(text);
            value = value * 16 + static_cast<std::uint64_t>(digit);
            // Checking inside the loop keeps the value within 32 bits before the next
            // multiplication, so long input cannot overflow.
            if (value > 0xFFFFFFFFu) fail(text);
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }

    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) fail(text);
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') fail(text);
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        // Allows one more than the positive maximum, because -2147483648 needs it; the check after
        // the loop refuses it without a minus sign.
        if (value > 2147483648u) fail(text);
    }
    if (!negative && value > 2147483647u) fail(text);
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value));
}
