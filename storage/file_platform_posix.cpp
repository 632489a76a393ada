#include "storage/file_platform.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "core/errors.h"
#include "core/file_errors.h"

namespace file_platform {

namespace {

constexpr std::intptr_t kClosed = -1;

int descriptorOf(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

bool isFolder(const QByteArray& name)
{
    struct stat status {};
    return ::stat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

void failWith(int systemError, const QString& path)
{
    // ENOENT means a missing file when its folder is there and a missing folder otherwise.
    const bool folderExists = isFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
    throw EFileError(fileErrorMessage(systemError, folderExists));
}

int lastError()
{
    return errno != 0 ? errno : EIO;
}

void clearLastError()
{
    errno = 0;
}

// O_NONBLOCK: a FIFO without a writer would otherwise block the window until one comes. On a
// regular file the flag changes nothing.
ReadOnlyFile::ReadOnlyFile(const QString& path)
    : path_(path), handle_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
{
    if (handle_ == kClosed) failWith(errno, path_);
    // Asked of the open descriptor, not of the name beforehand, so nothing can be swapped in
    // between. /dev/zero would be one endless line, a folder or FIFO has no lines at all.
    struct stat status {};
    if (::fstat(descriptorOf(handle_), &status) != 0) {
        const int error = errno;
        ::close(descriptorOf(handle_));
        failWith(error, path_);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptorOf(handle_));
        throw EFileError(fileFailureText(FileFailure::AccessDenied));
    }
}

// Closing a file that was only read from cannot lose anything, so its result is not needed.
ReadOnlyFile::~ReadOnlyFile()
{
    ::close(descriptorOf(handle_));
}

std::size_t ReadOnlyFile::read(char* buffer, std::size_t size)
{
    ssize_t n;
    do {
        n = ::read(descriptorOf(handle_), buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) failWith(errno, path_);
    return static_cast<std::size_t>(n);
}

void checkSaveTarget(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0) {
        if (errno != ENOENT) failWith(errno, path);
        return;
    }
    // Replacing a FIFO or device node with a file, or "saving" into /dev/null, is never meant.
    if (!S_ISREG(status.st_mode)) throw EFileError(fileFailureText(FileFailure::AccessDenied));
    if (::access(name.constData(), W_OK) != 0) failWith(errno, path);
}

void checkFolderWritable(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::access(folder.constData(), W_OK | X_OK) != 0) failWith(errno, path);
}

bool nameReadable(const char* bytes)
{
    return QFile::encodeName(QFile::decodeName(bytes)) == QByteArray(bytes);
}

// A file is its device and inode number, whatever names lead to it.
bool sameFile(const QString& first, const QString& second)
{
    struct stat one {};
    struct stat other {};
    return ::stat(QFile::encodeName(first).constData(), &one) == 0 &&
           ::stat(QFile::encodeName(second).constData(), &other) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

namespace {

bool isRegularFile(int descriptor, struct stat& status)
{
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

bool isOneFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

}  // namespace

bool isStandardStream(StandardStream stream, const QString& path)
{
    struct stat open {};
    struct stat named {};
    return isRegularFile(stream == StandardStream::Input ? STDIN_FILENO : STDOUT_FILENO, open) &&
           ::stat(QFile::encodeName(path).constData(), &named) == 0 && isOneFile(open, named);
}

bool standardStreamsShareAFile()
{
    struct stat input {};
    struct stat output {};
    return isRegularFile(STDIN_FILENO, input) && isRegularFile(STDOUT_FILENO, output) && isOneFile(input, output);
}

void writeAndSync(QFileDevice& file, std::string_view bytes)
{
    // Written through the descriptor rather than QIODevice so a failure keeps its errno ("I/O
    // error 28" for a full disk).
    const int fd = file.handle();
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            failWith(errno, file.fileName());
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    // A file system without syncing (EINVAL) has nothing to wait for.
    if (::fsync(fd) != 0 && errno != EINVAL) failWith(errno, file.fileName());
}

}  // namespace file_platform
