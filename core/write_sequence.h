#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/transfer_host.h"
#include "core/transfer_steps.h"

// The tracker keeps a third of the interval in one byte: below 15 s it would beacon too often,
// above 765 s the byte wraps.
inline constexpr int kMinBeaconInterval = 15;
inline constexpr int kMaxBeaconInterval = 765;

// The text the interval field must be set to, or nothing when it is within bounds.
// Throws EConversionError when the text is no integer.
std::optional<std::string> boundedBeaconInterval(std::string_view text);

// Refuses a path whose slot write the tracker would store as something other than the window
// shows: an SSID outside 0..15, a call longer than six characters or holding "#".
// Throws EConversionError for an SSID that is no integer, EValueError naming the bad token.
void checkPathForTracker(std::string_view path);

// One tick of a write: the eight slot writes, then the parameter write, one per tick, each
// reading its fields as they are at that moment. Every tick first holds the interval field
// within its bounds. Failures end the tick; the ninth tick still finishes the transfer.
void writeTick(int& writeStep, WriteHost& host, const CommandSender& send);
