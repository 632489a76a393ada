#pragma once

#include <string>
#include <string_view>

// One line telling the user what to do about a failure of the serial link with this error
// number on `devicePath`, or an empty text where the number says nothing certain. The link
// decides the numbers (a port held by another program is always the same one); this only
// looks them up.
std::string linkErrorHelp(int errorCode, std::string_view devicePath);
