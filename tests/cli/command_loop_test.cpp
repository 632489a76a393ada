// How a stage of a command ends: finished, failed or interrupted, and what the next stage sees.
#include "cli/command_loop.h"

#include <stdexcept>

#include <gmock/gmock.h>

#include <QTimer>

namespace {

// Queues `first` and then `second` into the same turn of the stage's loop.
void inOneTurn(std::function<void()> first, std::function<void()> second)
{
    QTimer::singleShot(0, [first = std::move(first), second = std::move(second)] {
        first();
        second();
    });
}

}  // namespace

TEST(CommandLoopTest, AStageThatFinishedLetsTheNextStageRunTheLoopAgain)
{
    CommandLoop loop;
    QTimer::singleShot(0, [&] { loop.finish(); });
    EXPECT_NO_THROW(loop.exec());
    QTimer::singleShot(0, [&] { loop.interrupt(); });
    EXPECT_THROW(loop.exec(), EInterrupted);
}

TEST(CommandLoopTest, AnInterruptionInTheTurnAStageFinishesStopsTheCommand)
{
    CommandLoop loop;
    inOneTurn([&] { loop.finish(); }, [&] { loop.interrupt(); });
    EXPECT_THROW(loop.exec(), EInterrupted);
}

TEST(CommandLoopTest, AFailureSpeaksBeforeALaterInterruptionAndAfterAnEarlierOne)
{
    CommandLoop failedFirst;
    inOneTurn([&] { failedFirst.fail(std::make_exception_ptr(std::runtime_error("no answer"))); },
              [&] { failedFirst.interrupt(); });
    EXPECT_THROW(failedFirst.exec(), std::runtime_error);

    CommandLoop interruptedFirst;
    inOneTurn([&] { interruptedFirst.interrupt(); },
              [&] { interruptedFirst.fail(std::make_exception_ptr(std::runtime_error("no answer"))); });
    EXPECT_THROW(interruptedFirst.exec(), EInterrupted);
}

TEST(CommandLoopTest, AnInterruptionBeforeTheStageEndsItAtOnce)
{
    CommandLoop loop;
    loop.interrupt();
    EXPECT_THROW(loop.exec(), EInterrupted);
}
