#pragma once

#include <cstddef>
#include <string_view>

// Whether the bytes from a "$QVPAR" on are one whole parameter report, judged by its shape alone:
// the head, three version characters that are neither control bytes nor "$", the ten value bytes
// (any bytes: the interval and TxDelay travel raw, so a line feed, "$" or "$QVPAR" may stand
// among them), then CR LF or a lone LF at its fixed place, positions 20 and 21.
//
// A report that broke off on the line and ended its line early has a line feed in its version, or
// something other than CR or LF where its end belongs; then its first line feed ends it, as it
// ends every other message.
struct ReportShape {
    enum class Verdict {
        Incomplete,  // the bytes so far fit a whole report; the rest has not come
        NotWhole,    // no bytes to come can make these a whole report
        Whole,       // a whole report of `length` bytes, its line feed included
    };
    Verdict verdict = Verdict::Incomplete;
    std::size_t length = 0;

    bool operator==(const ReportShape&) const = default;
};

ReportShape parameterReportShape(std::string_view fromHead);

// A whole parameter report's text without its line feed (its carriage return, if any, kept).
bool isWholeParameterReportText(std::string_view text);
