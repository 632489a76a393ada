/*
 * Checks when an error message gains a closing full stop: only if its last byte sorts after the
 * full stop, 0x2E.
 */
#include "core/errors.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorBoxText, AppendsAFullStopAfterBytesThatSortAfterIt)
{
    // The closing bracket, 0x29, sorts before it and stays bare. Bytes such as 0xE9 must be
    // compared as unsigned, since a signed char would make them negative. An empty message stays
    // empty.
    const struct { const char* message; const char* shown; } rows[] = {
        {"File not found", "File not found."},
        {"I/O error 28", "I/O error 28."},                                  // a digit
        {"Unable to open com port (win error code: 2)", "Unable to open com port (win error code: 2)"},
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"ends with a full stop.", "ends with a full stop."},
        {"ends with a hyphen -", "ends with a hyphen -"},                  // 0x2D sorts before "."
        {"ends with a slash /", "ends with a slash /."},                   // 0x2F sorts after
        {"Latin-1 \xe9", "Latin-1 \xe9."},                                 // bytes above 0x7F sort after
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(errorBoxText(row.message), row.shown);
    }
}

}  // namespace
