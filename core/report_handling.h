#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/messages.h"
#include "core/tcom_data_packet.h"
#include "core/tracker_config.h"

// What one packet from the tracker changes. The monitor line always shows its report text; a
// whole parameter report also sets the firmware version and the parameters, a whole slot report
// the slot it names. A damaged report changes nothing but the monitor line, and no packet can fail.
struct ReportEffect {
    std::string reportText;  // the packet's report text (trimPacket)
    PacketKind kind = PacketKind::Other;  // as the framing found it
    std::optional<ParameterReport> parameters;
    std::optional<SlotReport> slot;
};

// Packets are never paired with requests: each one is taken on its own, whenever it comes, as
// the framing judged it.
ReportEffect handlePacket(const FramedPacket& packet);

// Sets what the report carries in `config`, as the window sets its fields.
void applyReport(TrackerConfig& config, const ReportEffect& effect);

// The last recognised report texts of a read, as they came: a slot report per slot index and
// the parameter report.
struct TrackerReports {
    std::array<std::optional<std::string>, kSlotCount> slots;
    std::optional<std::string> parameters;
    bool operator==(const TrackerReports&) const = default;
};

// Keeps the report text of `effect`, if it is a report, in its place.
void recordReport(TrackerReports& reports, const ReportEffect& effect);
