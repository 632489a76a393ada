#include "core/config_comparison.h"

#include <algorithm>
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

bool among(const std::vector<UnwritableField>& fields, int lineIndex)
{
    return std::any_of(fields.begin(), fields.end(), [&](const UnwritableField& field) { return field.lineIndex == lineIndex; });
}

// The fields of `file` that came in reports, leaving out the lines in `skipped`; `planned` is the
// write of `file`, which every field outside `skipped` passes.
std::vector<FieldDifference> differencesOf(const TrackerConfig& file, const std::vector<std::string>& planned,
                                           const TrackerReports& tracker, const std::vector<UnwritableField>& skipped)
{
    std::vector<FieldDifference> differences;
    for (int i = 0; i < kSlotCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (!tracker.slots[index]) continue;
        const std::string& report = *tracker.slots[index];
        const SlotReport held = *parseSlotReport(report);
        const PathSlot& want = file.slots[index];
        const int line = configLineOfSlot(i);

        // The path's fields as the write would send them under the tracker's own flag, so a
        // differing modulation alone does not make the path differ too.
        if (!among(skipped, line)) {
            const std::string pathAlone = buildSlotWrite(i, {want.path, {}, held.slot.modulation});
            if (slotAddressArea(pathAlone) != slotAddressArea(report))
                differences.push_back({line, want.path, std::nullopt, held.slot.path});
        }

        const std::string wantFrequency(withoutTrailingBlanks(std::string_view(want.frequency).substr(0, kFrequencySize)));
        if (wantFrequency != withoutTrailingBlanks(held.slot.frequency))
            differences.push_back({line + 1, want.frequency, std::nullopt, held.slot.frequency});

        if (want.modulation != held.slot.modulation)
            differences.push_back({line + 2, modulationName(want.modulation), std::nullopt, modulationName(held.slot.modulation)});
    }

    if (!tracker.parameters) return differences;
    const TrackerParameters held = parseParameterReport(*tracker.parameters)->parameters;
    const TrackerParameters sent = *parametersOfWrite(planned[static_cast<std::size_t>(kParameterStep)]);
    const ConfigLines fileLines = linesFromConfig(file);
    const ConfigLines sentLines = linesFromConfig({{}, sent});
    const ConfigLines heldLines = linesFromConfig({{}, held});
    for (int line = configLineOfSlot(kSlotCount); line < kConfigFileLines; ++line) {
        const auto at = static_cast<std::size_t>(line);
        if (!among(skipped, line) && sentLines[at] != heldLines[at])
            differences.push_back({line, fileLines[at], sentIfDifferent(fileLines[at], sentLines[at]), heldLines[at]});
    }
    return differences;
}

}  // namespace

std::vector<FieldDifference> compareWithTracker(const TrackerConfig& file, const TrackerReports& tracker)
{
    const std::vector<std::string> planned = plannedWriteCommands(file);
    if (!missingReports(tracker).none()) throw std::logic_error("compareWithTracker needs every report of a read");
    return differencesOf(file, planned, tracker, {});
}

PartialComparison compareWhatCame(const TrackerConfig& fields, const TrackerReports& tracker)
{
    PartialComparison comparison;
    comparison.missing = missingReports(tracker);

    // The write is planned again with each field it refuses put back to its default, which it
    // takes, until it passes; so every field the write would refuse is found, each with the
    // write's own message, and the rest are compared as they stand.
    TrackerConfig writable = fields;
    const ConfigLines defaults = linesFromConfig(defaultTrackerConfig());
    std::vector<std::string> planned;
    for (;;) {
        try {
            planned = plannedWriteCommands(writable);
            break;
        } catch (const EConfigFieldError& error) {
            if (among(comparison.unwritable, error.lineIndex())) throw;  // a default refused
            comparison.unwritable.push_back({error.lineIndex(), error.what()});
            ConfigLines lines = linesFromConfig(writable);
            lines[static_cast<std::size_t>(error.lineIndex())] = defaults[static_cast<std::size_t>(error.lineIndex())];
            writable = configFromLines(lines);
        }
    }
    std::sort(comparison.unwritable.begin(), comparison.unwritable.end(),
              [](const UnwritableField& a, const UnwritableField& b) { return a.lineIndex < b.lineIndex; });
    comparison.differences = differencesOf(writable, planned, tracker, comparison.unwritable);
    return comparison;
}
