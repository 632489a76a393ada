#include "cli/link_help.h"

#include <cerrno>

std::string linkErrorHelp(int errorCode, std::string_view devicePath, bool deviceExists)
{
    const std::string device(devicePath);
    // Qt refuses a port whose lock file another program holds after looking that program up,
    // which leaves ENOENT behind although the device is there.
    if (errorCode == ENOENT && deviceExists) errorCode = EEXIST;
    switch (errorCode) {
    case EACCES:
        return "No permission for " + device +
               ": join the dialout group (sudo adduser $USER dialout), then log out and in again.";
    // Qt's lock file gives EEXIST when another program has the port; the device itself, EBUSY.
    case EEXIST:
    case EBUSY:
        return device + " is held by another program (a terminal program, ModemManager, orvallo): close it and try again.";
    case ENOENT:
        return "No device " + device + ": plug the adapter in, or see 'orvallo-cli ports' for the ports there are.";
    default:
        return {};
    }
}
