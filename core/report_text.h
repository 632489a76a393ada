#pragma once

#include <string>
#include <string_view>

// Cuts a packet ("$" ... "\n") down to its last report, without the final line feed.
// The report starts at the last "$" that is followed by "QV", the start of every report, so a
// value byte equal to "$" (a TxDelay of 36, a "$" symbol) does not cut a whole report apart.
// Without any "$QV" it starts at the last "$" before the line feed, or at the first byte.
std::string trimPacket(std::string_view packet);
