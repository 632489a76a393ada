#include "storage/file_platform.h"

#include <algorithm>
#include <array>
#include <optional>

#include <windows.h>

#include <QDir>
#include <QFileInfo>

#include "core/errors.h"
#include "core/file_errors.h"

namespace file_platform {

namespace {

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

int codeOf(DWORD error)
{
    return static_cast<int>(error);
}

std::wstring nativeName(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

}  // namespace

void failWith(int systemError, const QString& path)
{
    // Windows tells a missing folder (3) from a missing file (2) itself.
    (void)path;
    throw EFileError(fileErrorMessage(systemError, true));
}

int lastError()
{
    const DWORD error = ::GetLastError();
    return error != ERROR_SUCCESS ? codeOf(error) : ERROR_GEN_FAILURE;
}

void clearLastError()
{
    ::SetLastError(ERROR_SUCCESS);
}

// Shared for reading only: a file another program is writing is refused with its code (32, a
// sharing violation) instead of being read half-written. A folder cannot be opened this way at
// all (ERROR_ACCESS_DENIED); a device (NUL, CON, COM1) opens, so its type is asked of the open
// handle before anything is read.
ReadOnlyFile::ReadOnlyFile(const QString& path)
    : path_(path),
      handle_(reinterpret_cast<std::intptr_t>(::CreateFileW(nativeName(path).c_str(), GENERIC_READ,
                                                            FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                            FILE_ATTRIBUTE_NORMAL, nullptr)))
{
    if (handleOf(handle_) == INVALID_HANDLE_VALUE) failWith(codeOf(::GetLastError()), path_);
    if (::GetFileType(handleOf(handle_)) != FILE_TYPE_DISK) {
        ::CloseHandle(handleOf(handle_));
        throw EFileError(fileFailureText(FileFailure::AccessDenied));
    }
}

ReadOnlyFile::~ReadOnlyFile()
{
    ::CloseHandle(handleOf(handle_));
}

std::size_t ReadOnlyFile::read(char* buffer, std::size_t size)
{
    DWORD n = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!::ReadFile(handleOf(handle_), buffer, wanted, &n, nullptr)) failWith(codeOf(::GetLastError()), path_);
    return n;
}

void checkSaveTarget(const QString& path)
{
    const DWORD attributes = ::GetFileAttributesW(nativeName(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) failWith(codeOf(error), path);
        return;
    }
    // A folder, or a file marked read-only, is never replaced by a save.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) throw EFileError(fileFailureText(FileFailure::AccessDenied));
}

// A folder's read-only mark means nothing for creating files in it on Windows; only its
// existence is checked here, and the save itself reports a folder that refuses.
void checkFolderWritable(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const DWORD attributes = ::GetFileAttributesW(nativeName(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        failWith(ERROR_PATH_NOT_FOUND, path);
}

// Qt takes the arguments from the wide command line, in which every name is whole.
bool nameReadable(const char* /*bytes*/)
{
    return true;
}

// A file is its volume and file index, whatever names (or hard links) lead to it; the handles
// ask no access, so a file another program holds open is still compared.
namespace {

using FileIdentity = std::array<DWORD, 3>;

std::optional<FileIdentity> identityOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || ::GetFileType(handle) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

std::optional<FileIdentity> identityOf(const QString& path)
{
    const HANDLE handle = ::CreateFileW(nativeName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const std::optional<FileIdentity> identity = identityOf(handle);
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    return identity;
}

}  // namespace

bool sameFile(const QString& first, const QString& second)
{
    const auto one = identityOf(first);
    return one && one == identityOf(second);
}

bool isStandardStream(StandardStream stream, const QString& path)
{
    const auto open = identityOf(::GetStdHandle(stream == StandardStream::Input ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE));
    return open && open == identityOf(path);
}

bool standardStreamsShareAFile()
{
    const auto input = identityOf(::GetStdHandle(STD_INPUT_HANDLE));
    return input && input == identityOf(::GetStdHandle(STD_OUTPUT_HANDLE));
}

// Qt's file engine on Windows holds a Win32 handle, not a descriptor, so the bytes go through
// QFileDevice; a failed write leaves its code in GetLastError ("I/O error 112" for a full
// disk). QSaveFile::commit flushes the file to the medium (FlushFileBuffers) before it replaces
// the former one (MoveFileEx with MOVEFILE_REPLACE_EXISTING).
void writeAndSync(QFileDevice& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        clearLastError();
        const qint64 n = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        if (n <= 0) failWith(lastError(), file.fileName());
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    clearLastError();
    if (!file.flush()) failWith(lastError(), file.fileName());
}

}  // namespace file_platform
