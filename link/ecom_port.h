#pragma once

#include <string>

#include "core/errors.h"

// Every failure of the serial link: a fixed text naming the step that failed, then
// " (win error code: N)" with the operating system's error number (errno on Linux, GetLastError
// on Windows).
class EComPort : public EOrvalloError {
public:
    EComPort(const std::string& text, int errorCode)
        : EOrvalloError(text + " (win error code: " + std::to_string(errorCode) + ")"), errorCode_(errorCode)
    {
    }
    int errorCode() const { return errorCode_; }

private:
    int errorCode_;
};

namespace ComPortText {
inline constexpr const char* kOpen = "Unable to open com port";
inline constexpr const char* kSetCommState = "SetCommState function failed";
inline constexpr const char* kWrite = "WriteFile function failed";
inline constexpr const char* kPurge = "PurgeComm function failed";
}  // namespace ComPortText
