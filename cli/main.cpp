/*
 * Sets up the locale, application and interrupt handling, then returns the command's exit status.
 */
#include <iostream>

#include <QCoreApplication>

#include "cli/command_line.h"
#include "cli/console.h"
#include "startup/utf8_locale.h"
#include "storage/config_file_io.h"

int main(int argc, char* argv[])
{
    chooseUtf8CharacterLocale();
    QCoreApplication application(argc, argv);
    CommandLine commandLine({std::cin, std::cout, std::cerr, errorStreamIsTerminal()});
    // Captured by reference: commandLine outlives the event loop that run uses.
    catchInterruptions([&commandLine] { commandLine.interrupt(); });
    return commandLine.run(QCoreApplication::arguments(), unreadableArguments(argc, argv));
}
