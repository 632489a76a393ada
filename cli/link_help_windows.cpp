#include "cli/link_help.h"

namespace {

// Windows error codes (winerror.h) as the link reports them.
constexpr int kFileNotFound = 2;
constexpr int kAccessDenied = 5;  // Windows opens a COM port for one program at a time

struct Advice {
    int errorCode;
    const char* before;  // the text before the port's name
    const char* after;   // and after it
};

constexpr Advice kAdvice[] = {
    {kAccessDenied, "", " is held by another program (a terminal program, orvallo): close it and try again."},
    {kFileNotFound, "No port ",
     ": plug the adapter in, see which COM number Windows gave it (Device Manager, Ports), or 'orvallo-cli ports'."},
};

}  // namespace

std::string linkErrorHelp(int errorCode, std::string_view devicePath)
{
    for (const Advice& advice : kAdvice)
        if (advice.errorCode == errorCode) return advice.before + std::string(devicePath) + advice.after;
    return {};
}
