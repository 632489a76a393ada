#pragma once

#include <string>

#include <QString>

#include "core/tracker_config.h"

// Saving and opening a configuration as both faces do it: the window's Save As, Open and drop,
// orvallo-cli's read, backup, write and verify.

// Saves `config` at `path`: refused with EValueError, before the disk is touched, when a field
// would open differently from what was saved; then written in place of the former file only once
// every byte is on the disk (EFileError otherwise).
void saveConfiguration(const QString& path, const TrackerConfig& config);

// A configuration file as it was opened: its bytes (for a look at the file as a whole when a
// field is refused) and the configuration they hold. Every line is read before anything changes,
// so a failed open (EFileError) leaves everything as it was.
struct OpenedConfiguration {
    std::string bytes;
    TrackerConfig config;
};
OpenedConfiguration openConfiguration(const QString& path);
