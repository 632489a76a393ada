#include "core/file_errors.h"

// Windows' own error codes (winerror.h), which tell a missing file (2) from a missing folder (3)
// themselves, so `folderExists` is not needed here.
namespace {
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
}  // namespace

std::string fileErrorMessage(int errorNumber, bool /*folderExists*/)
{
    switch (errorNumber) {
    case kFileNotFound: return "File not found";
    case kPathNotFound: return "Invalid filename";
    case kTooManyOpenFiles: return "Too many open files";
    case kAccessDenied: return "File access denied";
    default: return "I/O error " + std::to_string(errorNumber);
    }
}
