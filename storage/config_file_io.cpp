#include "storage/config_file_io.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <QFileInfo>
#include <QSaveFile>

#include "core/config_file.h"
#include "core/errors.h"
#include "core/file_errors.h"
#include "storage/file_platform.h"

namespace {

constexpr char kCarriageReturn = '\r';

}  // namespace

std::string loadConfigFileBytes(const QString& path)
{
    file_platform::ReadOnlyFile file(path);
    // Files are small, but a long line has no limit: read in chunks until the data has ended.
    std::string bytes;
    std::array<char, 16384> buffer;
    int lineEnds = 0;
    for (;;) {
        const std::size_t n = file.read(buffer.data(), buffer.size());
        if (n == 0) break;
        const std::string_view chunk(buffer.data(), n);
        bytes += chunk;
        if (chunk.find(kEndOfData) != std::string_view::npos) break;
        lineEnds += static_cast<int>(std::count(chunk.begin(), chunk.end(), kCarriageReturn));
        if (lineEnds >= kConfigFileLines) break;  // nothing after the last line is read
    }
    return bytes;
}

void saveConfigFileBytes(const QString& path, const std::string& bytes)
{
    file_platform::checkSaveTarget(path);

    QSaveFile file(path);
    // Qt falls back to writing in place only when the folder refuses the temporary file.
    file.setDirectWriteFallback(true);
    file_platform::clearLastError();
    if (!file.open(QIODevice::WriteOnly)) {
        const int error = file_platform::lastError();
        // QSaveFile refuses an existing read-only file and a folder itself, without an error number.
        const QFileInfo existing(path);
        if (existing.exists() && (existing.isDir() || !existing.isWritable())) throw EFileError(fileFailureText(FileFailure::AccessDenied));
        file_platform::failWith(error, path);
    }
    try {
        file_platform::writeAndSync(file, bytes);
    } catch (const EFileError&) {
        // An uncommitted QSaveFile removes its file when destroyed, and after the in-place
        // fallback that file is the user's own. Cancelled and committed, it removes only a
        // temporary file; a file written in place keeps what reached it.
        file.cancelWriting();
        (void)file.commit();
        throw;
    }
    file_platform::clearLastError();
    if (!file.commit()) file_platform::failWith(file_platform::lastError(), path);
}

void checkConfigFileWritable(const QString& path)
{
    file_platform::checkSaveTarget(path);
    // An existing file that may be written is written in place if its folder refuses a new one.
    if (!QFileInfo::exists(path)) file_platform::checkFolderWritable(path);
}

bool isSameFile(const QString& first, const QString& second)
{
    return file_platform::sameFile(first, second);
}

bool isStandardInputFile(const QString& path)
{
    return file_platform::isStandardStream(file_platform::StandardStream::Input, path);
}

bool isStandardOutputFile(const QString& path)
{
    return file_platform::isStandardStream(file_platform::StandardStream::Output, path);
}

bool standardOutputIsStandardInput()
{
    return file_platform::standardStreamsShareAFile();
}

std::vector<int> unreadableArguments(int argc, const char* const* argv)
{
    std::vector<int> unreadable;
    for (int index = 1; index < argc; ++index)
        if (!file_platform::nameReadable(argv[index])) unreadable.push_back(index);
    return unreadable;
}
