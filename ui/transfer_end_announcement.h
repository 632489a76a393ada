#pragma once

#include <QString>

enum class TransferKind { Read, Write, Check };

// What a screen reader hears when a read, a write or a check has ended and no box tells of it:
// all nine steps done, or how many of them failed; after a read that brought the tracker's
// parameter report, its firmware version as the window shows it. Where the end shows a box
// (transfer_outcome_text.h), the box's text is what is heard instead.
QString transferEndText(TransferKind kind, int failedSteps, const QString& firmwareVersion = {});
