#pragma once

#include <string>
#include <string_view>

// The device a port name designates. "COMn" (any case) is the n-th serial port: /dev/ttyS<n-1>
// on Linux; on macOS it designates no device, so opening it fails as a missing device. A name
// beginning with "/" is a device path; any other name is a device under /dev, as the port list
// shows them ("ttyUSB0"). On Windows every name is the device's own ("COM3").
std::string portDevicePath(std::string_view portName);

// True when both names designate the same device ("COM1" and "ttyS0" on Linux, "com3" and
// "COM3" on Windows).
bool samePortDevice(std::string_view a, std::string_view b);
