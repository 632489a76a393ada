/*
 * Holds the wording of file failures in one place, so that the platform-specific mappings share
 * the same texts.
 */
#include "core/file_errors.h"

std::string fileFailureText(FileFailure failure)
{
    switch (failure) {
    case FileFailure::NotFound: return "File not found";
    case FileFailure::InvalidName: return "Invalid filename";
    case FileFailure::TooManyOpen: return "Too many open files";
    case FileFailure::AccessDenied: return "File access denied";
    case FileFailure::UnreadableName: return "The file name cannot be read in UTF-8, the system's character set";
    }
    // Reached only for a value outside the named enumerators, as each of those returns above.
    return "File access denied";
}

std::string otherFileErrorText(int errorNumber)
{
    return "I/O error " + std::to_string(errorNumber);
}
