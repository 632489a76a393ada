/*
 * Backs a transfer with the caller's own record, held by reference: the record must outlive the
 * host, and an interval set during a write stays changed in it.
 */
#include "core/record_transfer_host.h"

#include <utility>

RecordTransferHost::RecordTransferHost(TrackerConfig& config, ProgressShower showProgress, Finisher finish)
    : config_(config), showProgress_(std::move(showProgress)), finish_(std::move(finish))
{
}

void RecordTransferHost::finishTransfer()
{
    // Calling an empty std::function would throw, so a host built without one skips the call.
    if (finish_) finish_();
}

void RecordTransferHost::setProgress(int position)
{
    if (showProgress_) showProgress_(position);
}

std::string RecordTransferHost::beaconIntervalText()
{
    return config_.parameters.beaconInterval;
}

void RecordTransferHost::setBeaconIntervalText(const std::string& text)
{
    config_.parameters.beaconInterval = text;
}

PathSlot RecordTransferHost::readSlot(int slotIndex)
{
    // at() throws for an index outside 0 to 7; a negative one turns huge in the cast.
    return config_.slots.at(static_cast<std::size_t>(slotIndex));
}

TrackerParameters RecordTransferHost::readParameters()
{
    return config_.parameters;
}
