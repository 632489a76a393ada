#pragma once

#include <cstddef>
#include <string_view>

#include "core/path_codec.h"
#include "core/tracker_config.h"

// What the tracker's messages look like on the line: every message starts "$QV" and ends with a
// line feed. Nothing is escaped, so value bytes may equal "$", CR or LF. Positions in comments
// count from 1.

inline constexpr std::string_view kMessageStart = "$QV";
inline constexpr std::string_view kSlotReportHead = "$QVCR";       // and the slot request; a digit follows
inline constexpr std::string_view kSlotWriteHead = "$QVCW";        // a digit follows
inline constexpr std::string_view kParameterReportHead = "$QVPAR";  // and the parameter request
inline constexpr std::string_view kParameterWriteHead = "$QVPAW";

// "$QVPAR", "$QVPAW", "$QVCR<digit>", "$QVCW<digit>": the values start at position 7.
inline constexpr std::size_t kMessageHeadSize = 6;

// A parameter report: the head, three version characters ("107" for 1.07), the ten value bytes
// (interval/3, TxDelay, eight symbol bytes) and a carriage return. A parameter write carries the
// same ten value bytes right after its head.
inline constexpr std::size_t kVersionBytes = 3;
inline constexpr std::size_t kParameterValueBytes = 10;
inline constexpr std::size_t kParameterReportValuesAt = kMessageHeadSize + kVersionBytes;
inline constexpr std::size_t kMinParameterReportSize = kParameterReportValuesAt + kParameterValueBytes;  // 19

// A slot report: "$QVCR<digit>", seven-byte address fields (the modulation flag on the first
// field's 7th byte, position 13), "#", six frequency characters and a carriage return.
inline constexpr std::size_t kModulationFlagAt = kMessageHeadSize + kAddressFieldSize - 1;  // position 13
inline constexpr std::size_t kMinSlotReportSize = kModulationFlagAt + 1;                     // 13
inline constexpr std::size_t kSlotReportFixedSize = kMessageHeadSize + 1 + kFrequencySize + 1;  // 14: all but the fields
