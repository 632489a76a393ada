#include "cli/tracker_commands.h"

#include <QTimer>

#include "core/messages.h"
#include "core/read_sequence.h"
#include "core/record_transfer_host.h"
#include "core/transfer_steps.h"
#include "core/write_sequence.h"
#include "link/tracker_line.h"

void openTrackerLine(TrackerLine& line, const std::string& portName, CommandLoop& loop)
{
    line.port().choosePort(portName);
    QObject::connect(&line.port(), &TComPort::lineLost, &line.port(), loop.guarded([] { throw ELineLost(); }));
}

namespace {

// What a stage hands the line points into the stage, so it goes when the stage ends.
class StageHandlers {
public:
    explicit StageHandlers(TrackerLine& line) : line_(line) {}
    StageHandlers(const StageHandlers&) = delete;
    StageHandlers& operator=(const StageHandlers&) = delete;
    ~StageHandlers()
    {
        line_.onBytes({});
        line_.onReport({});
    }

private:
    TrackerLine& line_;
};

// A failure in what a stage does with a packet fails the stage.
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

ReportCollector readTracker(TrackerLine& line, const Pacing& pacing, CommandLoop& loop, TerminalProgress& progress)
{
    const StageHandlers stage(line);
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

void askForParameters(TrackerLine& line, const Pacing& pacing, CommandLoop& loop)
{
    const StageHandlers stage(line);
    bool anyByte = false;
    bool anyReport = false;
    line.onBytes([&anyByte](std::string_view) { anyByte = true; });
    onReport(line, loop, [&](const ReportEffect& effect) {
        if (effect.slot) anyReport = true;
        if (effect.parameters) loop.finish();
    });
    QTimer wait;
    wait.setSingleShot(true);
    wait.setInterval(pacing.answerWait);
    QObject::connect(&wait, &QTimer::timeout, &wait, loop.guarded([&] {
        throw ENoAnswer(anyReport ? LineEcho::SomeReports : anyByte ? LineEcho::NoReport : LineEcho::Nothing);
    }));
    line.port().sendText(buildParameterRequest());
    wait.start();
    loop.exec();
}

void writeTracker(TrackerLine& line, TrackerConfig config, const Pacing& pacing, CommandLoop& loop,
                  TerminalProgress& progress)
{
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

void monitorTracker(TrackerLine& line, int count, const std::function<void(const std::string&)>& show,
                    CommandLoop& loop)
{
    const StageHandlers stage(line);
    int shown = 0;
    onReport(line, loop, [&](const ReportEffect& effect) {
        // One chunk can hold several packets, all handed over before the loop sees the end.
        if (count > 0 && shown >= count) return;
        show(effect.reportText);
        if (count > 0 && ++shown >= count) loop.finish();
    });
    loop.exec();
}
