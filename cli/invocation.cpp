/*
 * Turns the argument list into a checked Invocation, or throws EUsage with a message that quotes
 * the user's own words. parseInvocation lets Qt split the arguments into options and words, finds
 * the command's row in a table, and lets that row decide which options and words are accepted.
 * Only then does it compare files, since those checks need the final file and backup names.
 * fileNamesGivenBy works backwards from a finished Invocation: it runs parseInvocation again on
 * slightly altered arguments to learn which names one argument supplied.
 */
#include "cli/invocation.h"

#include <algorithm>

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>

#include "storage/config_file_io.h"

// Nothing ties this text to kCommands or to the options parseInvocation declares, so a change to
// either has to be made here by hand too.
const char* const kHelpText =
    "Usage: orvallo-cli COMMAND [OPTIONS]\n"
    "Reads, writes, checks and watches an Orvallo V3 APRS tracker on a serial port.\n"
    "\n"
    "Commands:\n"
    "  ports                       list the serial ports: name, a tab, a description\n"
    "  read --port PORT [-o FILE]  read the tracker into a configuration file, the same bytes\n"
    "                              the window's Save As writes (standard output without -o or\n"
    "                              with -o -)\n"
    "  write --port PORT FILE      write a configuration file to the tracker (FILE - reads\n"
    "                              standard input): first checks that a tracker answers, then\n"
    "                              writes, then reads it back and compares as verify does\n"
    "  verify --port PORT FILE     read the tracker back and list each field that differs from\n"
    "                              what a write of FILE would leave\n"
    "  monitor --port PORT [-n N]  print each report the tracker sends, control bytes as \\r,\n"
    "                              \\n, \\xHH, until interrupted or after N reports\n"
    "\n"
    "Options:\n"
    "  -p, --port PORT     the tracker's port: ttyUSB0, /dev/ttyUSB0, COM1 (= /dev/ttyS0)\n"
    "  -o, --output FILE   where read puts the configuration; - for standard output\n"
    "  -n, --count N       monitor ends after N reports\n"
    "  -b, --backup FILE   write saves what the tracker held before (a full read) in FILE,\n"
    "                      replacing another file whole; - for standard output (the fields\n"
    "                      that differ after the write then go to standard error). FILE may\n"
    "                      not be the file being written, by any name or link\n"
    "      --no-check      write only sends the nine commands: no question before, no read back\n"
    "  -h, --help          show this help\n"
    "  -v, --version       show the version\n"
    "\n"
    "Exit status: 0 done (verify, and write: every field matches), 1 the tracker, the line or a\n"
    "file failed (verify, and write: a field differs), 2 wrong usage.\n";

// Also used for words quoted in error messages, so a name is printed in the same encoding that
// opens it.
std::string bytesOf(const QString& text)
{
    return QFile::encodeName(text).toStdString();
}

namespace {

// One command's grammar. needsPort makes --port required when true and refused when false, with no
// optional case; takesFile likewise means exactly one FILE or none. The other flags only permit
// their options.
struct CommandRules {
    const char* name;
    Command command;
    bool needsPort;
    bool takesFile;
    bool takesOutput;
    bool takesCount;
    bool takesWriteChecks;  // --backup, --no-check
};

// Help and Version have no row because they are reached by options alone: the word "help" is an
// unknown command.
constexpr CommandRules kCommands[] = {
    {"ports", Command::Ports, false, false, false, false, false},
    {"read", Command::Read, true, false, true, false, false},
    {"write", Command::Write, true, true, false, false, true},
    {"verify", Command::Verify, true, true, false, false, false},
    {"monitor", Command::Monitor, true, false, false, true, false},
};

}  // namespace

