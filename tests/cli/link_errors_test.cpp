// orvallo-cli on a port that will not open or goes away: the window's messages and the advice.
#include "cli/link_help.h"
#include "tests/cli/cli_fixture.h"

using namespace cli_test;
using namespace std::string_literals;
using namespace std::chrono_literals;

TEST_F(CliTest, APortThatWillNotOpenGivesTheWindowsMessageAndAdvice)
{
    const RunResult missing = run({"read", "--port", "/dev/orvallo-no-such-device"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              "orvallo-cli: Unable to open com port (win error code: 2)\n"
              "  No device /dev/orvallo-no-such-device: plug the adapter in, or see 'orvallo-cli ports' for the ports there are.\n");

    TComPort holder;  // another program with the tracker's port open
    holder.choosePort(tracker.portPath());
    ASSERT_TRUE(holder.Connected());
    const RunResult held = run({"read", "--port", port()});
    EXPECT_EQ(held.status, 1);
    // The link names a held port by one number, the one the window shows too.
    EXPECT_EQ(held.err, "orvallo-cli: Unable to open com port (win error code: 17)\n  " + tracker.portPath() +
                            " is held by another program (a terminal program, ModemManager, orvallo): close it and try again.\n");
}

TEST(LinkErrorHelp, AdvisesWhereTheCauseIsKnown)
{
    const std::string held = "/dev/ttyUSB0 is held by another program (a terminal program, ModemManager, orvallo): close it and try again.";
    const struct {
        int errorCode;
        std::string advice;
    } rows[] = {
        {13, "No permission for /dev/ttyUSB0: join the dialout group (sudo adduser $USER dialout), then log out and in again."},
        {16, held},
        {17, held},
        {2, "No device /dev/ttyUSB0: plug the adapter in, or see 'orvallo-cli ports' for the ports there are."},
        {5, ""},  // an I/O error says nothing certain about its cause
        {110, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.errorCode);
        EXPECT_EQ(linkErrorHelp(row.errorCode, "/dev/ttyUSB0"), row.advice);
    }
}
