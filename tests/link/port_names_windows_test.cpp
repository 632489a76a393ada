// Port names on Windows are the devices' own.
#include <gtest/gtest.h>

#include "link/port_names.h"

TEST(PortNames, AreTheirOwnDevices)
{
    for (const char* name : {"COM1", "com3", "COM10"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(portDevicePath(name), name);
    }
    EXPECT_TRUE(samePortDevice("com3", "COM3"));
    EXPECT_FALSE(samePortDevice("COM1", "COM10"));
}
