#include "link/transfer_session.h"

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include <QTest>

#include "core/errors.h"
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

// Each sequence's timer runs from its start to its ninth tick, which stops it even when its own
// command fails; the other sequence is left alone. The commands go out on the session's line;
// a failed tick goes to the failure sink, and the end tells how many steps failed.
TEST(TransferSession, RunsEachSequenceForNineTicksAndStopsItsTimerWhenIdle)
{
    const struct {
        const char* name;
        bool lineOpen;
        std::function<void(TransferSession&, RecordingHost&, TransferSession::EndSink)> start;
        std::function<void(TransferSession&)> tick;
        std::function<int(const TransferSession&)> step;
        std::function<QTimer&(TransferSession&)> timer, other;
        const std::vector<std::string>& commands;
    } rows[] = {
        {"read", true, [](auto& s, auto& h, auto e) { s.startRead(h, e); }, &TransferSession::readTick,
         &TransferSession::readStep, readTimer, writeTimer, kReadCommands},
        {"write", true, [](auto& s, auto& h, auto e) { s.startWrite(h, e); }, &TransferSession::writeTick,
         &TransferSession::writeStep, writeTimer, readTimer, kDefaultWriteCommands},
        {"read on a closed line", false, [](auto& s, auto& h, auto e) { s.startRead(h, e); },
         &TransferSession::readTick, &TransferSession::readStep, readTimer, writeTimer, kReadCommands},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TrackerEmulator tracker;
        TransferSession session;
        if (row.lineOpen) session.line().port().choosePort(tracker.portPath());
        std::vector<std::string> failures;
        session.onFailure([&](std::exception_ptr failure) {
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
    session.line().port().choosePort(tracker.portPath());
    RecordingHost host;
    bool ended = false;
    session.startRead(host, [&](int) { ended = true; });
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

// Every packet reaches the one sink, a report or not; an empty sink stops the delivery.
TEST(TransferSession, HandsEveryPacketsEffectToTheSink)
{
    TransferSession session;
    std::vector<ReportEffect> effects;
    session.onReport([&](const ReportEffect& effect) { effects.push_back(effect); });
    session.line().framer().handleChunk("noise$QVCR1APRS  0MYCALL9#144800\r\n$junk\n");
    ASSERT_EQ(effects.size(), 2u);
    ASSERT_TRUE(effects[0].slot);
    EXPECT_EQ(effects[0].slot->slotIndex, 1);
    EXPECT_FALSE(effects[1].slot || effects[1].parameters);

    session.onReport({});
    session.line().framer().handleChunk("$QVCR2APRS  0MYCALL9#144800\r\n");
    EXPECT_EQ(effects.size(), 2u);
}

}  // namespace
