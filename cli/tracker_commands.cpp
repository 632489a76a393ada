#include "cli/tracker_commands.h"

#include <QTimer>

#include "cli/record_transfer_host.h"
#include "core/read_sequence.h"
#include "core/report_text.h"
#include "core/transfer_steps.h"
#include "core/write_sequence.h"
#include "link/tcom_data_packet.h"
#include "link/tcom_port.h"

namespace {

// The port with the tracker's framing, packets from "$" to a line feed, as the window sets it up.
class TrackerLine {
public:
    TrackerLine(const std::string& portName, CommandLoop& loop)
    {
        port.choosePort(portName);
        framer.setStartString("$");
        framer.setStopString("\n");
        port.OnReceived = [this](std::string_view chunk) { framer.handleChunk(chunk); };
        QObject::connect(&port, &TComPort::lineLost, &port, loop.guarded([] { throw ELineLost(); }));
    }

    // Each packet cut to its last report; a failure in `handle` fails the command.
    void onReport(CommandLoop& loop, std::function<void(const std::string&)> handle)
    {
        framer.OnPacket = [&loop, handle = std::move(handle)](const std::string& packet) {
            try {
                handle(trimPacket(packet));
            } catch (...) {
                loop.fail(std::current_exception());
            }
        };
    }

    TComPort port;
    TComDataPacket framer;
};

}  // namespace

ReportCollector readTracker(const std::string& portName, const Pacing& pacing, CommandLoop& loop,
                            TerminalProgress& progress)
{
    TrackerLine line(portName, loop);
    ReportCollector collector;
    int readStep = kStartedStep;
    const auto finishWhenComplete = [&] {
        if (readStep >= kIdleStep && collector.complete()) loop.finish();
    };
    line.onReport(loop, [&](const std::string& report) {
        collector.applyReport(report);
        finishWhenComplete();
    });

    TrackerConfig unused;  // a read sends requests only
    RecordTransferHost host(
        unused, [&](const std::string& command) { line.port.sendText(command); },
        [&](int step) { progress.show(step + 1); });

    QTimer grace;
    grace.setSingleShot(true);
    grace.setInterval(pacing.reportGrace);
    QObject::connect(&grace, &QTimer::timeout, &grace, [&] { loop.finish(); });

    QTimer ticks;
    ticks.setInterval(pacing.readInterval);
    QObject::connect(&ticks, &QTimer::timeout, &ticks, loop.guarded([&] {
        readTick(readStep, host);
        if (readStep < kIdleStep) return;
        ticks.stop();
        grace.start();
        finishWhenComplete();
    }));
    ticks.start();
    loop.exec();
    collector.requireComplete();
    return collector;
}

void writeTracker(const std::string& portName, TrackerConfig config, const Pacing& pacing, CommandLoop& loop,
                  TerminalProgress& progress)
{
    TrackerLine line(portName, loop);
    int writeStep = kStartedStep;
    RecordTransferHost host(
        config, [&](const std::string& command) { line.port.sendText(command); },
        [&](int step) { progress.show(step + 1); });

    QTimer ticks;
    ticks.setInterval(pacing.writeInterval);
    QObject::connect(&ticks, &QTimer::timeout, &ticks, loop.guarded([&] {
        writeTick(writeStep, host);
        if (writeStep >= kIdleStep) loop.finish();
    }));
    ticks.start();
    loop.exec();
}

void monitorTracker(const std::string& portName, int count, const std::function<void(const std::string&)>& show,
                    CommandLoop& loop)
{
    TrackerLine line(portName, loop);
    int shown = 0;
    line.onReport(loop, [&](const std::string& report) {
        // One chunk can hold several packets, all handed over before the loop sees the end.
        if (count > 0 && shown >= count) return;
        show(report);
        if (count > 0 && ++shown >= count) loop.finish();
    });
    loop.exec();
}
