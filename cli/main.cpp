#include <csignal>
#include <iostream>
#include <memory>

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "cli/command_line.h"

namespace {

// Ctrl-C and SIGTERM reach the event loop through a socket pair: a signal handler may do next
// to nothing, but it may write one byte.
int signalSockets[2] = {-1, -1};

void onSignal(int signalNumber)
{
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const auto written = ::write(signalSockets[1], &byte, 1);
    // A second Ctrl-C ends the program at once, in case the first cannot get through (a send
    // blocked on a stuck adapter).
    std::signal(signalNumber, SIG_DFL);
}

void catchInterruptions()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0) return;  // Ctrl-C then just kills
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    catchInterruptions();

    CommandLine commandLine({std::cin, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1});
    std::unique_ptr<QSocketNotifier> interruptions;
    if (signalSockets[0] >= 0) {
        interruptions = std::make_unique<QSocketNotifier>(signalSockets[0], QSocketNotifier::Read);
        QObject::connect(interruptions.get(), &QSocketNotifier::activated, [&] {
            char byte = 0;
            [[maybe_unused]] const auto received = ::read(signalSockets[0], &byte, 1);
            commandLine.interrupt();
        });
    }
    return commandLine.run(QCoreApplication::arguments());
}
