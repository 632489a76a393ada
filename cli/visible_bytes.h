#pragma once

#include <string>
#include <string_view>

// Bytes as a terminal can show them on one line: printable ASCII as it is and a backslash
// doubled; CR, LF and tab as \r, \n and \t; every other byte, NUL and bytes above 126 included,
// as \x and two lower-case hex digits. Reports carry raw value bytes (the interval and TxDelay,
// SSID characters), so printing them as they are would move the cursor or garble the terminal.
std::string visibleBytes(std::string_view bytes);
