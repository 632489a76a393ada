#pragma once

#include <string>

// The text a user reads when a configuration file cannot be opened, read or written, from the
// system's error number: errno on POSIX (file_errors_posix.cpp), the Windows error code on Windows
// (file_errors_windows.cpp). A missing file and a missing folder share ENOENT; `folderExists` (the
// chosen file's folder is there) tells them apart where the system does not.
std::string fileErrorMessage(int errorNumber, bool folderExists);
