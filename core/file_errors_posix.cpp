#include "core/file_errors.h"

#include <cerrno>

std::string fileErrorMessage(int errorNumber, bool folderExists)
{
    switch (errorNumber) {
    case ENOENT:
        return folderExists ? "File not found" : "Invalid filename";
    case ENOTDIR:  // a part of the folder path is a file
        return "Invalid filename";
    case EACCES:
    case EPERM:
    case EISDIR:  // a folder chosen as the file
        return "File access denied";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    default:
        return "I/O error " + std::to_string(errorNumber);
    }
}
