#pragma once

#include <exception>
#include <functional>

#include <QEventLoop>

#include "core/errors.h"

// The user stopped the command (Ctrl-C).
class EInterrupted : public EOrvalloError {
public:
    EInterrupted() : EOrvalloError("Interrupted") {}
};

// The event loop a command runs in while it talks to the tracker: timer ticks, received bytes
// and the interruption signal all arrive through it. Each stage of a command (a check, a write,
// a read back) runs it once; a stage ends when it finishes, fails or is interrupted, whichever
// comes first, and the first of them decides its outcome. A failure or an interruption ends the
// command; after a stage that finished, the next stage may run the loop again, unless the user
// interrupted as it finished: then exec() throws EInterrupted all the same.
class CommandLoop {
public:
    void finish();
    void fail(std::exception_ptr error);
    // Safe to call at any time, before exec() too: exec() then ends at once.
    void interrupt();

    // Wraps a handler for a Qt signal: an exception leaving a slot is undefined behaviour in Qt,
    // so one leaving `handler` fails the command instead.
    std::function<void()> guarded(std::function<void()> handler);

    // Runs until the stage ends; rethrows the failure, or throws EInterrupted.
    void exec();

private:
    void end();

    QEventLoop loop_;
    bool ended_ = false;
    bool interrupted_ = false;
    std::exception_ptr failure_;
};
