#include "ui/transfer_end_announcement.h"

#include "core/transfer_steps.h"

QString transferEndText(TransferKind kind, int failedSteps, const QString& firmwareVersion)
{
    const QString ended = kind == TransferKind::Read ? QStringLiteral("Branje končano") : QStringLiteral("Pisanje končano");
    QString text = failedSteps == 0
                       ? ended + QStringLiteral(": vseh %1 korakov opravljenih.").arg(kTransferSteps)
                       : ended + QStringLiteral(": neuspelih korakov %1 od %2.").arg(failedSteps).arg(kTransferSteps);
    if (kind == TransferKind::Read && !firmwareVersion.isEmpty())
        text += QStringLiteral(" Različica v sledilniku %1.").arg(firmwareVersion);
    return text;
}
