#include "core/report_text.h"

#include "core/path_codec.h"

namespace {

constexpr std::string_view kReportStart = "$QV";
constexpr std::string_view kSlotReportHead = "$QVCR";
constexpr std::string_view kParameterReportHead = "$QVPAR";
constexpr std::size_t kSlotReportFixedSize = 14;  // head, digit, "#", six characters, CR
constexpr std::size_t kParameterValueBytes = 13;  // version, interval, TxDelay, eight symbols, CR

bool isWholeSlotReport(std::string_view text)
{
    if (!text.starts_with(kSlotReportHead) || text.size() < kSlotReportFixedSize + kAddressFieldSize) return false;
    const char digit = text[kSlotReportHead.size()];
    if (digit < '0' || digit > '7') return false;
    if ((text.size() - kSlotReportFixedSize) % kAddressFieldSize != 0) return false;
    const std::size_t hash = text.size() - 8;  // "#", six characters, CR
    return text[hash] == '#' && text.back() == '\r';
}

bool isWholeParameterReport(std::string_view text)
{
    return text.starts_with(kParameterReportHead) && text.size() >= kParameterReportHead.size() + kParameterValueBytes;
}

}  // namespace

bool isWholeReport(std::string_view text)
{
    return isWholeSlotReport(text) || isWholeParameterReport(text);
}

std::string trimPacket(std::string_view packet)
{
    if (packet.empty()) return {};
    const std::string_view body = packet.substr(0, packet.size() - 1);  // without the line feed

    const std::size_t report = body.rfind(kReportStart);
    if (report != std::string_view::npos && isWholeReport(body.substr(report))) return std::string(body.substr(report));

    // Positions n-1 down to 2 are examined; position 1 is where the text starts anyway.
    const std::size_t dollar = body.rfind('$');
    if (dollar != std::string_view::npos && dollar >= 1) return std::string(body.substr(dollar));
    return std::string(body);
}
