#include "cli/tracker_commands.h"

#include <optional>
#include <vector>

#include <QTimer>

#include "core/record_transfer_host.h"

void openTrackerLine(TransferSession& session, const std::string& portName, CommandLoop& loop)
{
    TComPort& port = session.port();
    port.choosePort(portName);
    QObject::connect(&port, &TComPort::lineLost, &port, loop.guarded([] { throw ELineLost(); }));
    QObject::connect(&session, &TransferSession::stepFailed, &session,
                     [&loop](std::exception_ptr failure) { loop.fail(std::move(failure)); });
}

namespace {

// What a stage hears from the session (a host, its receivers) points into the stage, so it goes
// when the stage ends; a sequence still running stops with it. A failure in a receiver fails the
// stage.
class Stage {
public:
    Stage(TransferSession& session, CommandLoop& loop) : session_(session), loop_(loop) {}
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage()
    {
        session_.stop();
        for (const QMetaObject::Connection& connection : connections_) QObject::disconnect(connection);
    }

    template <typename Signal, typename Receiver>
    void hear(Signal signal, Receiver receiver)
    {
        connections_.push_back(QObject::connect(&session_, signal, &session_, [this, receiver](const auto&... args) {
            try {
                receiver(args...);
            } catch (...) {
                loop_.fail(std::current_exception());
            }
        }));
    }

private:
    TransferSession& session_;
    CommandLoop& loop_;
    std::vector<QMetaObject::Connection> connections_;
};

std::string missingReportsText(const MissingReports& missing)
{
    std::vector<std::string> parts;
    for (int index : missing.slotIndexes) parts.push_back(std::to_string(index + 1));
    if (!parts.empty()) parts.front().insert(0, parts.size() == 1 ? "slot " : "slots ");
    if (missing.parameters) parts.push_back("the parameter report");
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

}  // namespace

TrackerRead readTracker(TransferSession& session, CommandLoop& loop, TerminalProgress& progress)
{
    Stage stage(session, loop);
    TrackerRead read{defaultTrackerConfig(), {}};
    // Bytes that never form a report still tell the user something: see EMissingReports.
    bool anyByte = false;
    bool anyReport = false;
    stage.hear(&TransferSession::bytesArrived, [&] { anyByte = true; });
    stage.hear(&TransferSession::reportArrived, [&](const ReportEffect& effect) {
        applyReport(read.config, effect);
        if (effect.parameters || effect.slot) anyReport = true;
    });
    std::optional<ReadEnd> end;
    // The session ends the read once its reports have come or their grace has passed. A failed
    // step has failed the stage already.
    stage.hear(&TransferSession::readEnded, [&](const ReadEnd& ended) {
        end = ended;
        loop.finish();
    });

    TrackerConfig unused;  // a read sends requests only
    RecordTransferHost host(unused, [&](int step) { progress.show(step + 1); });
    session.startRead(host);
    loop.exec();
    if (!end->missing.none()) {
        const LineEcho echo = anyReport ? LineEcho::SomeReports : anyByte ? LineEcho::NoReport : LineEcho::Nothing;
        throw EMissingReports(missingReportsText(end->missing), echo);
    }
    read.reports = end->reports;
    return read;
}

void askForParameters(TransferSession& session, const Pacing& pacing, CommandLoop& loop)
{
    Stage stage(session, loop);
    bool anyByte = false;
    bool anyReport = false;
    stage.hear(&TransferSession::bytesArrived, [&] { anyByte = true; });
    stage.hear(&TransferSession::reportArrived, [&](const ReportEffect& effect) {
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
    Stage stage(session, loop);
    RecordTransferHost host(config, [&](int step) { progress.show(step + 1); });
    stage.hear(&TransferSession::writeEnded, [&](int) { loop.finish(); });
    session.startWrite(host);
    loop.exec();
}

void monitorTracker(TransferSession& session, int count, const std::function<void(const std::string&)>& show,
                    CommandLoop& loop)
{
    Stage stage(session, loop);
    int shown = 0;
    stage.hear(&TransferSession::reportArrived, [&](const ReportEffect& effect) {
        // One chunk can hold several packets, all handed over before the loop sees the end.
        if (count > 0 && shown >= count) return;
        show(effect.reportText);
        if (count > 0 && ++shown >= count) loop.finish();
    });
    loop.exec();
}
