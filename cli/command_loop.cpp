#include "cli/command_loop.h"

#include <utility>

void CommandLoop::end()
{
    ended_ = true;
    loop_.quit();
}

void CommandLoop::finish()
{
    if (!ended_) end();
}

void CommandLoop::fail(std::exception_ptr error)
{
    if (ended_) return;
    failure_ = std::move(error);
    end();
}

void CommandLoop::interrupt()
{
    // A Ctrl-C that comes in the same turn as a stage's end still stops the command before its
    // next stage; only a failure already recorded speaks first.
    if (failure_) return;
    interrupted_ = true;
    if (!ended_) end();
}

std::function<void()> CommandLoop::guarded(std::function<void()> handler)
{
    return [this, handler = std::move(handler)] {
        if (ended_) return;  // a tick or packet queued before the end changes nothing any more
        try {
            handler();
        } catch (...) {
            fail(std::current_exception());
        }
    };
}

void CommandLoop::exec()
{
    // QEventLoop forgets a quit() that came before exec(), so an end before it is kept here.
    if (!ended_) loop_.exec();
    if (failure_) std::rethrow_exception(failure_);
    if (interrupted_) throw EInterrupted();
    ended_ = false;  // finished: the command's next stage may run
}
