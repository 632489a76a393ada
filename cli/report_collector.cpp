#include "cli/report_collector.h"

#include <algorithm>
#include <vector>

#include "core/messages.h"

void ReportCollector::applyReport(std::string_view reportText)
{
    anyPacket_ = true;
    if (const auto report = parseParameterReport(reportText)) {
        firmwareVersion_ = report->firmwareVersion;
        config_.parameters = report->parameters;
        reports_.parameters = std::string(reportText);
    }
    if (const auto report = parseSlotReport(reportText)) {
        const auto index = static_cast<std::size_t>(report->slotIndex);
        config_.slots[index] = report->slot;
        reports_.slots[index] = std::string(reportText);
    }
}

bool ReportCollector::complete() const
{
    return reports_.parameters &&
           std::all_of(reports_.slots.begin(), reports_.slots.end(), [](const auto& slot) { return slot.has_value(); });
}

std::string ReportCollector::missingReports() const
{
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < reports_.slots.size(); ++i) {
        if (reports_.slots[i]) continue;
        parts.push_back(std::to_string(i + 1));
    }
    if (!parts.empty()) parts.front().insert(0, parts.size() == 1 ? "slot " : "slots ");
    if (!reports_.parameters) parts.push_back("the parameter report");

    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

void ReportCollector::requireComplete() const
{
    if (!complete()) throw EMissingReports(missingReports(), !anyPacket_);
}
