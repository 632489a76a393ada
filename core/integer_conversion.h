#pragma once

#include <cstdint>
#include <string_view>

// Turns a field's text into a signed 32-bit integer.
// Accepted: blanks (0x20) in front, then either an optional "+" or "-" and decimal digits within
// -2147483648..2147483647, or a hexadecimal number after "$", "x", "X", "0x" or "0X" (no sign)
// whose value fits in 32 bits and is taken as a two's-complement pattern ("$FFFFFFFF" is -1).
// Nothing may follow the digits. Anything else throws EConversionError with the message
// "'<text>' is not a valid integer value".
std::int32_t parseInteger(std::string_view text);
