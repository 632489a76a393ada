#include "ui/transfer_end_announcement.h"

#include <exception>

#include "core/transfer_steps.h"
#include "ui/screen_reader_announcer.h"

QString transferEndText(TransferKind kind, int failedSteps)
{
    constexpr int kSteps = kParameterStep + 1;
    const QString ended = kind == TransferKind::Read ? QStringLiteral("Branje končano") : QStringLiteral("Pisanje končano");
    if (failedSteps == 0) return ended + QStringLiteral(": vseh %1 korakov opravljenih.").arg(kSteps);
    return ended + QStringLiteral(": neuspelih korakov %1 od %2.").arg(failedSteps).arg(kSteps);
}

void TransferEndAnnouncement::runTick(const std::function<void()>& tick, const std::function<bool()>& idle)
{
    if (idle()) return;
    std::exception_ptr failure;
    try {
        tick();
    } catch (...) {
        // Goes on to the error reporter once the end has been announced.
        failure = std::current_exception();
        ++failedSteps_;
    }
    if (idle()) announcer_.announce(transferEndText(kind_, failedSteps_));
    if (failure) std::rethrow_exception(failure);
}
