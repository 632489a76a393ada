#include "core/file_errors.h"

#include <cerrno>

std::string fileErrorMessage(int errorNumber, bool folderExists)
{
    switch (errorNumber) {
    case ENOENT:
        return fileFailureText(folderExists ? FileFailure::NotFound : FileFailure::InvalidName);
    case ENOTDIR:  // a part of the folder path is a file
        return fileFailureText(FileFailure::InvalidName);
    case EACCES:
    case EPERM:
    case EISDIR:  // a folder chosen as the file
        return fileFailureText(FileFailure::AccessDenied);
    case EMFILE:
    case ENFILE:
        return fileFailureText(FileFailure::TooManyOpen);
    default:
        return otherFileErrorText(errorNumber);
    }
}
