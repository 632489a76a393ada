#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/report_handling.h"
#include "core/tracker_config.h"

// One field that the tracker does not hold as a write of the file would leave it.
struct FieldDifference {
    int lineIndex = 0;                     // the field as its line in a configuration file (configLineName)
    std::string fileValue;                 // the file's text
    std::optional<std::string> sentValue;  // what a write makes of it, where that reads differently
    std::string trackerValue;              // as a read shows it
    bool operator==(const FieldDifference&) const = default;
};

// Compares a configuration file with a complete read of the tracker, field by field in the
// file's line order. A field matches when the tracker holds what a write of the file would send:
// - path: the address fields byte for byte, so "APRS" matches the "APRS-0" a read shows;
// - modulation: the flag on the first field's SSID character;
// - frequency: the first six characters (all the tracker keeps), trailing blanks ignored;
// - beacon interval: the byte sent after the write's bounds of 15 to 765 s, so "46" matches "45";
// - TxDelay: the low byte sent, so "300" matches "44";
// - symbols: the first character, the only one sent.
// Throws the write's own error for a file the tracker cannot take.
std::vector<FieldDifference> compareWithTracker(const TrackerConfig& file, const TrackerReports& tracker);
