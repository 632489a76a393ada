#include "link/transfer_session.h"

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include <QTest>

#include "core/errors.h"
#include "core/missing_reports.h"
#include "tests/support/protocol_tables.h"
#include "tests/support/recording_host.h"
#include "tests/support/tracker_emulator.h"

using namespace std::chrono_literals;

namespace {

QTimer& readTimer(TransferSession& session)
{
    return *session.findChild<QTimer*>(QStringLiteral("Timer1"));
}

QTimer& writeTimer(TransferSession& session)
{
    return *session.findChild<QTimer*>(QStringLiteral("Timer2"));
}

using EndSink = std::function<void(int failedSteps)>;

// A sequence started with its end heard: how many of its steps failed.
void startReadEnding(TransferSession& session, RecordingHost& host, EndSink ended)
{
    QObject::connect(&session, &TransferSession::readEnded, [ended](const ReadEnd& end) { ended(end.failedSteps); });
    session.startRead(host);
}

void startWriteEnding(TransferSession& session, RecordingHost& host, EndSink ended)
{
    QObject::connect(&session, &TransferSession::writeEnded, ended);
    session.startWrite(host);
}

// Each sequence's timer runs from its start to its ninth tick, which stops it even when its own
// command fails; the other sequence is left alone. The commands go out on the session's line;
// a failed tick goes to the failure sink, and the end tells how many steps failed.
TEST(TransferSession, RunsEachSequenceForNineTicksAndStopsItsTimerWhenIdle)
{
    const struct {
        const char* name;
        bool lineOpen;
        std::function<void(TransferSession&, RecordingHost&, EndSink)> start;
        std::function<void(TransferSession&)> tick;
        std::function<int(const TransferSession&)> step;
        std::function<QTimer&(TransferSession&)> timer, other;
        const std::vector<std::string>& commands;
    } rows[] = {
        {"read", true, startReadEnding, &TransferSession::readTick,
         &TransferSession::readStep, readTimer, writeTimer, kReadCommands},
        {"write", true, startWriteEnding, &TransferSession::writeTick,
         &TransferSession::writeStep, writeTimer, readTimer, kDefaultWriteCommands},
        {"read on a closed line", false, startReadEnding,
         &TransferSession::readTick, &TransferSession::readStep, readTimer, writeTimer, kReadCommands},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TrackerEmulator tracker;
        TransferSession session;
        if (row.lineOpen) session.port().choosePort(tracker.portPath());
        std::vector<std::string> failures;
        QObject::connect(&session, &TransferSession::stepFailed, [&](std::exception_ptr failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const EOrvalloError& error) {
                failures.push_back(error.what());
            }
        });
        RecordingHost host;
        std::vector<int> ends;  // the failed steps each end told
        EXPECT_EQ(row.step(session), kIdleStep);
        row.tick(session);  // idle: nothing
        EXPECT_EQ(host.progress.size(), 0u);

        row.start(session, host, [&](int failedSteps) { ends.push_back(failedSteps); });
        EXPECT_EQ(row.step(session), kStartedStep);
        for (int tick = 1; tick <= kParameterStep + 1; ++tick) {
            EXPECT_TRUE(row.timer(session).isActive());
            row.tick(session);
            EXPECT_FALSE(row.other(session).isActive());
        }
        EXPECT_FALSE(row.timer(session).isActive());
        EXPECT_EQ(row.step(session), kIdleStep);
        EXPECT_EQ(host.finished, 1);
        if (row.lineOpen) {
            EXPECT_TRUE(tracker.waitForCommands(row.commands.size(), 3000));
            EXPECT_EQ(tracker.commands(), row.commands);
            EXPECT_THAT(failures, ::testing::IsEmpty());
            // A read ends once the tracker's reports are in.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !ends.empty(); }, 3000));
            EXPECT_THAT(ends, ::testing::ElementsAre(0));
        } else {
            EXPECT_EQ(failures.size(), 9u);
            EXPECT_THAT(ends, ::testing::ElementsAre(9));
        }
    }
}

