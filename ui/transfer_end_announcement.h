#pragma once

#include <QString>

enum class TransferKind { Read, Write };

// What a screen reader hears when a read or a write has ended: all nine steps done, or how many
// of them failed; after a read that brought it, the tracker's firmware version ("1.07").
QString transferEndText(TransferKind kind, int failedSteps, const QString& firmwareVersion = {});
