#pragma once

#include "core/transfer_host.h"

class QLineEdit;
class QProgressBar;
struct ConfigControls;

// The widgets a transfer shows itself in: the shared progress bar, and the interval field that a
// write holds within bounds. The commands that start a transfer are the window's to enable again,
// at the transfer's end: a read ends only once its reports have had time to come.
struct TransferWidgets {
    QProgressBar* progressBar;
    QLineEdit* beaconInterval;
};

// The read and write sequences' view of the window: its progress bar and its fields.
class WindowTransferHost : public WriteHost {
public:
    WindowTransferHost(TransferWidgets widgets, const ConfigControls& config) : widgets_(widgets), config_(config) {}

    void setProgress(int position) override;
    void finishTransfer() override;
    std::string beaconIntervalText() override;
    void setBeaconIntervalText(const std::string& text) override;
    PathSlot readSlot(int slotIndex) override;
    TrackerParameters readParameters() override;

private:
    TransferWidgets widgets_;
    const ConfigControls& config_;
};
