/*
 * Lets the transfer steps work on a configuration held by reference, which must outlive the host.
 * plannedWriteCommands is a dry run: it drives writeTick in a plain loop, and its sender collects
 * the commands instead of putting them on a line.
 */
#include "cli/record_transfer_host.h"

#include <utility>

#include "core/write_sequence.h"

RecordTransferHost::RecordTransferHost(TrackerConfig& config, Sender send, ProgressShower showProgress)
    : config_(config), send_(std::move(send)), showProgress_(std::move(showProgress))
{
}

void RecordTransferHost::setProgress(int position)
{
    if (showProgress_) showProgress_(position);
}

void RecordTransferHost::sendText(const std::string& command)
{
    send_(command);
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
    // A negative index turns huge in the cast, so at() throws for it too.
    return config_.slots.at(static_cast<std::size_t>(slotIndex));
}

TrackerParameters RecordTransferHost::readParameters()
{
    return config_.parameters;
}

// Taken by value, since the write may store a changed beacon interval in the record.
std::vector<std::string> plannedWriteCommands(TrackerConfig config)
{
    std::vector<std::string> commands;
    RecordTransferHost host(config, [&](const std::string& command) { commands.push_back(command); });
    int writeStep = kStartedStep;
    while (writeStep < kIdleStep) writeTick(writeStep, host);
    return commands;
}
