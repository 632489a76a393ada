#pragma once

#include "core/transfer_host.h"

class TForm1;

// The read and write sequences' view of the window: its progress bar and buttons, its fields
// and its serial port.
class WindowTransferHost : public WriteHost {
public:
    explicit WindowTransferHost(TForm1& form) : form_(form) {}

    void setProgress(int position) override;
    void finishTransfer() override;
    void sendText(const std::string& command) override;
    std::string beaconIntervalText() override;
    void setBeaconIntervalText(const std::string& text) override;
    PathSlot readSlot(int slotIndex) override;
    TrackerParameters readParameters() override;

private:
    TForm1& form_;
};
