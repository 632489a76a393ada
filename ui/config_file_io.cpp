#include "ui/config_file_io.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/config_file.h"
#include "core/errors.h"
#include "core/file_errors.h"

namespace {

// ---------------------------------------------------------------------------------------------
// System calls. Everything below this line up to the next rule talks to the system directly and
// reports failures by errno; nothing else in the program does.

constexpr int kClosed = -1;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    // Closing a file that was only read from cannot lose anything, so its result is not needed.
    ~FileDescriptor()
    {
        if (fd_ != kClosed) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// O_NONBLOCK: a FIFO without a writer would otherwise block the window until one comes. On a
// regular file the flag changes nothing.
int openForReading(const QByteArray& name)
{
    return ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// Asked of the open descriptor, not of the name beforehand, so nothing can be swapped in between.
// Returns 0 or the errno of a failed fstat.
int checkRegularFile(int fd, bool& regular)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0) return errno;
    regular = S_ISREG(status.st_mode);
    return 0;
}

// Bytes read, 0 at the end of the file, -1 with errno on failure.
ssize_t readSome(int fd, char* buffer, std::size_t size)
{
    ssize_t n;
    do {
        n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n;
}

// 0 or the errno of the failed write.
int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// A full medium may only show when the data reaches it, so the bytes are synced before the file
// takes the former one's place. 0 or the errno of the failed sync.
int syncToDisk(int fd)
{
    if (::fsync(fd) == 0) return 0;
    return errno == EINVAL ? 0 : errno;  // a file system without syncing (EINVAL) has nothing to wait for
}

struct TargetState {
    int error = 0;  // errno of stat, or of access when the file exists but may not be written
    bool exists = false;
    bool regular = false;
};

TargetState inspectTarget(const QByteArray& name)
{
    TargetState state;
    struct stat status {};
    if (::stat(name.constData(), &status) != 0) {
        if (errno != ENOENT) state.error = errno;
        return state;
    }
    state.exists = true;
    state.regular = S_ISREG(status.st_mode);
    if (state.regular && ::access(name.constData(), W_OK) != 0) state.error = errno;
    return state;
}

bool isFolder(const QByteArray& name)
{
    struct stat status {};
    return ::stat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// ---------------------------------------------------------------------------------------------

const char* const kAccessDenied = "File access denied";
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfFile = 0x1A;

[[noreturn]] void failWith(int errorNumber, const QString& path)
{
    // ENOENT means a missing file when its folder is there and a missing folder otherwise.
    const bool folderExists = isFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
    throw EFileError(fileErrorMessage(errorNumber, folderExists));
}

// Qt reports some failures without a system error; they still must not read as success.
int errnoOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

}  // namespace

std::string loadConfigFileBytes(const QString& path)
{
    const FileDescriptor file(openForReading(QFile::encodeName(path)));
    if (file.get() == kClosed) failWith(errno, path);
    bool regular = false;
    if (const int error = checkRegularFile(file.get(), regular)) failWith(error, path);
    // /dev/zero would be one endless line, a folder or FIFO has no lines at all.
    if (!regular) throw EFileError(kAccessDenied);

    // Files are small, but a long line has no limit: read in chunks until the data has ended.
    std::string bytes;
    std::array<char, 16384> buffer;
    int lineEnds = 0;
    for (;;) {
        const ssize_t n = readSome(file.get(), buffer.data(), buffer.size());
        if (n < 0) failWith(errno, path);
        if (n == 0) break;
        const std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
        bytes += chunk;
        if (chunk.find(kEndOfFile) != std::string_view::npos) break;
        lineEnds += static_cast<int>(std::count(chunk.begin(), chunk.end(), kCarriageReturn));
        if (lineEnds >= kConfigFileLines) break;  // nothing after the last line is read
    }
    return bytes;
}

void saveConfigFileBytes(const QString& path, const std::string& bytes)
{
    const TargetState target = inspectTarget(QFile::encodeName(path));
    // Replacing a FIFO or device node with a file, or "saving" into /dev/null, is never meant.
    if (target.exists && !target.regular) throw EFileError(kAccessDenied);
    if (target.error != 0) failWith(target.error, path);

    QSaveFile file(path);
    // Qt falls back to writing in place only when the folder refuses the temporary file (EACCES).
    file.setDirectWriteFallback(true);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        const int error = errnoOr(EIO);
        // QSaveFile refuses an existing read-only file and a folder itself, without an errno.
        const QFileInfo existing(path);
        if (existing.exists() && (existing.isDir() || !existing.isWritable())) throw EFileError(kAccessDenied);
        failWith(error, path);
    }
    const auto abandon = [&](int error) {
        // An uncommitted QSaveFile removes its file when destroyed, and after the in-place
        // fallback that file is the user's own. Cancelled and committed, it removes only a
        // temporary file; a file written in place keeps what reached it.
        file.cancelWriting();
        (void)file.commit();
        failWith(error, path);
    };
    // Written through the descriptor rather than QIODevice so a failure keeps its errno ("I/O
    // error 28" for a full disk).
    if (const int error = writeAll(file.handle(), bytes)) abandon(error);
    if (const int error = syncToDisk(file.handle())) abandon(error);
    errno = 0;
    if (!file.commit()) failWith(errnoOr(EIO), path);
}
