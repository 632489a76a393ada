// Reading and saving a configuration file's bytes: permissions, a full medium, long files.
// What needs another user or a size limit runs in a helper process, never in a fork of this one.
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/config_file.h"
#include "core/tracker_config.h"
#include "storage/config_file_io.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temporary_folder.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

struct ChildResult {
    int exitCode = -1;    // 0: succeeded, 1: EFileError, 2: another exception, 3: could not drop privileges
    std::string message;  // the EFileError's text
};

// Runs tests/storage/file_io_child with `arguments`, `input` as the bytes to save.
ChildResult runChild(const QStringList& arguments, const std::string& input)
{
    QProcess child;
    child.start(QStringLiteral(ORVALLO_FILE_IO_CHILD), arguments);
    if (!child.waitForStarted(30000)) return {};
    child.write(input.data(), static_cast<qint64>(input.size()));
    child.closeWriteChannel();
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit) return {};
    return {child.exitCode(), child.readAllStandardOutput().toStdString()};
}

class ConfigFileIoTest : public ::testing::Test, public TemporaryFolder {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
};

}  // namespace

TEST_F(ConfigFileIoTest, PermissionsAreHonouredForAnUnprivilegedUser)
{
    // The child runs as nobody, who must reach the folder; what it may write is set per row.
    const QString base = folder.path();
    ASSERT_EQ(::chmod(QFile::encodeName(base).constData(), 0755), 0);
    const std::string former = "former bytes\r\n";
    const std::string saved = writeConfigFile(defaultTrackerConfig());

    const struct {
        const char* name;
        mode_t folderMode;
        std::optional<mode_t> fileMode;  // no file before
        bool save;                       // else open
        int exitCode;
        std::string error;
        std::optional<std::string> fileAfter;  // nullopt: no file
    } rows[] = {
        {"read-only file, writable folder", 0777, 0444, true, 1, "File access denied", former},
        {"unreadable file", 0755, 0000, false, 1, "File access denied", former},
        {"read-only folder, writable file: written in place", 0555, 0666, true, 0, "", saved},
        {"read-only folder, new file", 0555, std::nullopt, true, 1, "File access denied", std::nullopt},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString sub = base + "/case" + QString::number(n++);
        ASSERT_TRUE(QDir().mkdir(sub));
        const QString path = sub + "/target.orv";
        if (row.fileMode) {
            writeBytes(path, former);
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), *row.fileMode), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(sub).constData(), row.folderMode), 0);

        const ChildResult result = runChild({row.save ? "save" : "load", path, "--as-nobody"}, saved);
        ASSERT_NE(result.exitCode, 3) << "cannot run as an unprivileged user";
        EXPECT_EQ(result.exitCode, row.exitCode);
        EXPECT_EQ(result.message, row.error);
        ASSERT_EQ(::chmod(QFile::encodeName(sub).constData(), 0755), 0);
        if (row.fileMode) {
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        }
        if (row.fileAfter) {
            EXPECT_EQ(readBytes(path), *row.fileAfter);
            EXPECT_THAT(folderEntries(sub), ElementsAre("target.orv"));  // no temporary file left
        } else {
            EXPECT_THAT(folderEntries(sub), IsEmpty());
        }
    }
}

TEST_F(ConfigFileIoTest, WriteFailureKeepsTheFormerFile)
{
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const std::string former = writeConfigFile(defaultTrackerConfig());
    const std::string tooLong(20000, 'n');
    constexpr std::size_t kSizeLimit = 4096;

    // A writable folder: the new bytes go to a temporary file, which is dropped.
    const QString path = pathOf("former.orv");
    writeBytes(path, former);
    ChildResult result = runChild({"save", path, "--size-limit", QString::number(kSizeLimit)}, tooLong);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.message, "I/O error 27");  // EFBIG
    EXPECT_EQ(readBytes(path), former);
    EXPECT_THAT(folderEntries(folder.path()), ElementsAre("former.orv"));

    // A read-only folder: the file is written in place. What reached it stays, but the file
    // itself must not be removed with the failed save.
    const QString sub = pathOf("readonly");
    ASSERT_TRUE(QDir().mkdir(sub));
    const QString inPlace = sub + "/former.orv";
    writeBytes(inPlace, former);
    ASSERT_EQ(::chmod(QFile::encodeName(inPlace).constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(sub).constData(), 0555), 0);
    result = runChild({"save", inPlace, "--as-nobody", "--size-limit", QString::number(kSizeLimit)}, tooLong);
    ASSERT_EQ(::chmod(QFile::encodeName(sub).constData(), 0755), 0);
    ASSERT_NE(result.exitCode, 3) << "cannot run as an unprivileged user";
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.message, "I/O error 27");
    EXPECT_THAT(folderEntries(sub), ElementsAre("former.orv"));
    EXPECT_EQ(readBytes(inPlace), tooLong.substr(0, kSizeLimit));
}

TEST(ConfigFileBytes, OneLineOfFiftyMegabytesIsReadWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::string line(50u << 20, 'w');
    line.back() = '\xFE';
    writeBytes(folder.filePath("big.orv"), line);
    EXPECT_EQ(loadConfigFileBytes(folder.filePath("big.orv")), line);
}

TEST(ConfigFileBytes, ReadingStopsWhereTheDataEnds)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // 34 line ends, then 1 MB that would be a further line: the reader needs none of it.
    const std::string lines = writeConfigFile(defaultTrackerConfig());
    writeBytes(folder.filePath("long-tail.orv"), lines + std::string(1u << 20, 't'));
    const std::string read = loadConfigFileBytes(folder.filePath("long-tail.orv"));
    EXPECT_EQ(read.substr(0, lines.size()), lines);
    EXPECT_LT(read.size(), lines.size() + (1u << 20));
}
