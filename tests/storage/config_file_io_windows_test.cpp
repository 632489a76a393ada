// Reading and saving a configuration file's bytes on Windows: the error texts come from Windows'
// own error codes, devices and folders are refused, a save replaces the former file whole.
#include <functional>
#include <string>

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <windows.h>

#include "core/errors.h"
#include "storage/config_file_io.h"
#include "tests/support/temporary_folder.h"

using ::testing::StrEq;
using ::testing::ThrowsMessage;

namespace {

// A fatal failure in SetUp keeps the test body from running, so no test works in a folder that
// could not be made.
class ConfigFileIoWindowsTest : public ::testing::Test, public TemporaryFolder {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
};

}  // namespace

TEST_F(ConfigFileIoWindowsTest, SaveReplacesTheFormerFileAndLeavesNothingBeside)
{
    const QString path = pathOf(QStringLiteral("a.orv"));
    // The first save is much longer than the second, so a save that only overwrote the start would
    // leave x bytes after "short".
    saveConfigFileBytes(path, std::string(5000, 'x'));
    saveConfigFileBytes(path, "short\r\n");
    EXPECT_EQ(loadConfigFileBytes(path), "short\r\n");
    // Hidden and system files are listed too, as QDir would otherwise leave them out and a
    // leftover temporary file could go unnoticed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList({"a.orv"}));
}

TEST_F(ConfigFileIoWindowsTest, FailuresReadAsTheUserSeesThem)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    QFile readOnly(pathOf(QStringLiteral("ro.orv")));
    ASSERT_TRUE(readOnly.open(QIODevice::WriteOnly));
    readOnly.close();
    // Without the write permission Qt sets the file's read-only attribute, which the "read-only
    // saved" row relies on.
    ASSERT_TRUE(readOnly.setPermissions(QFile::ReadOwner));

    // Windows has separate codes for a missing file and a missing folder on the way to it, hence
    // two texts. The last row calls only the check that comes without any bytes to save.
    const struct {
        const char* what;
        std::function<void()> call;
        const char* message;
    } rows[] = {
        {"missing file", [&] { (void)loadConfigFileBytes(pathOf("none.orv")); }, "File not found"},
        {"missing folder", [&] { (void)loadConfigFileBytes(pathOf("none/a.orv")); }, "Invalid filename"},
        {"folder read", [&] { (void)loadConfigFileBytes(pathOf("sub")); }, "File access denied"},
        {"device read", [&] { (void)loadConfigFileBytes(QStringLiteral("NUL")); }, "File access denied"},
        {"folder saved", [&] { saveConfigFileBytes(pathOf("sub"), "x"); }, "File access denied"},
        {"read-only saved", [&] { saveConfigFileBytes(pathOf("ro.orv"), "x"); }, "File access denied"},
        {"missing folder saved", [&] { checkConfigFileWritable(pathOf("none/a.orv")); }, "Invalid filename"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_THAT(row.call, ThrowsMessage<EFileError>(StrEq(row.message)));
    }
    // Windows refuses to delete a file marked read-only, so the mark is taken off before the
    // folder is cleaned up.
    readOnly.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// A file another program is writing is refused, not read half-written; one it only reads is read.
TEST_F(ConfigFileIoWindowsTest, AFileBeingWrittenIsRefusedWithItsCode)
{
    const QString path = pathOf(QStringLiteral("busy.orv"));
    saveConfigFileBytes(path, "APRS\r\n");
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // This handle shares both reading and writing, so the refusal comes from the load's own open,
    // which does not put up with a writer. Code 32 is Windows' sharing violation.
    const HANDLE writer = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_THAT([&] { (void)loadConfigFileBytes(path); }, ThrowsMessage<EFileError>(StrEq("I/O error 32")));
    ::CloseHandle(writer);

    // The writer must be closed by now: this open shares reading only and would itself fail beside
    // a handle with write access.
    const HANDLE reader = ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(loadConfigFileBytes(path), "APRS\r\n");
    ::CloseHandle(reader);
}
