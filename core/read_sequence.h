#pragma once

#include "core/transfer_host.h"
#include "core/transfer_steps.h"

// One tick of a read: the eight slot requests, then the parameter request, one per tick.
// Does nothing while idle. The step moves on before sending, so a failed send is not repeated;
// the ninth tick finishes the transfer even when its send fails, then the failure goes on.
void readTick(int& readStep, TransferHost& host, const CommandSender& send);
