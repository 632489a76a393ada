#pragma once

#include <functional>
#include <string>

#include "core/transfer_host.h"
#include "core/tracker_config.h"

// The read and write sequences' view of a transfer without a window: where the window has its
// fields, this has a configuration record. A read never looks at the record; a write reads it
// step by step and holds its interval within bounds, as the window's write does with the
// interval field. The command line runs its transfers on it, and the sequences are tested on it.
class RecordTransferHost : public WriteHost {
public:
    using ProgressShower = std::function<void(int step)>;
    using Finisher = std::function<void()>;

    explicit RecordTransferHost(TrackerConfig& config, ProgressShower showProgress = {}, Finisher finish = {});

    void setProgress(int position) override;
    void finishTransfer() override;
    std::string beaconIntervalText() override;
    void setBeaconIntervalText(const std::string& text) override;
    PathSlot readSlot(int slotIndex) override;
    TrackerParameters readParameters() override;

private:
    TrackerConfig& config_;
    ProgressShower showProgress_;
    Finisher finish_;
};
