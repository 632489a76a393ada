#include "core/read_sequence.h"

#include "core/messages.h"

void readTick(int& readStep, TransferHost& host)
{
    if (readStep >= kIdleStep) return;
    ++readStep;
    host.setProgress(readStep);
    const bool last = readStep == kParameterStep;
    try {
        host.sendText(last ? buildParameterRequest() : buildSlotRequest(readStep));
    } catch (...) {
        if (last) host.finishTransfer();
        throw;
    }
    if (last) host.finishTransfer();
}
