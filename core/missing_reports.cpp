/*
 * Tests each slot's entry and the parameters for being unset, collecting slot indexes in ascending
 * order.
 */
#include "core/missing_reports.h"

MissingReports missingReports(const TrackerReports& reports)
{
    MissingReports missing;
    for (int i = 0; i < kSlotCount; ++i) {
        if (!reports.slots[static_cast<std::size_t>(i)]) missing.slotIndexes.push_back(i);
    }
    missing.parameters = !reports.parameters;
    return missing;
}
