/*
 * Maps a configuration line index to the accessible name of its control: first the slots' fields,
 * then the two single settings, then the symbol pairs.
 */
#include "ui/field_names.h"

#include <QLineEdit>
#include <QRadioButton>

#include "core/config_fields.h"
#include "ui/accessible_names.h"

QString fieldName(const ConfigControls& config, int lineIndex)
{
    if (lineIndex < kBeaconIntervalField) {
        const int slotIndex = lineIndex / kSlotFields;
        const SlotControls& slot = config.slots[static_cast<std::size_t>(slotIndex)];
        switch (lineIndex % kSlotFields) {
        case 0: return slot.path->accessibleName();
        case 1: return slot.frequency->accessibleName();
        default: return slotName(slotIndex);  // the modulation: the slot's pair of radio buttons
        }
    }
    if (lineIndex == kBeaconIntervalField) return config.beaconInterval->accessibleName();
    if (lineIndex == kTxDelayField) return config.txDelay->accessibleName();
    // Counts from 0 after the TX delay, two lines to a pair: kTxDelayField + 4 gives 3, hence
    // symbols[1] and its symbol field.
    const int symbol = lineIndex - kTxDelayField - 1;
    const SymbolControls& pair = config.symbols[static_cast<std::size_t>(symbol / 2)];
    return (symbol % 2 == 0 ? pair.table : pair.symbol)->accessibleName();
}
