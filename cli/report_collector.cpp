#include "cli/report_collector.h"

#include <algorithm>
#include <vector>

void ReportCollector::applyReport(const ReportEffect& effect)
{
    anyByte_ = true;
    ::applyReport(config_, effect);
    recordReport(reports_, effect);
    if (effect.parameters || effect.slot) anyReport_ = true;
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
    if (complete()) return;
    const LineEcho echo = anyReport_ ? LineEcho::SomeReports : anyByte_ ? LineEcho::NoReport : LineEcho::Nothing;
    throw EMissingReports(missingReports(), echo);
}