// The order of the checks decides which message a line with several mistakes gets: Qt's parsing
// errors first, then the command, its options, its port, the count, the words, and last the
// clashes between files.
Invocation parseInvocation(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Descriptions stay empty because the usage text is kHelpText. A value name such as "PORT"
    // matters, though: it is what makes an option take a value.
    const QCommandLineOption help({"h", "help"}, {});
    const QCommandLineOption version({"v", "version"}, {});
    const QCommandLineOption port({"p", "port"}, {}, "PORT");
    const QCommandLineOption output({"o", "output"}, {}, "FILE");
    const QCommandLineOption count({"n", "count"}, {}, "N");
    const QCommandLineOption backup({"b", "backup"}, {}, "FILE");
    const QCommandLineOption noCheck(QStringList{"no-check"}, {});
    parser.addOptions({help, version, port, output, count, backup, noCheck});
    // parse() reports an error through its result, where process() would print it and end the
    // program itself.
    if (!parser.parse(arguments)) throw EUsage(parser.errorText().toStdString());

    Invocation invocation;
    // Help is the default command, so the untouched Invocation is the answer. It wins over
    // --version and over a missing or unknown command, but an option Qt does not know has already
    // thrown.
    if (parser.isSet(help)) return invocation;
    if (parser.isSet(version)) {
        invocation.command = Command::Version;
        return invocation;
    }

    // Options may stand anywhere, so "-p COM1 write a.orv" leaves the words "write" and "a.orv". A
    // lone "-" counts as a word too, which lets it serve as FILE.
    QStringList words = parser.positionalArguments();
    if (words.isEmpty()) throw EUsage("No command given: ports, read, write, verify or monitor");
    const QString name = words.takeFirst();
    const CommandRules* rules = nullptr;
    for (const CommandRules& candidate : kCommands)
        if (name == QLatin1String(candidate.name)) rules = &candidate;
    if (!rules) throw EUsage("Unknown command '" + bytesOf(name) + "'.");
    invocation.command = rules->command;
    const std::string commandName = rules->name;

    // Each option lists its long name last, so that is the one messages show. Counting by all its
    // names catches mixed forms: "-p COM1 --port COM2" counts two for port and is refused, where
    // value() would quietly take the last.
    const auto refuse = [&](const QCommandLineOption& option, bool allowed) {
        const std::string optionName = "--" + option.names().last().toStdString();
        if (parser.isSet(option) && !allowed) throw EUsage("Option " + optionName + " does not go with " + commandName);
        // Counted by the names the parser saw: Qt 6.8 warns when asked for the values of an
        // option that takes none, such as --no-check.
        const QStringList given = parser.optionNames();
        const auto times = std::count_if(given.begin(), given.end(), [&](const QString& seen) { return option.names().contains(seen); });
        if (times > 1) throw EUsage("Option " + optionName + " given more than once");
    };
    refuse(port, rules->needsPort);
    refuse(output, rules->takesOutput);
    refuse(count, rules->takesCount);
    refuse(backup, rules->takesWriteChecks);
    refuse(noCheck, rules->takesWriteChecks);
    if (parser.isSet(backup) && parser.isSet(noCheck))
        throw EUsage("Option --backup does not go with --no-check: a backup needs the read before the write");

    if (rules->needsPort) {
        if (!parser.isSet(port)) throw EUsage(commandName + " needs the tracker's port: --port PORT");
        // Reached by "--port=" or an empty shell variable, which set the option but give it no
        // text.
        invocation.port = bytesOf(parser.value(port));
        if (invocation.port.empty()) throw EUsage("The port name is empty");
    }
    // Left empty when the option is absent, so "not given" stays distinct from "-", which asks for
    // standard output.
    if (parser.isSet(output)) invocation.output = parser.value(output);
    if (parser.isSet(backup)) invocation.backup = parser.value(backup);
    invocation.check = !parser.isSet(noCheck);
    if (parser.isSet(count)) {
        bool ok = false;
        invocation.count = parser.value(count).toInt(&ok);
        // toInt fails on text and on numbers too large for an int. Zero is refused because a count
        // of 0 in Invocation means no end.
        if (!ok || invocation.count < 1)
            throw EUsage("--count needs a whole number of reports from 1 up, not '" + bytesOf(parser.value(count)) + "'.");
    }
    if (rules->takesFile) {
        if (words.isEmpty()) throw EUsage(commandName + " needs a configuration file, or - for standard input.");
        invocation.file = words.takeFirst();
    }
    // Catches a second FILE as well as any FILE given to a command that takes none, as in "read
    // a.orv".
    if (!words.isEmpty()) throw EUsage("Unexpected argument '" + bytesOf(words.first()) + "'.");
    // The backup is saved before the write: over the file being written it would leave the new
    // configuration nowhere once the write failed.
    const bool fromInput = invocation.file == QLatin1String(kStandardStream);
    // A backup to "-" is left to the standard output check below. isStandardInputFile covers
    // "write --backup a.orv - < a.orv", where the file being written has no name on the command
    // line.
    if (invocation.backup && *invocation.backup != QLatin1String(kStandardStream) &&
        (fromInput ? isStandardInputFile(*invocation.backup) : isSameFile(*invocation.backup, invocation.file)))
        throw EUsage("--backup " + bytesOf(*invocation.backup) + " is the file being written, " +
                     (fromInput ? std::string("standard input") : bytesOf(invocation.file)) +
                     ": the backup would replace it before the write. Name another file, or --backup - for "
                     "standard output");
    // Standard output appended to the file being written or checked (`>> club.orv`) would put
    // what the command prints after the configuration's own lines. A write without its checks
    // prints nothing there, so it is left alone.
    const bool verifying = invocation.command == Command::Verify;
    // A backup to standard output needs no term of its own: --backup with --no-check was refused
    // above, so a write with a backup always has check set.
    const bool printsThere = verifying || (invocation.command == Command::Write && invocation.check);
    if (printsThere && (fromInput ? standardOutputIsStandardInput() : isStandardOutputFile(invocation.file))) {
        const bool backupThere = invocation.backup == QLatin1String(kStandardStream);
        throw EUsage("Standard output is the file being " + std::string(verifying ? "checked" : "written") + ", " +
                     (fromInput ? std::string("standard input") : bytesOf(invocation.file)) + ": " +
                     (verifying     ? "the fields that differ, or that all match,"
                      : backupThere ? "the backup"
                                    : "the fields that differ after the write") +
                     " would be added to it. Send standard output to another file");
    }
    return invocation;
}

