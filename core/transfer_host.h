#pragma once

#include <functional>
#include <string>

#include "core/tracker_config.h"

// Sends one whole command to the tracker; throws when the line fails.
using CommandSender = std::function<void(const std::string& command)>;

// What a read or write sequence shows and reads outside itself, apart from the line its commands
// go out on. The window implements it with its progress bar, buttons and fields; the command
// line and tests with plain records.
class TransferHost {
public:
    virtual ~TransferHost() = default;
    virtual void setProgress(int position) = 0;
    // Buttons enabled, progress bar hidden and back at 0.
    virtual void finishTransfer() = 0;
};

// A write reads the fields at the moment each step runs.
class WriteHost : public TransferHost {
public:
    virtual std::string beaconIntervalText() = 0;
    virtual void setBeaconIntervalText(const std::string& text) = 0;
    virtual PathSlot readSlot(int slotIndex) = 0;
    virtual TrackerParameters readParameters() = 0;
};
