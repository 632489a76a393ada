#pragma once

#include <string>
#include <string_view>

// Bytes as they are shown on one line, the same to the eye and to a screen reader, on a terminal
// (orvallo-cli) and in the window's monitor line: printable ASCII as it is and a backslash
// doubled; CR, LF and tab as \r, \n and \t; every other byte, NUL and bytes above 126 included,
// as \x and two lower-case hex digits. Reports carry raw value bytes (the interval and TxDelay,
// SSID characters): printed as they are they would move a terminal's cursor or garble it, and a
// speech engine would be handed control bytes it may say as anything or nothing.
std::string visibleBytes(std::string_view bytes);
