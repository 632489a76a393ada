/*
 * Checks the text shown for a failed file operation, chosen from errno and, for ENOENT alone, from
 * whether the folder exists.
 */
#include "core/file_errors.h"

#include <cerrno>
#include <string>

#include <gmock/gmock.h>

TEST(FileErrorMessage, MapsSystemErrors)
{
    // Errors without a wording of their own fall back to "I/O error" and the errno value in
    // decimal, so ENOSPC gives 28.
    const struct {
        int errorNumber;
        bool folderExists;
        std::string message;
    } rows[] = {
        {ENOENT, true, "File not found"},
        {ENOENT, false, "Invalid filename"},  // the folder of the path is missing
        {ENOTDIR, true, "Invalid filename"},
        {ENOTDIR, false, "Invalid filename"},
        {EACCES, true, "File access denied"},
        {EPERM, true, "File access denied"},
        {EISDIR, true, "File access denied"},
        {EMFILE, true, "Too many open files"},
        {ENFILE, true, "Too many open files"},
        {ENOSPC, true, "I/O error 28"},
        {EFBIG, true, "I/O error 27"},
        {EROFS, false, "I/O error 30"},  // only ENOENT looks at the folder
        {EIO, true, "I/O error 5"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.errorNumber);
        EXPECT_EQ(fileErrorMessage(row.errorNumber, row.folderExists), row.message);
    }
}
