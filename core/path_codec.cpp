/*
 * Translates between a path as typed, calls separated by blanks, and the address fields of a
 * message. Encoding splits the path into tokens and writes each as a padded call plus one SSID
 * byte; decoding cuts the area into seven-byte fields and reverses both steps. The result is
 * normalised: "ab" is encoded as "AB    0" and decoded as "AB-0".
 */
#include "core/path_codec.h"

#include <algorithm>
#include <cstdint>

#include "core/integer_conversion.h"
#include "core/tracker_config.h"

std::vector<PathToken> splitPath(std::string_view path)
{
    std::vector<PathToken> tokens;
    std::size_t start = 0;
    // Every blank separates, so an empty path gives one empty token and two blanks in a row give
    // an empty one between them.
    while (true) {
        const std::size_t blank = path.find(' ', start);
        const std::string_view token = path.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start);
        // Splits at the first hyphen only: "AB-1-2" leaves "1-2" as SSID text, which parseInteger
        // refuses, as it does the empty text after "AB-".
        const std::size_t hyphen = token.find('-');
        if (hyphen == std::string_view::npos)
            tokens.push_back({std::string(token), std::string(token), "0"});
        else
            tokens.push_back({std::string(token), std::string(token.substr(0, hyphen)), std::string(token.substr(hyphen + 1))});
        if (blank == std::string_view::npos) break;
        start = blank + 1;
    }
    return tokens;
}

std::string encodePath(std::string_view path)
{
    std::string result;
    for (const PathToken& token : splitPath(path)) {
        std::string call = token.call;
        // Pads short calls only; a longer call stays whole and makes its field longer than seven
        // bytes.
        if (call.size() < kCallSize) call.resize(kCallSize, ' ');
        for (char& c : call)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // No range check: the tracker takes whatever byte 48 + SSID gives, modulo 256.
        const std::int32_t ssid = parseInteger(token.ssidText);
        // SSID 11 gives 48 + 11 = 59, the character ";". Unsigned arithmetic keeps the wrap well
        // defined for negative values.
        const auto ssidChar = static_cast<unsigned char>((static_cast<std::uint32_t>(ssid) + 48u) & 0xFFu);
        result += call;
        result += static_cast<char>(ssidChar);
    }
    return result;
}

std::string decodeSsid(std::string_view text)
{
    if (text.empty()) return {};
    // Drops the top two bits, the modulation flag among them: 0x7B and 0x3B both become 0x3B,
    // which reads as "11".
    const auto value = static_cast<unsigned char>(static_cast<unsigned char>(text[0]) & 0x3Fu);
    if (value >= 0x3A) return std::to_string(value - 0x30);
    // For 0x30 to 0x39 the byte is already the digit's character; lower values are passed on as
    // they are.
    return std::string(1, static_cast<char>(value));
}

std::string decodePath(std::string_view area)
{
    if (area.empty()) return {};
    const std::size_t hash = area.find('#');
    const std::size_t k = hash == std::string_view::npos ? area.size() : hash + 1;  // 1-based position
    // Integer division: a "#" at index 14 gives k = 15 and so two fields.
    const std::size_t fields = k / kAddressFieldSize;
    std::string result;
    for (std::size_t i = 0; i < fields; ++i) {
        const std::string_view field = area.substr(i * kAddressFieldSize, kAddressFieldSize);
        std::string call(field.substr(0, kCallSize));
        // Removes blanks anywhere in the call, since a blank would split the token when the path
        // is encoded again.
        call.erase(std::remove(call.begin(), call.end(), ' '), call.end());
        if (i > 0) result += ' ';
        result += call;
        result += '-';
        result += decodeSsid(field.substr(kCallSize, 1));
    }
    return result;
}

std::string extractFrequency(std::string_view area)
{
    const std::size_t hash = area.find('#');
    if (hash == std::string_view::npos) return {};
    // If fewer characters follow the "#", the result is just those, possibly none.
    return std::string(area.substr(hash + 1, kFrequencySize));
}
