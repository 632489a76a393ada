#include "cli/config_comparison.h"

#include <stdexcept>
#include <string_view>

#include "cli/record_transfer_host.h"
#include "core/config_file.h"
#include "core/messages.h"
#include "core/transfer_steps.h"

namespace {

constexpr int kSlotLines = 3;  // path, frequency, modulation: as in a configuration file
constexpr std::size_t kCommandHeadSize = 6;  // "$QVCW<digit>", "$QVCR<digit>", "$QVPAW"
constexpr std::size_t kStoredFrequencySize = 6;

// The address fields of a slot write or slot report: from the slot digit up to the first "#",
// which a call can never hold (the write refuses it). A report without "#" is all area up to
// its final CR.
std::string_view addressArea(std::string_view message)
{
    const std::size_t hash = message.find('#', kCommandHeadSize);
    if (hash != std::string_view::npos) return message.substr(kCommandHeadSize, hash - kCommandHeadSize);
    return message.substr(kCommandHeadSize, message.size() - kCommandHeadSize - 1);
}

std::string_view withoutTrailingBlanks(std::string_view text)
{
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

const char* modulationName(Modulation modulation)
{
    return modulation == Modulation::Afsk1200 ? "AFSK 1k2" : "MAN 2k4";
}

// What a read shows of a parameter write: the ten value bytes as the tracker reports them.
TrackerParameters parametersAsReported(const std::string& parameterWrite)
{
    constexpr std::size_t kValueBytes = 10;
    return parseParameterReport("$QVPAR000" + parameterWrite.substr(kCommandHeadSize, kValueBytes))->parameters;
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
        const int line = i * kSlotLines;

        // The path's fields as the write would send them under the tracker's own flag, so a
        // differing modulation alone does not make the path differ too.
        const std::string pathAlone = buildSlotWrite(i, {want.path, {}, held.slot.modulation});
        if (addressArea(pathAlone) != addressArea(report))
            differences.push_back({line, want.path, std::nullopt, held.slot.path});

        const std::string wantFrequency(withoutTrailingBlanks(std::string_view(want.frequency).substr(0, kStoredFrequencySize)));
        if (wantFrequency != withoutTrailingBlanks(held.slot.frequency))
            differences.push_back({line + 1, want.frequency, std::nullopt, held.slot.frequency});

        if (want.modulation != held.slot.modulation)
            differences.push_back({line + 2, modulationName(want.modulation), std::nullopt, modulationName(held.slot.modulation)});
    }

    if (!tracker.parameters) throw std::logic_error("compareWithTracker needs the parameter report");
    const TrackerParameters held = parseParameterReport(*tracker.parameters)->parameters;
    const TrackerParameters sent = parametersAsReported(planned[static_cast<std::size_t>(kParameterStep)]);
    const ConfigLines fileLines = linesFromConfig(file);
    const ConfigLines sentLines = linesFromConfig({{}, sent});
    const ConfigLines heldLines = linesFromConfig({{}, held});
    for (int line = kSlotCount * kSlotLines; line < kConfigFileLines; ++line) {
        const auto at = static_cast<std::size_t>(line);
        if (sentLines[at] != heldLines[at])
            differences.push_back({line, fileLines[at], sentIfDifferent(fileLines[at], sentLines[at]), heldLines[at]});
    }
    return differences;
}
