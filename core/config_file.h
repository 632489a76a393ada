#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/config_fields.h"
#include "core/tracker_config.h"

// A configuration file is 34 lines, each the value's bytes and CR LF: for slot n (1..8) line
// 3n-2 its path, 3n-1 its frequency, 3n "TRUE" for AFSK 1k2 or "FALSE" for MAN 2k4; then the
// interval, TxDelay and the eight symbol texts. No header, no escaping.

inline constexpr int kConfigFileLines = kConfigFieldCount;
// A Ctrl-Z (0x1A) ends a file's data, as it did on the systems the format comes from.
inline constexpr char kEndOfData = 0x1A;
// The bytes that end a line's text: a carriage return or the end of the data.
inline constexpr char kLineTextEndBytes[] = {'\r', kEndOfData};
inline constexpr std::string_view kLineTextEnds(kLineTextEndBytes, sizeof kLineTextEndBytes);
inline constexpr int kSlotLines = kSlotFields;  // path, frequency, modulation

// The index of a slot's first (path) line; kSlotCount gives the interval line.
constexpr int configLineOfSlot(int slotIndex)
{
    return slotPathField(slotIndex);
}
using ConfigLines = std::array<std::string, kConfigFileLines>;

// The file's bytes, byte for byte (338 bytes for the defaults).
std::string writeConfigFile(const TrackerConfig& config);

// Throws EValueError naming the first field whose text holds a CR or 0x1A: such a file would
// open differently from what was saved.
void checkConfigSavable(const TrackerConfig& config);

// The bytes a save writes, once checkConfigSavable has passed.
std::string savableConfigFileBytes(const TrackerConfig& config);

// The field a line holds, as a user names it: "slot 3 path", "TxDelay".
std::string configLineName(int lineIndex);

// Splits a file's bytes into its 34 lines: a line ends at CR (a LF right after it is consumed,
// a lone LF is an ordinary byte), 0x1A or the end of the file ends the data, every line after
// the data is empty, nothing after line 34 is read.
ConfigLines readConfigLines(std::string_view bytes);

// "TRUE" in any ASCII case is AFSK 1k2; anything else MAN 2k4.
Modulation modulationFromLine(std::string_view line);

TrackerConfig configFromLines(const ConfigLines& lines);
ConfigLines linesFromConfig(const TrackerConfig& config);

inline TrackerConfig readConfigFile(std::string_view bytes)
{
    return configFromLines(readConfigLines(bytes));
}
