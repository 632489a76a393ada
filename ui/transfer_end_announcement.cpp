#include "ui/transfer_end_announcement.h"

#include "core/transfer_steps.h"

QString transferEndText(TransferKind kind, int failedSteps)
{
    const QString ended = kind == TransferKind::Read ? QStringLiteral("Branje končano") : QStringLiteral("Pisanje končano");
    if (failedSteps == 0) return ended + QStringLiteral(": vseh %1 korakov opravljenih.").arg(kTransferSteps);
    return ended + QStringLiteral(": neuspelih korakov %1 od %2.").arg(failedSteps).arg(kTransferSteps);
}
