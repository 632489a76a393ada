#include "cli/tracker_commands.h"

#include <QTimer>

#include "core/read_sequence.h"
#include "core/record_transfer_host.h"
#include "core/transfer_steps.h"
#include "core/write_sequence.h"
#include "link/tracker_line.h"

namespace {

// The tracker's line for one command: a line that goes away fails the command, and so does a
// failure in what a command does with a packet.
void openLine(TrackerLine& line, const std::string& portName, CommandLoop& loop)
{
    line.port().choosePort(portName);
    QObject::connect(&line.port(), &TComPort::lineLost, &line.port(), loop.guarded([] { throw ELineLost(); }));
}

void onReport(TrackerLine& line, CommandLoop& loop, std::function<void(const ReportEffect&)> handle)
{
    line.onReport([&loop, handle = std::move(handle)](const ReportEffect& effect) {
        try {
            handle(effect);
        } catch (...) {
            loop.fail(std::current_exception());
        }
    });
}

}  // namespace

ReportCollector readTracker(const std::string& portName, const Pacing& pacing, CommandLoop& loop,
                            TerminalProgress& progress)
{
    TrackerLine line;
    openLine(line, portName, loop);
    ReportCollector collector;
    int readStep = kStartedStep;
    const auto finishWhenComplete = [&] {
        if (readStep >= kIdleStep && collector.complete()) loop.finish();
    };
    // Bytes that never form a packet still tell the user something: see EMissingReports.
    line.onBytes([&collector](std::string_view) { collector.noteBytes(); });
    onReport(line, loop, [&](const ReportEffect& effect) {
        collector.applyReport(effect);
        finishWhenComplete();
    });

    TrackerConfig unused;  // a read sends requests only
    RecordTransferHost host(
        unused, [&](const std::string& command) { line.port().sendText(command); },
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
    TrackerLine line;
    openLine(line, portName, loop);
    int writeStep = kStartedStep;
    RecordTransferHost host(
        config, [&](const std::string& command) { line.port().sendText(command); },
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
    TrackerLine line;
    openLine(line, portName, loop);
    int shown = 0;
    onReport(line, loop, [&](const ReportEffect& effect) {
        // One chunk can hold several packets, all handed over before the loop sees the end.
        if (count > 0 && shown >= count) return;
        show(effect.reportText);
        if (count > 0 && ++shown >= count) loop.finish();
    });
    loop.exec();
}
