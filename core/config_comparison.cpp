#include "core/config_comparison.h"

#include <stdexcept>
#include <string_view>

#include "core/config_file.h"
#include "core/messages.h"
#include "core/transfer_steps.h"
#include "core/write_plan.h"

namespace {

std::string_view withoutTrailingBlanks(std::string_view text)
{
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

const char* modulationName(Modulation modulation)
{
    return modulation == Modulation::Afsk1200 ? "AFSK 1k2" : "MAN 2k4";
}

std::optional<std::string> sentIfDifferent(const std::string& fileText, const std::string& sentText)
{
    if (sentText == fileText) return std::nullopt;
    return sentText;
}

}  // namespace

std::vector<FieldDifference> compareWithTracker(const TrackerConfig& file, const TrackerReports& tracker)
{
    const std::vector<std::string> planned = plannedWriteCommands(file);
    std::vector<FieldDifference> differences;

    for (int i = 0; i < kSlotCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (!tracker.slots[index]) throw std::logic_error("compareWithTracker needs every slot report");
        const std::string& report = *tracker.slots[index];
        const SlotReport held = *parseSlotReport(report);
        const PathSlot& want = file.slots[index];
        const int line = configLineOfSlot(i);

        // The path's fields as the write would send them under the tracker's own flag, so a
        // differing modulation alone does not make the path differ too.
        const std::string pathAlone = buildSlotWrite(i, {want.path, {}, held.slot.modulation});
        if (slotAddressArea(pathAlone) != slotAddressArea(report))
            differences.push_back({line, want.path, std::nullopt, held.slot.path});

        const std::string wantFrequency(withoutTrailingBlanks(std::string_view(want.frequency).substr(0, kFrequencySize)));
        if (wantFrequency != withoutTrailingBlanks(held.slot.frequency))
            differences.push_back({line + 1, want.frequency, std::nullopt, held.slot.frequency});

        if (want.modulation != held.slot.modulation)
            differences.push_back({line + 2, modulationName(want.modulation), std::nullopt, modulationName(held.slot.modulation)});
    }

    if (!tracker.parameters) throw std::logic_error("compareWithTracker needs the parameter report");
    const TrackerParameters held = parseParameterReport(*tracker.parameters)->parameters;
    const TrackerParameters sent = *parametersOfWrite(planned[static_cast<std::size_t>(kParameterStep)]);
    const ConfigLines fileLines = linesFromConfig(file);
    const ConfigLines sentLines = linesFromConfig({{}, sent});
    const ConfigLines heldLines = linesFromConfig({{}, held});
    for (int line = configLineOfSlot(kSlotCount); line < kConfigFileLines; ++line) {
        const auto at = static_cast<std::size_t>(line);
        if (sentLines[at] != heldLines[at])
            differences.push_back({line, fileLines[at], sentIfDifferent(fileLines[at], sentLines[at]), heldLines[at]});
    }
    return differences;
}
