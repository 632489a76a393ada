#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// The window program's command line: `orvallo [FILE]`. Qt's own options (-platform, -style, ...)
// are taken out by QApplication before these are read.
struct ProgramArguments {
    enum class Action {
        Start,  // the window, then `file` opened as Open opens it
        Help,   // the usage on standard output, exit 0
        Wrong,  // `problem` and the usage on standard error, exit 2, no window
    };
    Action action = Action::Start;
    std::optional<QString> file;
    QString problem;
};

// `arguments` without the program's name. "--" ends the options, so that a file whose name
// begins with "-" can be named.
ProgramArguments parseProgramArguments(const QStringList& arguments);

// The usage text, one line a sentence, ending in a line feed.
QString programUsage();
