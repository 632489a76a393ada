#pragma once

#include <functional>
#include <string_view>

#include <QTimer>

#include "core/report_handling.h"
#include "core/tcom_data_packet.h"
#include "link/tcom_port.h"

// The line to the tracker: its serial port, and the framer that cuts what the port receives into
// packets and judges each one. Each transfer session holds one; what each packet changes goes to
// the handler set with onReport. An empty handler stops that kind of delivery.
class TrackerLine {
public:
    TrackerLine();
    TrackerLine(const TrackerLine&) = delete;
    TrackerLine& operator=(const TrackerLine&) = delete;

    // Each chunk of bytes as it arrives, before it is framed (a read tells noise from silence).
    void onBytes(std::function<void(std::string_view chunk)> observe);
    // Each packet as the framer judged it, with what it changes; every packet, recognised or not.
    void onReport(std::function<void(const ReportEffect& effect)> handle);

    TComPort& port() { return port_; }
    TComDataPacket& framer() { return framer_; }

private:
    void tellQuietWhenDue();

    std::function<void(std::string_view chunk)> observe_;
    std::function<void(const ReportEffect& effect)> reportHandler_;
    TComDataPacket framer_;
    // Tells the framer that no byte came while a report head waited for its end; runs only then.
    QTimer quiet_;
    TComPort port_;  // after the framer: it goes first, so no chunk reaches a framer that is gone
};
