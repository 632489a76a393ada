#pragma once

#include <cstddef>
#include <string_view>

// How a file that is meant to be a configuration looks from afar, to tell a user whose file was
// refused what is wrong with it as a whole before naming a field.
struct ConfigFileShape {
    // Lines as a person counts them: each ends at CR LF, CR or LF alone; a last line without an
    // end counts too. Counted up to the end of the data (a byte 0x1A), as a read stops there.
    int lines = 0;
    // Of those, the lines that end in LF alone (an .orv line ends in CR LF).
    int lfOnlyLines = 0;
    // Lines as a read of the file counts them: only a CR ends one, so LF-only ends run together.
    int readLines = 0;
    // Not a text file: a NUL byte, or no line end at all, in the first 4 KiB.
    enum class NotText { No, NulByte, NoLineEnd };
    NotText notText = NotText::No;
    // The line, from 1, that holds the byte 0x1A ending the data; 0 where none does.
    int endMarkLine = 0;
};

inline constexpr std::size_t kTextCheckBytes = 4096;

ConfigFileShape configFileShape(std::string_view bytes);
