/*
 * Turns the argument list into one ProgramArguments in a single pass from left to right, then
 * checks how many file names it gathered. Options in the tables are passed over, with their values
 * where these are separate, so such a value is not taken for the file. An unknown option ends the
 * pass at once, while help only sets the action and later arguments can still turn it into Wrong.
 */
#include "ui/program_arguments.h"

#include <algorithm>
#include <iterator>

namespace {

// The options QGuiApplication, QApplication and the X11 platform take out of the arguments,
// each with one or two leading dashes; the first ones take the argument after them as their value.
constexpr const char* kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowtitle", "qwindowicon",
    "geometry", "title", "icon", "session", "style", "stylesheet", "display", "name", "visual",
};
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};
constexpr const char* kQtOptionsJoined[] = {"style=", "stylesheet=", "qmljsdebugger="};

// Compares whole names with case, so "styles" does not match "style".
bool isNamed(const QString& option, const char* const* begin, const char* const* end)
{
    return std::any_of(begin, end, [&](const char* name) { return option == QLatin1String(name); });
}

}  // namespace

ProgramArguments parseProgramArguments(const QStringList& arguments)
{
    ProgramArguments parsed;
    QStringList files;
    bool optionsEnded = false;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        // "-style" and "--style" both become "style". A file name loses its first letter here, but
        // the first branch takes it before this is read.
        const QString bare = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        if (optionsEnded || !argument.startsWith(QLatin1Char('-'))) {
            files << argument;
        } else if (argument == QLatin1String("--")) {
            // From here on each argument is a file name, even a second "--".
            optionsEnded = true;
        } else if (isNamed(bare, std::begin(kQtOptionsWithValue), std::end(kQtOptionsWithValue))) {
            if (bare == QLatin1String("platform")) {
                parsed.platformChosen = true;
                // value() gives an empty string when the option comes last, where indexing would
                // run out of range.
                parsed.platform = arguments.value(index + 1);
            }
            ++index;  // its value, Qt's too
        } else if (isNamed(bare, std::begin(kQtFlags), std::end(kQtFlags)) ||
                   std::any_of(std::begin(kQtOptionsJoined), std::end(kQtOptionsJoined),
                               [&](const char* prefix) { return bare.startsWith(QLatin1String(prefix)); })) {
            // Qt's, with nothing after it to pass over.
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            parsed.action = ProgramArguments::Action::Help;
        } else {
            // A lone "-" too: the window reads no configuration from standard input.
            parsed.action = ProgramArguments::Action::Wrong;
            parsed.problem = QStringLiteral("unknown option '%1'").arg(argument);
            return parsed;
        }
    }
    // Checked after the loop, so "-h a b" is Wrong and not Help.
    if (files.size() > 1) {
        parsed.action = ProgramArguments::Action::Wrong;
        parsed.problem = QStringLiteral("one configuration file at most, not %1").arg(files.size());
        return parsed;
    }
    // With Help a named file is left unset.
    if (parsed.action == ProgramArguments::Action::Start && !files.isEmpty()) parsed.file = files.first();
    return parsed;
}

QString programUsage()
{
    return QStringLiteral(
        "Usage: orvallo [FILE]\n"
        "Reads, edits and writes the configuration of an Orvallo V3 APRS tracker on a serial port.\n"
        "With FILE the window opens that configuration file at start, as Datoteka > Odpri does.\n"
        "\n"
        "  -h, --help   show this help\n");
}
