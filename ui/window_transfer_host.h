#pragma once

#include "core/transfer_host.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
struct ConfigControls;

// The widgets a transfer shows itself in: the shared progress bar, the two buttons it disables
// while it runs, and the interval field that a write holds within bounds.
struct TransferWidgets {
    QProgressBar* progressBar;
    QPushButton* readButton;
    QPushButton* writeButton;
    QLineEdit* beaconInterval;
};

// The read and write sequences' view of the window: its progress bar and buttons, and its fields.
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
