/*
 * Picks a running tick's request by its step: 0 to 7 ask for slots, 8 for the parameters.
 */
#include "core/read_sequence.h"

#include "core/messages.h"

void readTick(int& readStep, TransferHost& host, const CommandSender& send)
{
    runTransferTick(readStep, host,
                    [&](int step) { send(step == kParameterStep ? buildParameterRequest() : buildSlotRequest(step)); });
}
