#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include <QTimer>

#include "core/report_handling.h"
#include "link/tcom_data_packet.h"
#include "link/tcom_port.h"

// The line to the tracker: its serial port, and the framer that cuts what the port receives into
// packets from "$" to a line feed. Each transfer session holds one; what each packet changes goes
// to the handler set with onReport. An empty handler stops that kind of delivery.
class TrackerLine {
public:
    TrackerLine();
    TrackerLine(const TrackerLine&) = delete;
    TrackerLine& operator=(const TrackerLine&) = delete;

    // Each chunk of bytes as it arrives, before it is framed (a read tells noise from silence).
    void onBytes(std::function<void(std::string_view chunk)> observe);
    // Each packet cut to its report and parsed; the effect of every packet, recognised or not.
    void onReport(std::function<void(const ReportEffect& effect)> handle);

    TComPort& port() { return port_; }
    TComDataPacket& framer() { return framer_; }

    // How long the line stays quiet before a parameter report whose end has not come is taken as
    // broken off: a whole one (21 bytes, 44 ms at 4800 baud) arrives well within it.
    static constexpr std::chrono::milliseconds kQuietAfter{200};

private:
    std::function<void(std::string_view chunk)> observe_;
    std::function<void(const ReportEffect& effect)> reportHandler_;
    TComDataPacket framer_;
    QTimer quiet_;  // runs only while the framer waits for a report's end
    TComPort port_;  // after the framer: it goes first, so no chunk reaches a framer that is gone
};
