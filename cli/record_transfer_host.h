#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/transfer_host.h"
#include "core/tracker_config.h"

// The read and write sequences' view of a command-line transfer: where the window has its
// fields, this has a configuration record, and each command goes to `send`. A read never looks
// at the record; a write reads it step by step and holds its interval within bounds, as the
// window's write does with the interval field.
class RecordTransferHost : public WriteHost {
public:
    using Sender = std::function<void(const std::string& command)>;
    using ProgressShower = std::function<void(int step)>;

    RecordTransferHost(TrackerConfig& config, Sender send, ProgressShower showProgress = {});

    void setProgress(int position) override;
    void finishTransfer() override {}
    void sendText(const std::string& command) override;
    std::string beaconIntervalText() override;
    void setBeaconIntervalText(const std::string& text) override;
    PathSlot readSlot(int slotIndex) override;
    TrackerParameters readParameters() override;

private:
    TrackerConfig& config_;
    Sender send_;
    ProgressShower showProgress_;
};

// The nine commands a write of `config` sends, in order. Throws the error that write would meet
// first, so a configuration the tracker cannot take is refused before a single byte goes out:
// a tracker left with half a configuration is worse than one left as it was.
std::vector<std::string> plannedWriteCommands(TrackerConfig config);
