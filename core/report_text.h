#pragma once

#include <string>
#include <string_view>

// Cuts a packet ("$" ... "\n") down to its last report, without the final line feed.
//
// The tracker sends value bytes unescaped, so a TxDelay or interval byte of 36, a "$" symbol or
// a "$" in a call puts a "$" inside a whole report, and a parameter report's values may even
// spell "$QV". So a packet that ends with a whole parameter report gives that report, whatever
// its value bytes are. Otherwise the report starts at the last "$QV" when the text from there is
// a whole report by its structure:
//   - a slot report: "$QVCR", a digit 0..7, k >= 1 seven-byte address fields, "#", six
//     frequency characters and a carriage return as its last byte (14 + 7k bytes);
//   - a parameter report: "$QVPAR", three version characters that are neither control bytes nor
//     "$", the ten value bytes, and at most one carriage return after them (19 or 20 bytes).
// Otherwise (a report that lost its tail on the line and ran into another "$" sentence, or no
// report at all) it starts at the last "$" after the first byte, or at the first byte.
std::string trimPacket(std::string_view packet);

// True when `text` is a whole slot or parameter report by the structure above.
bool isWholeReport(std::string_view text);
