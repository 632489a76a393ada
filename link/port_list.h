#pragma once

#include <QList>
#include <QString>

// One serial port the system reports: its bare name ("ttyUSB0") and a description for people
// (the adapter's product and USB ids, where known).
struct PortEntry {
    QString name;
    QString description;
    bool operator==(const PortEntry&) const = default;
};

// The system's serial ports, sorted by the user's locale without regard to case
// ("COM1", "COM10", "COM2").
QList<PortEntry> listSerialPorts();

// Sorts entries by name, by the user's locale and without regard to case.
void sortPortEntries(QList<PortEntry>& entries);
