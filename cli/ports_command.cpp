#include "cli/commands.h"

#include "link/port_list.h"

// Lists the serial ports the system reports, each with its adapter's name where known.
int portsCommand(CommandRun& run)
{
    for (const PortEntry& entry : listSerialPorts()) {
        run.io.out << entry.name.toLocal8Bit().toStdString();
        if (!entry.description.isEmpty()) run.io.out << '\t' << entry.description.toLocal8Bit().toStdString();
        run.io.out << '\n';
    }
    run.io.out << std::flush;
    return kExitSuccess;
}
