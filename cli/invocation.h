#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "core/errors.h"

// What orvallo-cli is asked to do, read from its arguments: the commands, their options, the
// usage text.

inline constexpr const char* kProgram = "orvallo-cli";
inline constexpr const char* kStandardStream = "-";  // a file name meaning standard input or output

// The text of --help.
extern const char* const kHelpText;

// The command line itself is wrong.
class EUsage : public EOrvalloError {
public:
    using EOrvalloError::EOrvalloError;
};

enum class Command { Help, Version, Ports, Read, Write, Verify, Monitor };

// What the command line asks for, checked.
struct Invocation {
    Command command = Command::Help;
    std::string port;
    std::optional<QString> output;
    QString file;
    int count = 0;                  // monitor: 0 for no end
    std::optional<QString> backup;  // write: where what the tracker held goes
    bool check = true;              // write: ask before, read back after
};

// `arguments` as QCoreApplication::arguments() gives them, the program first. Throws EUsage for
// a command line that is wrong in any way (a backup over the file being written too), before
// anything is opened.
Invocation parseInvocation(const QStringList& arguments);

// The names of files that `invocation`, parsed from `arguments`, takes from the argument at
// `index` (FILE, --output, --backup, and the port, a device's file), in their bytes: the whole
// argument (-o NAME, --output NAME, FILE) or its end (--output=NAME, -oNAME).
std::vector<std::string> fileNamesGivenBy(const QStringList& arguments, const Invocation& invocation, int index);

// Port and file names go back to the system in the bytes the shell gave them.
std::string bytesOf(const QString& text);
