#pragma once

#include <string>
#include <vector>

#include <QString>

// Reading and writing a configuration file's bytes. Failures throw EFileError with the text the
// user reads; a name that is not a regular file (a folder, a FIFO, a device) is refused with
// "File access denied" before anything is read or written.

// The file's bytes up to where its configuration data ends (the 34th line end or the first
// 0x1A) or, without such an end, the whole file; what follows a chunk's data end may be
// included and is ignored by the reader.
std::string loadConfigFileBytes(const QString& path);

// Writes `bytes` beside the file and puts them in its place only once all of them are written
// and synced, so a failed save keeps the former file. Where the folder is read-only but the file
// writable, the file is overwritten in place. Saving over a read-only file changes nothing.
void saveConfigFileBytes(const QString& path, const std::string& bytes);

// Refuses, with the EFileError a save would meet, a path that a save could not write: a folder,
// a device, a read-only file, a missing or read-only folder. Checked before a long read, so the
// user does not wait for a file that cannot be saved.
void checkConfigFileWritable(const QString& path);

// The indexes, from 1 to argc - 1, of the program's arguments that hold bytes not valid in the
// system's character set: no file can be opened by the text Qt makes of such an argument, nor by
// any part of it. The same indexes as in QCoreApplication::arguments().
std::vector<int> unreadableArguments(int argc, const char* const* argv);

// Whether two names reach one existing file (a relative and an absolute path, a symbolic or a
// hard link); false where either reaches none.
bool isSameFile(const QString& first, const QString& second);

// Whether a name reaches the file this process's standard input reads (`< club.orv`).
bool isStandardInputFile(const QString& path);

// Whether a name reaches the file this process's standard output writes (`>> club.orv`).
bool isStandardOutputFile(const QString& path);

// Whether standard output writes the file standard input reads (`< club.orv >> club.orv`).
bool standardOutputIsStandardInput();
