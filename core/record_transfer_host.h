#pragma once

#include <functional>
#include <string>

#include "core/transfer_host.h"
#include "core/tracker_config.h"

// The read and write sequences' view of a transfer without a window: where the window has its
// fields, this has a configuration record, and each command goes to `send`. A read never looks
// at the record; a write reads it step by step and holds its interval within bounds, as the
// window's write does with the interval field. The command line runs its transfers on it, and
// the sequences are tested on it.
class RecordTransferHost : public WriteHost {
public:
    using Sender = std::function<void(const std::string& command)>;
    using ProgressShower = std::function<void(int step)>;
    using Finisher = std::function<void()>;

    RecordTransferHost(TrackerConfig& config, Sender send, ProgressShower showProgress = {}, Finisher finish = {});

    void setProgress(int position) override;
    void finishTransfer() override;
    void sendText(const std::string& command) override;
    std::string beaconIntervalText() override;
    void setBeaconIntervalText(const std::string& text) override;
    PathSlot readSlot(int slotIndex) override;
    TrackerParameters readParameters() override;

private:
    TrackerConfig& config_;
    Sender send_;
    ProgressShower showProgress_;
    Finisher finish_;
};
