#pragma once

#include <cstddef>

#include "core/errors.h"
#include "core/tracker_config.h"

// The 34 fields of a configuration, numbered as a configuration file's lines hold them: three a
// slot (path, frequency, modulation), then the beacon interval, TxDelay and the eight symbol
// texts, table then symbol for each switch position.
inline constexpr int kConfigFieldCount = 34;
inline constexpr int kSlotFields = 3;

constexpr int slotPathField(int slotIndex)
{
    return slotIndex * kSlotFields;
}
inline constexpr int kBeaconIntervalField = slotPathField(kSlotCount);
inline constexpr int kTxDelayField = kBeaconIntervalField + 1;
constexpr int symbolField(std::size_t switchPosition, bool symbolNotTable)
{
    return kTxDelayField + 1 + static_cast<int>(2 * switchPosition) + (symbolNotTable ? 1 : 0);
}

// Runs `convert`, which turns the text of `field` into what the tracker is sent; a failure goes on
// naming that field, so whoever catches it can say which field it was.
template <typename Convert>
decltype(auto) convertField(int field, Convert&& convert)
{
    try {
        return convert();
    } catch (EOrvalloError& error) {
        error.nameField(field);
        throw;
    }
}
