#pragma once

#include <QString>

enum class TransferKind { Read, Write };

// What a screen reader hears when a read or a write has ended: all nine steps done, or how many
// of them failed.
QString transferEndText(TransferKind kind, int failedSteps);
