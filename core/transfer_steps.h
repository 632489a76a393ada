#pragma once

#include <utility>

#include "core/transfer_host.h"

// A step counter of a read or write: -1 just after a start, 0..8 while running, 8 when idle.
inline constexpr int kIdleStep = 8;
inline constexpr int kStartedStep = -1;
inline constexpr int kParameterStep = 8;  // the ninth and last command of either sequence
// A read or write sends this many commands.
inline constexpr int kTransferSteps = kParameterStep + 1;

// One tick of either sequence: nothing while idle; otherwise the step moves on and shows before
// the tick's work, so a failed command is not repeated, and the ninth tick finishes the transfer
// whether or not its work fails (the failure then goes on to be shown).
template <typename Work>
void runTransferTick(int& step, TransferHost& host, Work&& work)
{
    if (step >= kIdleStep) return;
    ++step;
    host.setProgress(step);
    const bool last = step == kParameterStep;
    try {
        std::forward<Work>(work)(step);
    } catch (...) {
        if (last) host.finishTransfer();
        throw;
    }
    if (last) host.finishTransfer();
}
