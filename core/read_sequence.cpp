#include "core/read_sequence.h"

#include "core/messages.h"

void readTick(int& readStep, TransferHost& host)
{
    runTransferTick(readStep, host, [&](int step) {
        host.sendText(step == kParameterStep ? buildParameterRequest() : buildSlotRequest(step));
    });
}
