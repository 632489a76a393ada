#pragma once

#include <string>

#include "core/tcom_data_packet.h"

// A packet's report text, as the monitor line shows it: from where the framing found its report
// (its head, or the last "$" after the first byte when it holds no whole report) up to its line
// feed, without it. A slot report's carriage return stays as its last byte.
std::string trimPacket(const FramedPacket& packet);
