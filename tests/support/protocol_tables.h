#pragma once

#include <string>
#include <vector>

// What the tracker gets from the two sequences, shared by the tests of the sequences, the window
// and the command line.

// A read: the eight slot requests, then the parameter request.
inline const std::vector<std::string> kReadCommands = {"$QVCR0\n", "$QVCR1\n", "$QVCR2\n", "$QVCR3\n", "$QVCR4\n",
                                                       "$QVCR5\n", "$QVCR6\n", "$QVCR7\n", "$QVPAR\n"};

// A write of the configuration a freshly started program shows.
inline const std::vector<std::string> kDefaultWriteCommands = {
    "$QVCW0APRS  0MYCALL9RELAY 0WIDE  0#144800\r\n",
    "$QVCW1APRS  0MYCALL9#144800\r\n",
    "$QVCW2APRS  0MYCALL9RELAY 0#144800\r\n",
    "$QVCW3APRS  pMYCALL9WIDE  0#144800\r\n",
    "$QVCW4APRS  0MYCALL9RELAY 0WIDE  0#144800\r\n",
    "$QVCW5APRS  0MYCALL9RELAY 0WIDE  0#144800\r\n",
    "$QVCW6APRS  0MYCALL9RELAY 0WIDE  0#144800\r\n",
    "$QVCW7APRS  pMYCALL9RELAY 0WIDE  0#144800\r\n",
    "$QVPAW\x0f" "2/>/R/[/b\n",
};

// Address fields as the tracker holds them for MAN 2k4: bit 0x40 set on the first field's SSID
// character (byte 7).
inline std::string withManchesterFlag(std::string area)
{
    if (area.size() >= 7) area[6] = static_cast<char>(area[6] | 0x40);
    return area;
}
