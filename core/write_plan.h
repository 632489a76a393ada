#pragma once

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/tracker_config.h"

// A field of a configuration that a write cannot send, with the line of a configuration file
// that holds it (configLineName names it: "beacon interval", "slot 3 path").
class EConfigFieldError : public EOrvalloError {
public:
    EConfigFieldError(int lineIndex, const std::string& message) : EOrvalloError(message), lineIndex_(lineIndex) {}
    int lineIndex() const { return lineIndex_; }

private:
    int lineIndex_;
};

// The nine commands a write of `config` sends, in order, run through the write sequence itself.
// Throws EConfigFieldError for the first field that write would fail on, so a configuration the
// tracker cannot take is refused before a single byte goes out: a tracker left with half a
// configuration is worse than one left as it was.
std::vector<std::string> plannedWriteCommands(TrackerConfig config);
