#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/tracker_config.h"

// The last recognised report texts of a read, as they came: a slot report "$QVCR<digit>...\r"
// per slot index, and the parameter report.
struct TrackerReports {
    std::array<std::optional<std::string>, kSlotCount> slots;
    std::optional<std::string> parameters;
    bool operator==(const TrackerReports&) const = default;
};

// A read ended without every report it asked for.
class EMissingReports : public EOrvalloError {
public:
    EMissingReports(const std::string& missing, bool nothingCame)
        : EOrvalloError("No report came from the tracker for " + missing), nothingCame_(nothingCame)
    {
    }
    // Not even noise came back: the tracker is off or on another port.
    bool nothingCame() const { return nothingCame_; }

private:
    bool nothingCame_;
};

// Applies every report of a read to a configuration as the window applies them to its fields,
// whenever and in whatever order they come, and keeps track of which of the nine reports a read
// asks for have come. A report that comes twice counts once; the later one wins.
class ReportCollector {
public:
    // A report text: a packet cut to its last report (trimPacket).
    void applyReport(std::string_view reportText);

    bool complete() const;
    // The reports still missing, slots by number (1 to 8): "slots 3, 5 and the parameter report",
    // "slot 2", "the parameter report"; empty when complete.
    std::string missingReports() const;
    // Throws EMissingReports unless complete.
    void requireComplete() const;

    // Starts from the defaults; complete, every value is the tracker's.
    const TrackerConfig& config() const { return config_; }
    const std::string& firmwareVersion() const { return firmwareVersion_; }
    const TrackerReports& reports() const { return reports_; }

private:
    TrackerConfig config_ = defaultTrackerConfig();
    std::string firmwareVersion_;
    TrackerReports reports_;
    bool anyPacket_ = false;
};
