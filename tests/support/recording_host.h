#pragma once

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/record_transfer_host.h"
#include "core/tracker_config.h"

// What a sequence did to its host and its line: the commands that went out, the progress it
// showed and how often it finished. `lineDown` makes every send fail as a broken line does.
struct TransferRecord {
    TrackerConfig config = defaultTrackerConfig();
    std::vector<std::string> sent;
    std::vector<int> progress;
    int finished = 0;
    bool lineDown = false;
};

// A transfer host that stands in for the window: its fields are the record's configuration, and
// `send` stands in for the line.
struct RecordingHost : TransferRecord, RecordTransferHost {
    RecordingHost()
        : RecordTransferHost(
              config, [this](int position) { progress.push_back(position); }, [this] { ++finished; })
    {
    }

    const CommandSender send = [this](const std::string& command) {
        if (lineDown) throw EOrvalloError("WriteFile function failed (win error code: 5)");
        sent.push_back(command);
    };
};
