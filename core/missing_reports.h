#pragma once

#include <vector>

#include "core/report_handling.h"

// The reports a read asks for that did not come: slots by index (0 to 7) in order, and whether
// the parameter report is among them.
struct MissingReports {
    std::vector<int> slotIndexes;
    bool parameters = false;
    bool none() const { return slotIndexes.empty() && !parameters; }
    bool operator==(const MissingReports&) const = default;
};

// Which of the nine reports of a read are not among `reports`. The window and orvallo-cli both
// decide by it whether a read got the tracker's whole configuration.
MissingReports missingReports(const TrackerReports& reports);
