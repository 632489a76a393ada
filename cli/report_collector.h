#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/errors.h"
#include "core/report_handling.h"
#include "core/tracker_config.h"

// What came back on the line during a read that did not get every report.
enum class LineEcho {
    Nothing,        // not a byte: the tracker is off, or on another port
    NoReport,       // bytes, but not one report: another device, or other line settings
    SomeReports,    // some reports, not all
};

// A read ended without every report it asked for.
class EMissingReports : public EOrvalloError {
public:
    EMissingReports(const std::string& missing, LineEcho echo)
        : EOrvalloError("No report came from the tracker for " + missing), echo_(echo)
    {
    }
    LineEcho echo() const { return echo_; }

private:
    LineEcho echo_;
};

// Applies every report of a read to a configuration as the window applies them to its fields,
// whenever and in whatever order they come, and keeps track of which of the nine reports a read
// asks for have come. A report that comes twice counts once; the later one wins.
class ReportCollector {
public:
    // Bytes arrived on the line, whether or not they form a report.
    void noteBytes() { anyByte_ = true; }
    // What one packet changes (handlePacket).
    void applyReport(const ReportEffect& effect);

    bool complete() const;
    // The reports still missing, slots by number (1 to 8): "slots 3, 5 and the parameter report",
    // "slot 2", "the parameter report"; empty when complete.
    std::string missingReports() const;
    // Throws EMissingReports unless complete.
    void requireComplete() const;

    // Starts from the defaults; complete, every value is the tracker's.
    const TrackerConfig& config() const { return config_; }
    const TrackerReports& reports() const { return reports_; }

private:
    TrackerConfig config_ = defaultTrackerConfig();
    TrackerReports reports_;
    bool anyByte_ = false;
    bool anyReport_ = false;
};
