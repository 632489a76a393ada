#pragma once

#include <string>

// The texts a user reads when a configuration file cannot be opened, read or written. Each
// platform maps its own error numbers to them: errno on POSIX (file_errors_posix.cpp), the
// Windows error code on Windows (file_errors_windows.cpp).

enum class FileFailure { NotFound, InvalidName, TooManyOpen, AccessDenied, UnreadableName };

// "File not found", "Invalid filename", "Too many open files", "File access denied", and for a
// name given in bytes that are not valid UTF-8 "The file name cannot be read in UTF-8, the
// system's character set".
std::string fileFailureText(FileFailure failure);

// Any other number: "I/O error N".
std::string otherFileErrorText(int errorNumber);

// The text for the system's error number. A missing file and a missing folder share ENOENT on
// POSIX; `folderExists` (the chosen file's folder is there) tells them apart where the system
// does not.
std::string fileErrorMessage(int errorNumber, bool folderExists);
