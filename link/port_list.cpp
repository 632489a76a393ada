/*
 * Asks Qt for the system's serial ports on each call, builds a description from manufacturer,
 * product text and USB ids, and sorts the result by name.
 */
#include "link/port_list.h"

#include <algorithm>

#include <QCollator>
#include <QSerialPortInfo>

void sortPortEntries(QList<PortEntry>& entries)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);  // digits compare as characters: "COM10" before "COM2"
    // Stable, so names that compare equal keep the order they came in.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const PortEntry& a, const PortEntry& b) { return collator.compare(a.name, b.name) < 0; });
}

QList<PortEntry> listSerialPorts()
{
    QList<PortEntry> entries;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        QString description = info.description();
        if (!info.manufacturer().isEmpty() && !description.contains(info.manufacturer()))
            description = info.manufacturer() + " " + description;
        // Padded to four hex digits: vendor 0x403 shows as 0403.
        if (info.hasVendorIdentifier() && info.hasProductIdentifier())
            description += QStringLiteral(" (USB %1:%2)")
                               .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                               .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'));
        // Where the product text is empty, the joins above leave a space at one end.
        entries.push_back({info.portName(), description.trimmed()});
    }
    sortPortEntries(entries);
    return entries;
}
