#include "core/report_text.h"

#include <optional>

#include "core/message_format.h"
#include "core/parameter_report_shape.h"
#include "core/path_codec.h"

namespace {

bool isWholeSlotReport(std::string_view text)
{
    if (!text.starts_with(kSlotReportHead) || text.size() < kSlotReportFixedSize + kAddressFieldSize) return false;
    const char digit = text[kSlotReportHead.size()];
    if (digit < '0' || digit > '7') return false;
    if ((text.size() - kSlotReportFixedSize) % kAddressFieldSize != 0) return false;
    const std::size_t hash = text.size() - kFrequencySize - 2;  // "#", six characters, CR
    return text[hash] == '#' && text.back() == '\r';
}

// The whole parameter report that `body` ends with, if any: its last 20 bytes when they are one
// with a carriage return, or else its last 19. The head cannot stand at both places ("$" is not "Q").
std::optional<std::string_view> trailingParameterReport(std::string_view body)
{
    for (const std::size_t size : {kMinParameterReportSize + 1, kMinParameterReportSize}) {
        if (body.size() < size) continue;
        const std::string_view tail = body.substr(body.size() - size);
        if (isWholeParameterReportText(tail)) return tail;
    }
    return std::nullopt;
}

}  // namespace

bool isWholeReport(std::string_view text)
{
    return isWholeSlotReport(text) || isWholeParameterReportText(text);
}

std::string trimPacket(std::string_view packet)
{
    if (packet.empty()) return {};
    const std::string_view body = packet.substr(0, packet.size() - 1);  // without the line feed

    if (const auto parameters = trailingParameterReport(body)) return std::string(*parameters);
    const std::size_t report = body.rfind(kMessageStart);
    if (report != std::string_view::npos && isWholeReport(body.substr(report))) return std::string(body.substr(report));

    // Positions n-1 down to 2 are examined; position 1 is where the text starts anyway.
    const std::size_t dollar = body.rfind('$');
    if (dollar != std::string_view::npos && dollar >= 1) return std::string(body.substr(dollar));
    return std::string(body);
}
