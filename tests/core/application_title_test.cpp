#include "core/application_title.h"

#include <gtest/gtest.h>

TEST(ApplicationTitle, IsTheExecutableNameUpToItsFirstFullStop)
{
    const struct { const char* path; const char* title; } rows[] = {
        {"orvallo", "orvallo"},
        {"/usr/bin/orvallo", "orvallo"},
        {"./build/orvallo", "orvallo"},
        {"C:\\Tools\\ORVALLO.EXE", "Orvallo"},  // first character kept, the rest lower case
        {"/opt/Orvallo.v3.bin", "Orvallo"},
        {"/x.y/tool", "tool"},                  // a full stop in a folder does not count
        {".hidden", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(applicationTitle(row.path), row.title);
    }
}

