#include "core/parameter_report_shape.h"

#include <algorithm>

#include "core/message_format.h"

namespace {

bool isVersionCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte != 0x7f && c != '$';
}

}  // namespace

ReportShape parameterReportShape(std::string_view fromHead)
{
    using Verdict = ReportShape::Verdict;
    const std::size_t headBytes = std::min(fromHead.size(), kParameterReportHead.size());
    if (fromHead.substr(0, headBytes) != kParameterReportHead.substr(0, headBytes)) return {Verdict::NotWhole};

    const std::string_view version = fromHead.substr(std::min(fromHead.size(), kMessageHeadSize), kVersionBytes);
    if (!std::all_of(version.begin(), version.end(), isVersionCharacter)) return {Verdict::NotWhole};

    // The end stands right after the values, position 20: LF, or CR with LF at position 21.
    const std::size_t end = kMinParameterReportSize;
    if (fromHead.size() <= end) return {Verdict::Incomplete};
    if (fromHead[end] == '\n') return {Verdict::Whole, end + 1};
    if (fromHead[end] != '\r') return {Verdict::NotWhole};
    if (fromHead.size() <= end + 1) return {Verdict::Incomplete};
    if (fromHead[end + 1] == '\n') return {Verdict::Whole, end + 2};
    return {Verdict::NotWhole};
}

bool isWholeParameterReportText(std::string_view text)
{
    // The text is what stands before the line feed: judged as the report it would end.
    if (text.size() != kMinParameterReportSize && text.size() != kMinParameterReportSize + 1) return false;
    std::string withLineFeed(text);
    withLineFeed += '\n';
    const ReportShape shape = parameterReportShape(withLineFeed);
    return shape.verdict == ReportShape::Verdict::Whole && shape.length == withLineFeed.size();
}
