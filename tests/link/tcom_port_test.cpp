// The serial port against a fake tracker on a real pseudo-terminal line; on Windows (under Wine)
// through a COM port mapped to the emulator program's pseudo-terminal.
#include "link/tcom_port.h"

#include <cerrno>

#include <gmock/gmock.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "link/port_list.h"
#include "link/port_names.h"
#include "link/serial_platform.h"
#include "tests/support/tracker_emulator.h"
#include "tests/support/under_wine.h"

using ::testing::StartsWith;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

namespace {

using serial_platform::Failure;
using serial_platform::failureCode;

std::string withCode(const char* message, int code)
{
    return std::string(message) + " (win error code: " + std::to_string(code) + ")";
}

#ifdef _WIN32
const std::string kMissingDevice = "COM77";  // no such port under Wine's mapping
#else
const std::string kMissingDevice = "/dev/does-not-exist";
#endif

struct PortTest : ::testing::Test {
    void SetUp() override
    {
        port.choosePort(tracker.portPath());
        ASSERT_TRUE(port.Connected());
        QObject::connect(&port, &TComPort::received,
                         [this](const QByteArray& chunk) { received.append(chunk.constData(), std::size_t(chunk.size())); });
    }

    TrackerEmulator tracker;
    TComPort port;
    std::string received;
};

}  // namespace

TEST_F(PortTest, SendsWholeCommandsAndHandsOnWhatArrives)
{
    EXPECT_EQ(port.sendText("$QVCR3\n"), 7);
    ASSERT_TRUE(tracker.waitForCommands(1, 2000));
    EXPECT_EQ(tracker.commands().front(), "$QVCR3\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= 2 && received.back() == '\n'; }, 2000));
    EXPECT_THAT(received, StartsWith("$QVCR3APRS  pMYCALL9WIDE  0#144800\r\n"));

    // Every byte value arrives unchanged, NUL included.
    received.clear();
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    tracker.send(everyByte);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= 256; }, 2000));
    EXPECT_EQ(received, everyByte);
}

TEST_F(PortTest, AFailureInTheReceiverIsSwallowedAndInputGoesOn)
{
    int calls = 0;
    QObject::connect(&port, &TComPort::received, [&] {
        ++calls;
        if (calls == 1) throw std::runtime_error("broken handler");
    });
    tracker.send("first");
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls >= 1; }, 2000));
    tracker.send("second");
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.find("second") != std::string::npos; }, 2000));
    EXPECT_TRUE(port.Connected());
}

TEST_F(PortTest, HangUpClosesThePortOnceWithoutSpinning)
{
    QSignalSpy lost(&port, &TComPort::lineLost);
    tracker.hangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !port.Connected(); }, 2000));
    // A line that kept signalling its hang-up would do so on every turn of the event loop.
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(lost.count(), 1);
    EXPECT_THAT([&] { port.sendText("$QVPAR\n"); },
                ThrowsMessage<EComPort>(StrEq(withCode("WriteFile function failed", failureCode(Failure::NotOpen)))));
}

// Each open watches its own line: a port opened again after a loss notices the next one too.
TEST_F(PortTest, APortOpenedAgainNoticesTheNextHangUp)
{
    QSignalSpy lost(&port, &TComPort::lineLost);
    tracker.hangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !port.Connected(); }, 2000));

    TrackerEmulator second;
    port.choosePort(second.portPath());
    ASSERT_TRUE(port.Connected());
    second.send("$QVPAR107\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.find("$QVPAR107") != std::string::npos; }, 2000));
    second.hangUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !port.Connected(); }, 2000));
    for (int turn = 0; turn < 20; ++turn) QCoreApplication::processEvents();
    EXPECT_EQ(lost.count(), 2);
}

TEST_F(PortTest, ClosingTwiceAndSendingOnAClosedPort)
{
    port.closePort();
    EXPECT_FALSE(port.Connected());
    port.closePort();  // nothing happens
    EXPECT_THAT([&] { port.sendText("$QVPAR\n"); },
                ThrowsMessage<EComPort>(StrEq(withCode("WriteFile function failed", failureCode(Failure::NotOpen)))));
    // Choosing the stored name of a closed port opens it again.
    port.choosePort(tracker.portPath());
    EXPECT_TRUE(port.Connected());
}

TEST_F(PortTest, ChoosingTheOpenDeviceDoesNothingAndAMissingOneFails)
{
    QSignalSpy lost(&port, &TComPort::lineLost);
    port.choosePort(tracker.portPath());
    EXPECT_TRUE(port.Connected());

    EXPECT_THAT([&] { port.choosePort(kMissingDevice); },
                ThrowsMessage<EComPort>(StrEq(withCode("Unable to open com port", failureCode(Failure::NotFound)))));
    EXPECT_FALSE(port.Connected());
    EXPECT_EQ(port.Port(), kMissingDevice);  // the new name is kept
    EXPECT_EQ(lost.count(), 0);
}

TEST_F(PortTest, APortHeldByAnotherOpenIsRefused)
{
    // Windows' serial drivers let one handle at a time open a port; Wine checks sharing only for
    // files, so under Wine a second open of a COM port mapped to a pseudo-terminal succeeds.
    if (underWine()) GTEST_SKIP() << "Wine lets a COM port be opened twice";
    TComPort second;
    EXPECT_THAT([&] { second.choosePort(tracker.portPath()); },
                ThrowsMessage<EComPort>(StrEq(withCode("Unable to open com port", serial_platform::portHeldCode()))));
    EXPECT_FALSE(second.Connected());
}


