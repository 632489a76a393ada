#include "link/transfer_session.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "core/record_transfer_host.h"
#include "core/tracker_config.h"
#include "tests/support/protocol_tables.h"

using namespace std::chrono_literals;

namespace {

// A transfer's host that records what the sequence sends and whether it finished; `failing`
// makes every send fail as a closed line does.
struct RecordedTransfer {
    TrackerConfig config = defaultTrackerConfig();
    std::vector<std::string> sent;
    bool finished = false;
    bool failing = false;
    RecordTransferHost host{config,
                            [this](const std::string& command) {
                                sent.push_back(command);
                                if (failing) throw std::runtime_error("line closed");
                            },
                            {}, [this] { finished = true; }};
};

// Each sequence's timer runs from its start to its ninth tick, which stops it even when its own
// command fails; the other sequence is left alone.
TEST(TransferSession, RunsEachSequenceForNineTicksAndStopsItsTimerWhenIdle)
{
    const struct {
        const char* name;
        bool failing;
        std::function<void(TransferSession&)> start;
        std::function<void(TransferSession&, RecordTransferHost&)> tick;
        std::function<int(const TransferSession&)> step;
        std::function<QTimer&(TransferSession&)> timer, other;
        const std::vector<std::string>& commands;
    } rows[] = {
        {"read", false, &TransferSession::startRead, [](auto& s, auto& h) { s.readTick(h); }, &TransferSession::readStep,
         &TransferSession::readTimer, &TransferSession::writeTimer, kReadCommands},
        {"write", false, &TransferSession::startWrite, [](auto& s, auto& h) { s.writeTick(h); },
         &TransferSession::writeStep, &TransferSession::writeTimer, &TransferSession::readTimer, kDefaultWriteCommands},
        {"read, every send failing", true, &TransferSession::startRead, [](auto& s, auto& h) { s.readTick(h); },
         &TransferSession::readStep, &TransferSession::readTimer, &TransferSession::writeTimer, kReadCommands},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TransferSession session;
        RecordedTransfer transfer;
        transfer.failing = row.failing;
        EXPECT_EQ(row.step(session), kIdleStep);
        row.tick(session, transfer.host);  // idle: nothing
        EXPECT_TRUE(transfer.sent.empty());

        row.start(session);
        EXPECT_EQ(row.step(session), kStartedStep);
        for (int tick = 1; tick <= kParameterStep + 1; ++tick) {
            EXPECT_TRUE(row.timer(session).isActive());
            if (row.failing)
                EXPECT_THROW(row.tick(session, transfer.host), std::runtime_error);
            else
                row.tick(session, transfer.host);
            EXPECT_FALSE(row.other(session).isActive());
        }
        EXPECT_FALSE(row.timer(session).isActive());
        EXPECT_EQ(row.step(session), kIdleStep);
        EXPECT_TRUE(transfer.finished);
        EXPECT_EQ(transfer.sent, row.commands);
    }
}

TEST(TransferSession, PacesReadsAt300AndWritesAt1000MillisecondsUnlessGivenOtherPeriods)
{
    TransferSession usual;
    EXPECT_EQ(usual.readTimer().intervalAsDuration(), 300ms);
    EXPECT_EQ(usual.writeTimer().intervalAsDuration(), 1000ms);
    TransferSession quick({5ms, 7ms});
    EXPECT_EQ(quick.readTimer().intervalAsDuration(), 5ms);
    EXPECT_EQ(quick.writeTimer().intervalAsDuration(), 7ms);
}

TEST(TransferSession, StopLeavesBothSequencesIdle)
{
    TransferSession session;
    session.startRead();
    session.startWrite();
    session.stop();
    EXPECT_EQ(session.readStep(), kIdleStep);
    EXPECT_EQ(session.writeStep(), kIdleStep);
    EXPECT_FALSE(session.readTimer().isActive());
    EXPECT_FALSE(session.writeTimer().isActive());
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
