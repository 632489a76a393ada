/*
 * Checks the same message function for Windows error codes, where a missing file and a missing
 * folder have separate codes, 2 and 3.
 */
#include "core/file_errors.h"

#include <string>

#include <gmock/gmock.h>

// Windows error codes, as GetLastError gives them.
TEST(FileErrorMessage, MapsWindowsErrors)
{
    const struct {
        int errorCode;
        std::string message;
    } rows[] = {
        {2, "File not found"},  {3, "Invalid filename"}, {4, "Too many open files"},
        {5, "File access denied"}, {112, "I/O error 112"},  // ERROR_DISK_FULL
        {32, "I/O error 32"},   // ERROR_SHARING_VIOLATION
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.errorCode);
        // Both folder states must give the same text, because the code alone decides it here.
        EXPECT_EQ(fileErrorMessage(row.errorCode, true), row.message);
        EXPECT_EQ(fileErrorMessage(row.errorCode, false), row.message);
    }
}
