#pragma once

#include <string>
#include <string_view>

// The title message boxes carry: the executable's file name without its folder and without
// anything from its first full stop on, every character after the first in lower case.
// "/usr/bin/orvallo" gives "orvallo", "C:\\Tools\\ORVALLO.EXE" gives "ORVALLO" -> "Orvallo".
std::string applicationTitle(std::string_view executablePath);
