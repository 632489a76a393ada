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
    case kFileNotFound: return fileFailureText(FileFailure::NotFound);
    case kPathNotFound: return fileFailureText(FileFailure::InvalidName);
    case kTooManyOpenFiles: return fileFailureText(FileFailure::TooManyOpen);
    case kAccessDenied: return fileFailureText(FileFailure::AccessDenied);
    default: return otherFileErrorText(errorNumber);
    }
}
