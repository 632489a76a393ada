#include "core/report_text.h"

std::string trimPacket(std::string_view packet)
{
    if (packet.empty()) return {};
    const std::string_view body = packet.substr(0, packet.size() - 1);  // without the line feed

    const std::size_t report = body.rfind("$QV");
    if (report != std::string_view::npos) return std::string(body.substr(report));

    // Positions n-1 down to 2 are examined; position 1 is where the text starts anyway.
    const std::size_t dollar = body.size() > 1 ? body.rfind('$') : std::string_view::npos;
    if (dollar != std::string_view::npos && dollar >= 1) return std::string(body.substr(dollar));
    return std::string(body);
}
