/*
 * Cuts a packet's report text out; a textAt past the end gives an empty text instead of an
 * exception.
 */
#include "core/report_text.h"

#include <string_view>

std::string trimPacket(const FramedPacket& packet)
{
    std::string_view text = std::string_view(packet.bytes).substr(std::min(packet.textAt, packet.bytes.size()));
    if (text.ends_with('\n')) text.remove_suffix(1);
    return std::string(text);
}
