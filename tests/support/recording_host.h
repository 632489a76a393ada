#pragma once

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/record_transfer_host.h"
#include "core/tracker_config.h"

// What a sequence did to its host: the commands that went out, the progress it showed and how
// often it finished. `lineDown` makes every send fail as a broken line does.
struct TransferRecord {
    TrackerConfig config = defaultTrackerConfig();
    std::vector<std::string> sent;
    std::vector<int> progress;
    int finished = 0;
    bool lineDown = false;
};

// A transfer host that stands in for the window: its fields are the record's configuration.
struct RecordingHost : TransferRecord, RecordTransferHost {
    RecordingHost()
        : RecordTransferHost(
              config,
              [this](const std::string& command) {
                  if (lineDown) throw EOrvalloError("WriteFile function failed (win error code: 5)");
                  sent.push_back(command);
              },
              [this](int position) { progress.push_back(position); }, [this] { ++finished; })
    {
    }
};
