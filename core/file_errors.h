#pragma once

#include <string>

// The text a user reads when a configuration file cannot be opened, read or written, from the
// system's error number. A missing file and a missing folder share ENOENT; `folderExists` (the
// chosen file's folder is there) tells them apart.
std::string fileErrorMessage(int errorNumber, bool folderExists);
