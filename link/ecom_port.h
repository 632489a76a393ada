#pragma once

#include <string>

#include "core/errors.h"

// The step of the link that failed; each has its fixed text.
enum class ComPortOperation { Open, SetCommState, Write, Purge };

inline const char* comPortText(ComPortOperation operation)
{
    switch (operation) {
    case ComPortOperation::Open: return "Unable to open com port";
    case ComPortOperation::SetCommState: return "SetCommState function failed";
    case ComPortOperation::Write: return "WriteFile function failed";
    case ComPortOperation::Purge: return "PurgeComm function failed";
    }
    return "Unknown com port failure";
}

// Every failure of the serial link: a fixed text naming the step that failed, then
// " (win error code: N)" with the operating system's error number (errno on Linux, GetLastError
// on Windows).
class EComPort : public EOrvalloError {
public:
    EComPort(ComPortOperation operation, int errorCode)
        : EOrvalloError(std::string(comPortText(operation)) + " (win error code: " + std::to_string(errorCode) + ")"),
          operation_(operation),
          errorCode_(errorCode)
    {
    }
    ComPortOperation operation() const { return operation_; }
    int errorCode() const { return errorCode_; }

private:
    ComPortOperation operation_;
    int errorCode_;
};
