/*
 * Looks up advice for a serial link failure by its errno value and puts the device's path into the
 * text.
 */
#include "cli/link_help.h"

#include <cerrno>

namespace {

struct Advice {
    int errorCode;
    const char* before;  // the text before the device's name
    const char* after;   // and after it
};

constexpr Advice kAdvice[] = {
    {EACCES, "No permission for ", ": join the dialout group (sudo adduser $USER dialout), then log out and in again."},
    {EEXIST, "", " is held by another program (a terminal program, ModemManager, orvallo): close it and try again."},
    {EBUSY, "", " is held by another program (a terminal program, ModemManager, orvallo): close it and try again."},
    {ENOENT, "No device ", ": plug the adapter in, or see 'orvallo-cli ports' for the ports there are."},
};

}  // namespace

std::string linkErrorHelp(int errorCode, std::string_view devicePath)
{
    // ENOENT on /dev/ttyUSB0 gives "No device /dev/ttyUSB0: plug the adapter in...". EEXIST and
    // EBUSY have separate rows with the same text.
    for (const Advice& advice : kAdvice)
        if (advice.errorCode == errorCode) return advice.before + std::string(devicePath) + advice.after;
    // Empty means no advice.
    return {};
}
