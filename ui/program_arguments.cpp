#include "ui/program_arguments.h"

ProgramArguments parseProgramArguments(const QStringList& arguments)
{
    ProgramArguments parsed;
    QStringList files;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (optionsEnded || !argument.startsWith(QLatin1Char('-'))) {
            files << argument;
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("-h") || argument == QLatin1String("--help")) {
            parsed.action = ProgramArguments::Action::Help;
        } else {
            // A lone "-" too: the window reads no configuration from standard input.
            parsed.action = ProgramArguments::Action::Wrong;
            parsed.problem = QStringLiteral("unknown option '%1'").arg(argument);
            return parsed;
        }
    }
    if (files.size() > 1) {
        parsed.action = ProgramArguments::Action::Wrong;
        parsed.problem = QStringLiteral("one configuration file at most, not %1").arg(files.size());
        return parsed;
    }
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
