#include "core/visible_bytes.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

TEST(VisibleBytes, ShowsControlAndHighBytesAsEscapes)
{
    const struct {
        std::string bytes, shown;
    } rows[] = {
        {"$QVCR0 A-z~", "$QVCR0 A-z~"},
        {"\r\n\t", "\\r\\n\\t"},
        {"\0"s, "\\x00"},
        {"\x1b[2J", "\\x1b[2J"},  // a terminal escape is not obeyed
        {"a\\b", "a\\\\b"},         // so "\x41" in a report reads back unambiguously
        {"\x7f\x80\xe9\xff", "\\x7f\\x80\\xe9\\xff"},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shown);
        EXPECT_EQ(visibleBytes(row.bytes), row.shown);
    }
}

// Every byte value shows as printable ASCII only, and the shown text reads back to the bytes.
TEST(VisibleBytes, EveryByteShowsPrintableAndUnambiguous)
{
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        const std::string bytes = "a"s + static_cast<char>(value) + "b";
        const std::string shown = visibleBytes(bytes);
        for (const char c : shown) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(static_cast<unsigned char>(c));
        std::string back;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] != '\\') {
                back += shown[i];
                continue;
            }
            const char kind = shown[++i];
            if (kind == 'x') {
                back += static_cast<char>(std::stoi(shown.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                back += kind == 'r' ? '\r' : kind == 'n' ? '\n' : kind == 't' ? '\t' : kind;
            }
        }
        EXPECT_EQ(back, bytes);
    }
}
