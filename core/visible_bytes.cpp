/*
 * Escapes the input byte by byte; doubling the backslash keeps a typed backslash and n distinct
 * from a real line feed.
 */
#include "core/visible_bytes.h"

std::string visibleBytes(std::string_view bytes)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative and the shift below would
        // index outside the digits.
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '\\': shown += "\\\\"; break;
        case '\r': shown += "\\r"; break;
        case '\n': shown += "\\n"; break;
        case '\t': shown += "\\t"; break;
        default:
            if (byte >= 0x20 && byte < 0x7F) {
                shown += c;
            } else {
                shown += "\\x";
                // High half first: 0x1B gives 1, then b.
                shown += kHexDigits[byte >> 4];
                shown += kHexDigits[byte & 0x0F];
            }
        }
    }
    return shown;
}