// For "write -p COM1 a.orv" and the index of a.orv, the second parse sees a longer file name and
// the same port, so the result is just "a.orv". `invocation` must come from these same arguments,
// or unrelated differences would be taken for names.
std::vector<std::string> fileNamesGivenBy(const QStringList& arguments, const Invocation& invocation, int index)
{
    // The parser does not say which argument a value came from, and the forms it takes are its
    // own to decide. Parsed again with that one argument a character longer, exactly the values
    // it gave change, since each is the argument or its end; no other argument moves.
    if (index < 1 || index >= arguments.size()) return {};
    QStringList changed = arguments;
    changed[index] += QLatin1Char('\x01');
    Invocation other;
    try {
        // A lengthened command word or long option name is unknown to the parser, so it throws as
        // well and gives no names.
        other = parseInvocation(changed);
    } catch (const EUsage&) {
        return {};  // it gave a value a longer one would not do for, such as the count
    }
    // The names are taken from `invocation`, never from `other`, whose values carry the added
    // character.
    std::vector<std::string> names;
    if (other.port != invocation.port) names.push_back(invocation.port);
    if (other.file != invocation.file) names.push_back(bytesOf(invocation.file));
    if (other.output != invocation.output && invocation.output) names.push_back(bytesOf(*invocation.output));
    if (other.backup != invocation.backup && invocation.backup) names.push_back(bytesOf(*invocation.backup));
    return names;
}

