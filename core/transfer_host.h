#pragma once

#include <string>

#include "core/tracker_config.h"

// What a read or write sequence touches outside itself. The window implements it with its
// progress bar, buttons, fields and serial port; tests implement it with plain records.
class TransferHost {
public:
    virtual ~TransferHost() = default;
    virtual void setProgress(int position) = 0;
    // Buttons enabled, progress bar hidden and back at 0.
    virtual void finishTransfer() = 0;
    // Sends one whole command; throws when the line fails.
    virtual void sendText(const std::string& command) = 0;
};

// A write reads the fields at the moment each step runs.
class WriteHost : public TransferHost {
public:
    virtual std::string beaconIntervalText() = 0;
    virtual void setBeaconIntervalText(const std::string& text) = 0;
    virtual PathSlot readSlot(int slotIndex) = 0;
    virtual TrackerParameters readParameters() = 0;
};
