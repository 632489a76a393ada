#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/missing_reports.h"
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

// A field that a write refuses, with the write's own message.
struct UnwritableField {
    int lineIndex = 0;
    std::string message;
    bool operator==(const UnwritableField&) const = default;
};

// A configuration against a read that may lack reports, with fields a write may refuse.
struct PartialComparison {
    // Each field whose report came and that a write can send, compared as compareWithTracker does.
    std::vector<FieldDifference> differences;
    // Each field a write refuses, in line order; it is not compared.
    std::vector<UnwritableField> unwritable;
    // The reports that did not come; their fields are not compared.
    MissingReports missing;
    bool operator==(const PartialComparison&) const = default;
};

// The window's check of the tracker: what compareWithTracker finds, for every field it can
// compare, without failing on a field the tracker cannot take or a report that did not come.
PartialComparison compareWhatCame(const TrackerConfig& fields, const TrackerReports& tracker);