// The timers tick the sequences themselves: a started read runs to its end with nobody ticking it.
TEST(TransferSession, TicksItsSequencesOnItsOwnTimers)
{
    TrackerEmulator tracker;
    TransferSession session({1ms, 1ms});
    session.port().choosePort(tracker.portPath());
    RecordingHost host;
    bool ended = false;
    QObject::connect(&session, &TransferSession::readEnded, [&] { ended = true; });
    session.startRead(host);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 5000));
    EXPECT_TRUE(tracker.waitForCommands(kReadCommands.size(), 3000));
    EXPECT_EQ(tracker.commands(), kReadCommands);
}

TEST(TransferSession, PacesReadsAt300AndWritesAt1000MillisecondsUnlessGivenOtherPeriods)
{
    TransferSession usual;
    EXPECT_EQ(readTimer(usual).intervalAsDuration(), 300ms);
    EXPECT_EQ(writeTimer(usual).intervalAsDuration(), 1000ms);
    TransferSession quick({5ms, 7ms});
    EXPECT_EQ(readTimer(quick).intervalAsDuration(), 5ms);
    EXPECT_EQ(writeTimer(quick).intervalAsDuration(), 7ms);
}

TEST(TransferSession, StopLeavesBothSequencesIdle)
{
    TransferSession session;
    RecordingHost host;
    session.startRead(host);
    session.startWrite(host);
    session.stop();
    EXPECT_EQ(session.readStep(), kIdleStep);
    EXPECT_EQ(session.writeStep(), kIdleStep);
    EXPECT_FALSE(readTimer(session).isActive());
    EXPECT_FALSE(writeTimer(session).isActive());
}

// A read is over once every report it asks for has come after its last request, or once the
// report grace after that request has passed, or at once when not one request went out; it
// tells which reports came. Reports are fed to the line as the tracker would send them.
TEST(TransferSession, EndsAReadOnceItsReportsCameOrTheirGracePassed)
{
    const std::string slotReports[] = {
        "$QVCR0APRS  0MYCALL9#144800\r\n", "$QVCR1APRS  0MYCALL9#144800\r\n", "$QVCR2APRS  0MYCALL9#144800\r\n",
        "$QVCR3APRS  0MYCALL9#144800\r\n", "$QVCR4APRS  0MYCALL9#144800\r\n", "$QVCR5APRS  0MYCALL9#144800\r\n",
        "$QVCR6APRS  0MYCALL9#144800\r\n", "$QVCR7APRS  0MYCALL9#144800\r\n",
    };
    const std::string parameterReport = "$QVPAR107\x0f\x32/>/R/[/b\r\n";
    std::string allButSlot3;
    for (int i = 0; i < kSlotCount; ++i) {
        if (i != 2) allButSlot3 += slotReports[i];
    }
    allButSlot3 += parameterReport;
    std::string all;
    for (const std::string& report : slotReports) all += report;
    all += parameterReport;

    const struct {
        const char* what;
        bool lineOpen;
        std::string before, after;  // reports before the ninth tick, and after it
        std::chrono::milliseconds grace;
        MissingReports missing;
        bool endsAtTheNinthTick;
    } rows[] = {
        {"every report, some after the last request", true, all.substr(0, all.size() - 60), all.substr(all.size() - 60),
         1h, {}, false},
        {"every report before the last request", true, all, "", 1h, {}, true},
        {"a silent tracker", true, "", "", 20ms, {{0, 1, 2, 3, 4, 5, 6, 7}, true}, false},
        {"no slot 3", true, allButSlot3, "$junk\n", 20ms, {{2}, false}, false},
        {"no request sent", false, "", "", 1h, {{0, 1, 2, 3, 4, 5, 6, 7}, true}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TrackerEmulator tracker;
        tracker.setAnswering(false);
        TransferSession session({1h, 1h, row.grace});
        if (row.lineOpen) session.port().choosePort(tracker.portPath());
        std::vector<std::string> applied;  // the face sees every report first
        QObject::connect(&session, &TransferSession::reportArrived,
                         [&](const ReportEffect& effect) { applied.push_back(effect.reportText); });
        RecordingHost host;
        std::vector<ReadEnd> ends;
        QObject::connect(&session, &TransferSession::readEnded, [&](const ReadEnd& end) {
            EXPECT_EQ(applied.size() > 0, !row.before.empty() || !row.after.empty());
            ends.push_back(end);
        });
        session.startRead(host);
        EXPECT_TRUE(session.readOpen());
        session.framer().handleChunk(row.before);
        for (int tick = 0; tick < kTransferSteps; ++tick) session.readTick();
        EXPECT_EQ(ends.size(), row.endsAtTheNinthTick ? 1u : 0u);
        session.framer().handleChunk(row.after);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ends.empty(); }, 5000));
        EXPECT_FALSE(session.readOpen());
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].failedSteps, row.lineOpen ? 0 : kTransferSteps);
        EXPECT_EQ(ends[0].missing, row.missing);
        EXPECT_EQ(missingReports(ends[0].reports), row.missing);
        if (row.missing.none()) {
            EXPECT_EQ(ends[0].reports.slots[2].value_or(""), slotReports[2].substr(0, 28));
        }
        // Nothing more comes of a read that is over.
        session.framer().handleChunk(all);
        QCoreApplication::processEvents();
        EXPECT_EQ(ends.size(), 1u);
    }
}

