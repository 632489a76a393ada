/*
 * Builds a configuration from reports as they come and remembers what has arrived; requireComplete
 * turns any gap into an error that also tells how much was heard.
 */
#include "cli/report_collector.h"

#include <vector>

#include "core/missing_reports.h"

void ReportCollector::applyReport(const ReportEffect& effect)
{
    // A report implies bytes, even if noteBytes was not called.
    anyByte_ = true;
    ::applyReport(config_, effect);
    recordReport(reports_, effect);
    if (effect.parameters || effect.slot) anyReport_ = true;
}

bool ReportCollector::complete() const
{
    return ::missingReports(reports_).none();
}

std::string ReportCollector::missingReports() const
{
    const MissingReports missing = ::missingReports(reports_);
    std::vector<std::string> parts;
    for (int index : missing.slotIndexes) parts.push_back(std::to_string(index + 1));
    // Done before the parameter report joins the list, so the size counts slots alone: index 1
    // plus parameters gives "slot 2 and the parameter report".
    if (!parts.empty()) parts.front().insert(0, parts.size() == 1 ? "slot " : "slots ");
    if (missing.parameters) parts.push_back("the parameter report");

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
