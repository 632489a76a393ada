#include "cli/tracker_commands.h"

#include <QTimer>

#include "core/record_transfer_host.h"

void openTrackerLine(TransferSession& session, const std::string& portName, CommandLoop& loop)
{
    TComPort& port = session.line().port();
    port.choosePort(portName);
    QObject::connect(&port, &TComPort::lineLost, &port, loop.guarded([] { throw ELineLost(); }));
    session.onFailure([&loop](std::exception_ptr failure) { loop.fail(std::move(failure)); });
}

namespace {

// What a stage hands the session (a host, sinks) points into the stage, so it goes when the
// stage ends; a sequence still running stops with it.
class Stage {
public:
    explicit Stage(TransferSession& session) : session_(session) {}
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage()
    {
        session_.stop();
        session_.line().onBytes({});
        session_.onReport({});
    }

private:
    TransferSession& session_;
};

// A failure in what a stage does with a packet fails the stage.
void onReport(TransferSession& session, CommandLoop& loop, std::function<void(const ReportEffect&)> handle)
{
    session.onReport([&loop, handle = std::move(handle)](const ReportEffect& effect) {
        try {
            handle(effect);
        } catch (...) {
            loop.fail(std::current_exception());
        }
    });
}

}  // namespace

ReportCollector readTracker(TransferSession& session, CommandLoop& loop, TerminalProgress& progress)
{
    const Stage stage(session);
    ReportCollector collector;
    // Bytes that never form a packet still tell the user something: see EMissingReports.
    session.line().onBytes([&collector](std::string_view) { collector.noteBytes(); });
    onReport(session, loop, [&](const ReportEffect& effect) { collector.applyReport(effect); });

    TrackerConfig unused;  // a read sends requests only
    RecordTransferHost host(unused, [&](int step) { progress.show(step + 1); });

    // The session ends the read once its reports have come or their grace has passed. A failed
    // step has failed the stage already; the end of a read that failed changes nothing.
    session.startRead(host, [&](const ReadEnd&) { loop.finish(); });
    loop.exec();
    collector.requireComplete();
    return collector;
}

void askForParameters(TransferSession& session, const Pacing& pacing, CommandLoop& loop)
{
    const Stage stage(session);
    bool anyByte = false;
    bool anyReport = false;
    session.line().onBytes([&anyByte](std::string_view) { anyByte = true; });
    onReport(session, loop, [&](const ReportEffect& effect) {
        if (effect.slot) anyReport = true;
        if (effect.parameters) loop.finish();
    });
    QTimer wait;
    wait.setSingleShot(true);
    wait.setInterval(pacing.answerWait);
    QObject::connect(&wait, &QTimer::timeout, &wait, loop.guarded([&] {
        throw ENoAnswer(anyReport ? LineEcho::SomeReports : anyByte ? LineEcho::NoReport : LineEcho::Nothing);
    }));
    session.requestParameters();
    wait.start();
    loop.exec();
}

void writeTracker(TransferSession& session, TrackerConfig config, CommandLoop& loop, TerminalProgress& progress)
{
    const Stage stage(session);
    RecordTransferHost host(config, [&](int step) { progress.show(step + 1); });
    session.startWrite(host, [&](int) { loop.finish(); });
    loop.exec();
}

void monitorTracker(TransferSession& session, int count, const std::function<void(const std::string&)>& show,
                    CommandLoop& loop)
{
    const Stage stage(session);
    int shown = 0;
    onReport(session, loop, [&](const ReportEffect& effect) {
        // One chunk can hold several packets, all handed over before the loop sees the end.
        if (count > 0 && shown >= count) return;
        show(effect.reportText);
        if (count > 0 && ++shown >= count) loop.finish();
    });
    loop.exec();
}