// Every packet is told, a report or not, and every chunk of bytes before it is framed.
TEST(TransferSession, TellsEveryPacketsEffect)
{
    TransferSession session;
    std::vector<ReportEffect> effects;
    const QMetaObject::Connection heard = QObject::connect(
        &session, &TransferSession::reportArrived, [&](const ReportEffect& effect) { effects.push_back(effect); });
    session.framer().handleChunk("noise$QVCR1APRS  0MYCALL9#144800\r\n$junk\n");
    ASSERT_EQ(effects.size(), 2u);
    ASSERT_TRUE(effects[0].slot);
    EXPECT_EQ(effects[0].slot->slotIndex, 1);
    EXPECT_FALSE(effects[1].slot || effects[1].parameters);

    QObject::disconnect(heard);
    session.framer().handleChunk("$QVCR2APRS  0MYCALL9#144800\r\n");
    EXPECT_EQ(effects.size(), 2u);
}

// A check's reports reach the sink as their report text alone, and so do those that come after
// it, until a read or a write starts.
TEST(TransferSession, HoldsTheFieldsFromACheckUntilTheNextReadOrWrite)
{
    const std::string slotReport = "$QVCR1APRS  0MYCALL9#144800\r\n";
    TransferSession session({1h, 1h, 1h});
    std::vector<ReportEffect> effects;
    QObject::connect(&session, &TransferSession::reportArrived,
                     [&](const ReportEffect& effect) { effects.push_back(effect); });
    RecordingHost host;
    const auto deliver = [&] {
        effects.clear();
        session.framer().handleChunk(slotReport);
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0].reportText, slotReport.substr(0, slotReport.size() - 1));
        EXPECT_FALSE(effects[0].parameters);
    };

    session.startCheck(host);
    EXPECT_TRUE(session.holdingFields());
    deliver();
    EXPECT_FALSE(effects[0].slot);
    session.stop();
    deliver();
    EXPECT_FALSE(effects[0].slot);
    EXPECT_TRUE(session.holdingFields());

    const struct {
        const char* what;
        std::function<void()> start;
    } rows[] = {
        {"a read", [&] { session.startRead(host); }},
        {"a write", [&] { session.startWrite(host); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        session.startCheck(host);
        session.stop();
        row.start();
        EXPECT_FALSE(session.holdingFields());
        deliver();
        ASSERT_TRUE(effects[0].slot);
        EXPECT_EQ(effects[0].slot->slotIndex, 1);
        session.stop();
    }
}

}  // namespace
