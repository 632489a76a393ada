#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/message_format.h"
#include "core/tracker_config.h"

// Building and parsing the tracker's messages (their shape: core/message_format.h).

struct SlotReport {
    int slotIndex = 0;  // 0..7, slot number minus one
    PathSlot slot;
    bool operator==(const SlotReport&) const = default;
};

struct ParameterReport {
    std::string firmwareVersion;  // "1.07"
    TrackerParameters parameters;
    bool operator==(const ParameterReport&) const = default;
};

std::string buildSlotRequest(int slotIndex);  // "$QVCR<digit>\n"
std::string buildParameterRequest();          // "$QVPAR\n"

// "$QVCW<digit><address area>#<frequency>\r\n", the modulation flag on the area's 7th byte.
// Throws EConversionError for an SSID text that is no integer.
std::string buildSlotWrite(int slotIndex, const PathSlot& slot);

// "$QVPAW<interval/3><txdelay><8 symbol bytes>\n" (17 bytes). Throws EConversionError for an
// interval or TxDelay that is no integer (interval first), then EValueError for an empty symbol.
std::string buildParameterWrite(const TrackerParameters& parameters);

// A report text is a packet cut to its last report, without the final line feed. Texts too short
// to hold every position a parser reads are not recognised.
std::optional<ParameterReport> parseParameterReport(std::string_view reportText);
std::optional<SlotReport> parseSlotReport(std::string_view reportText);

// Reading back what a write sends, in the terms a read shows.

// The parameters a parameter write carries, as a read of the tracker would then show them
// ("46" is sent as the byte 15 and reads back "45"); nothing for any other text.
std::optional<TrackerParameters> parametersOfWrite(std::string_view parameterWrite);

// The address fields of a slot write or slot report: from position 7 up to the "#" before the
// frequency (a call the write accepts never holds "#"); without a "#", up to the last byte.
std::string_view slotAddressArea(std::string_view message);
