#pragma once

#include <string>
#include <string_view>
#include <vector>

// The tracker keeps a digipeater path as a run of 7-byte address fields: the call sign padded
// with blanks to six characters, then the SSID character (byte 48 + SSID). Bit 0x40 of the first
// field's SSID character is the slot's modulation flag, which the codec neither sets nor shows.

inline constexpr std::size_t kAddressFieldSize = 7;
inline constexpr std::size_t kCallSize = 6;

// One token of a path text: the call before the first hyphen, the SSID text after it
// ("0" when the token has no hyphen).
struct PathToken {
    std::string text;  // the token as written
    std::string call;
    std::string ssidText;
    bool operator==(const PathToken&) const = default;
};

// Splits at every blank: two blanks give an empty token between them, "" gives one empty token.
std::vector<PathToken> splitPath(std::string_view path);

// Path text to address fields. Throws EConversionError for an SSID text that is no integer.
std::string encodePath(std::string_view path);

// Address area of a slot report ("fields#frequency...") to a path text such as "APRS-0 MYCALL-9".
std::string decodePath(std::string_view area);

// SSID text of the first character of `text` with bits 0x40 and 0x80 cleared: "0".."15",
// or the byte itself below "0".
std::string decodeSsid(std::string_view text);

// The (at most six) characters after the first "#" of a slot report's area.
std::string extractFrequency(std::string_view area);
