/*
 * Maps port names to device paths by spelling alone, without asking the file system. Two names
 * match when their paths do, so a link and its target count as different devices.
 */
#include "link/port_names.h"

#include <cctype>

namespace {

// The number n of "COMn", or 0 when the name is not of that form.
unsigned long comPortNumber(std::string_view name)
{
    // At most three digits, so n stays within 999 and cannot overflow.
    if (name.size() < 4 || name.size() > 6) return 0;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return 0;
    unsigned long n = 0;
    for (const char c : name.substr(3)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + static_cast<unsigned long>(c - '0');
    }
    // "COM0" gives 0 too, so it becomes a plain name under /dev and n - 1 never wraps.
    return n;
}

}  // namespace

std::string portDevicePath(std::string_view portName)
{
    if (const unsigned long n = comPortNumber(portName)) {
#if defined(__linux__)
        return "/dev/ttyS" + std::to_string(n - 1);
#else
        return "/dev/nonexistent-" + std::string(portName);
#endif
    }
    if (!portName.empty() && portName.front() == '/') return std::string(portName);
    return "/dev/" + std::string(portName);
}

bool samePortDevice(std::string_view a, std::string_view b)
{
    return portDevicePath(a) == portDevicePath(b);
}
