/*
 * Builds the one Slovenian sentence announced when a transfer ends: which kind it was, then either
 * that all its steps were done or how many failed, and last the firmware version if there is one.
 */
#include "ui/transfer_end_announcement.h"

#include "core/transfer_steps.h"

QString transferEndText(TransferKind kind, int failedSteps, const QString& firmwareVersion)
{
    const QString ended = kind == TransferKind::Read    ? QStringLiteral("Branje končano")
                          : kind == TransferKind::Write ? QStringLiteral("Pisanje končano")
                                                        : QStringLiteral("Preverjanje končano");
    QString text = failedSteps == 0 ? ended + QStringLiteral(": vseh %1 korakov opravljenih.").arg(kTransferSteps)
                                    : ended + QStringLiteral(": neuspelih korakov %1 od %2.").arg(failedSteps).arg(kTransferSteps);
    // The version is whatever three characters the tracker sent; a blank one says nothing.
    const QString version = firmwareVersion.trimmed();
    // TForm1 passes no version for a write, a check or a read without the parameter report, and
    // the sentence then stops at the steps.
    if (!version.isEmpty()) text += QStringLiteral(" Različica %1.").arg(version);
    return text;
}
