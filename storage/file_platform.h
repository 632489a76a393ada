#pragma once

// The few file calls Qt does not offer in the form a configuration file needs: opening for
// reading only what is a regular file, reading with the system's error number, writing and
// syncing a save through its descriptor, and turning the system's error numbers into the user's
// text. One implementation per system: file_platform_posix.cpp and file_platform_windows.cpp.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <QFileDevice>
#include <QString>

namespace file_platform {

// A file opened for reading, closed when this goes. Construction throws EFileError with the
// user's text when the file cannot be opened or is not a regular file (a folder, a FIFO, a
// device), before anything is read.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path);
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    ~ReadOnlyFile();

    // Up to `size` bytes into `buffer`; 0 at the end of the file. Throws EFileError.
    std::size_t read(char* buffer, std::size_t size);

private:
    QString path_;
    std::intptr_t handle_;
};

// Refuses, with EFileError, a save target that exists but is no regular file (a FIFO, a
// device, /dev/null) or that is a regular file this user may not write.
void checkSaveTarget(const QString& path);

// Refuses, with EFileError, a path that a new file could not be created at: a missing folder
// ("Invalid filename") or one this user may not write ("File access denied").
void checkFolderWritable(const QString& path);

// Whether two names reach one existing file, however each is written: a relative and an
// absolute path, a symbolic link, a hard link. False where either name reaches no file.
bool sameFile(const QString& first, const QString& second);

enum class StandardStream { Input, Output };

// Whether a name reaches the regular file that this process's standard input reads
// (`< club.orv`) or its standard output writes (`>> club.orv`).
bool isStandardStream(StandardStream stream, const QString& path);

// Whether standard input and standard output are one regular file (`< club.orv >> club.orv`).
bool standardStreamsShareAFile();

// Whether a name given as bytes (a program argument) comes back as the same bytes from the text
// Qt makes of it; a Latin-1 0xE8 in a name on a UTF-8 system does not, and the file could not be
// opened by that text.
bool nameReadable(const char* bytes);

// Writes every byte to the open file and syncs it to the medium, so a full medium shows before
// the file takes the former one's place. Throws EFileError; the caller abandons the save.
void writeAndSync(QFileDevice& file, std::string_view bytes);

// The system's error number of the last failed call; where Qt failed without one, the
// system's general I/O error, so a failure never reads as success.
int lastError();
void clearLastError();

// Throws EFileError with the user's text for a system error number met on `path`.
[[noreturn]] void failWith(int systemError, const QString& path);

}  // namespace file_platform
