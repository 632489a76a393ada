/*
 * Turns a framed packet into an effect, which can then update a configuration, be kept as text, or
 * both. The packet's kind alone decides what is parsed, so other kinds leave both optionals empty
 * and the later steps do nothing.
 */
#include "core/report_handling.h"

#include "core/report_text.h"

ReportEffect handlePacket(const FramedPacket& packet)
{
    ReportEffect effect;
    effect.reportText = trimPacket(packet);
    effect.kind = packet.kind;
    // Parses the trimmed text, so reportText has to be set first.
    if (packet.kind == PacketKind::ParameterReport) effect.parameters = parseParameterReport(effect.reportText);
    if (packet.kind == PacketKind::SlotReport) effect.slot = parseSlotReport(effect.reportText);
    return effect;
}

void applyReport(TrackerConfig& config, const ReportEffect& effect)
{
    if (effect.parameters) config.parameters = effect.parameters->parameters;
    // operator[] checks no range: slotIndex must already be 0 to 7.
    if (effect.slot) config.slots[static_cast<std::size_t>(effect.slot->slotIndex)] = effect.slot->slot;
}

void recordReport(TrackerReports& reports, const ReportEffect& effect)
{
    if (effect.parameters) reports.parameters = effect.reportText;
    if (effect.slot) reports.slots[static_cast<std::size_t>(effect.slot->slotIndex)] = effect.reportText;
}
