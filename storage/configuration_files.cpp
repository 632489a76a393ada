/*
 * Saves a configuration by encoding all of it before the file is touched, and opens one by loading
 * its bytes, then parsing them.
 */
#include "storage/configuration_files.h"

#include "core/config_file.h"
#include "storage/config_file_io.h"

void saveConfiguration(const QString& path, const TrackerConfig& config)
{
    saveConfigFileBytes(path, savableConfigFileBytes(config));
}

OpenedConfiguration openConfiguration(const QString& path)
{
    OpenedConfiguration opened;
    opened.bytes = loadConfigFileBytes(path);
    opened.config = readConfigFile(opened.bytes);
    return opened;
}
