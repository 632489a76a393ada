#pragma once

#include <optional>

#include <QString>
#include <QStringList>

// The window program's command line: `orvallo [FILE]`, read before Qt starts, so that the usage
// and a wrong command line need no window system. Qt's own options (-platform NAME, -style NAME,
// ...) are passed over here and left to QApplication.
struct ProgramArguments {
    enum class Action {
        Start,  // the window, then `file` opened as Open opens it
        Help,   // the usage on standard output, exit 0
        Wrong,  // `problem` and the usage on standard error, exit 2, no window
    };
    Action action = Action::Start;
    std::optional<QString> file;
    QString problem;
    bool platformChosen = false;  // Qt's -platform option: the window system is named
    QString platform;             // its value
};

// `arguments` without the program's name. "--" ends the options, so that a file whose name
// begins with "-" can be named.
ProgramArguments parseProgramArguments(const QStringList& arguments);

// The usage text, one line a sentence, ending in a line feed.
QString programUsage();
