#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

// Byte strings as single words for the emulator program's requests: "x" followed by two hex
// digits a byte, so "x" alone is empty and no byte value can split a request.
inline std::string hexWord(std::string_view bytes)
{
    std::string word = "x";
    for (const char c : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(c));
        word += pair;
    }
    return word;
}

// The bytes of a hex word; std::invalid_argument for anything else.
inline std::string bytesOfHexWord(std::string_view word)
{
    const auto digit = [&](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        throw std::invalid_argument("not a byte string: " + std::string(word));
    };
    if (word.empty() || word[0] != 'x' || word.size() % 2 != 1) throw std::invalid_argument("not a byte string: " + std::string(word));
    std::string bytes;
    for (std::size_t at = 1; at < word.size(); at += 2) bytes += static_cast<char>(digit(word[at]) * 16 + digit(word[at + 1]));
    return bytes;
}
