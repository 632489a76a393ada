// Port names as a user gives them, and the picker's order.
#include <gtest/gtest.h>

#include <QStringList>

#include "link/port_list.h"
#include "link/port_names.h"

TEST(PortNames, MapToDevices)
{
    // A number after COM, in either case, counts from one while ttyS counts from zero, so COM10
    // becomes /dev/ttyS9. COMX has no number and is just put under /dev/, and a full path stays as
    // it is.
    const struct { const char* name; const char* device; } rows[] = {
        {"COM1", "/dev/ttyS0"}, {"com3", "/dev/ttyS2"}, {"COM10", "/dev/ttyS9"},
        {"ttyUSB0", "/dev/ttyUSB0"}, {"/dev/pts/4", "/dev/pts/4"}, {"COMX", "/dev/COMX"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(portDevicePath(row.name), row.device);
    }
    EXPECT_TRUE(samePortDevice("COM1", "ttyS0"));
    EXPECT_FALSE(samePortDevice("COM1", "ttyS1"));
}

TEST(PortList, SortsByNameWithoutRegardToCase)
{
    // Ignoring case, com10 comes before COM2 because '1' sorts before '2'; numbers are not
    // compared as values.
    QList<PortEntry> entries = {{"COM2", ""}, {"com10", ""}, {"ttyUSB0", ""}, {"COM1", ""}, {"ttyS0", ""}};
    sortPortEntries(entries);
    QStringList names;
    for (const PortEntry& entry : entries) names << entry.name;
    EXPECT_EQ(names, QStringList({"COM1", "com10", "COM2", "ttyS0", "ttyUSB0"}));
}
