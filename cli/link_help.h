#pragma once

#include <string>
#include <string_view>

// One line telling the user what to do about a failure of the serial link with this system
// error number on `devicePath`, or an empty text where the number says nothing certain.
// `deviceExists`: the device node is there, so a "no such file" came from elsewhere (see the
// definition).
std::string linkErrorHelp(int errorCode, std::string_view devicePath, bool deviceExists);
