#include "link/port_names.h"

#include <algorithm>
#include <cctype>

// Windows names its serial ports "COMn" itself, and Qt opens them by that name (with the "\\.\"
// prefix that COM10 and above need), so a name designates its device as it is.
std::string portDevicePath(std::string_view portName)
{
    return std::string(portName);
}

// Device names are case-insensitive on Windows: "com3" is "COM3".
bool samePortDevice(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}
