#pragma once

#include <QString>

enum class TransferKind { Read, Write, Check };

// What a screen reader hears when a read, a write or a check has ended: all nine steps done, or
// how many of them failed; after a read that brought the tracker's parameter report, its firmware
// version as the window shows it; then what the window tells of its outcome
// (transfer_outcome_text.h), where there is anything.
QString transferEndText(TransferKind kind, int failedSteps, const QString& outcome = {},
                        const QString& firmwareVersion = {});
