#include "cli/console.h"

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace {

// Ctrl-C and SIGTERM reach the event loop through a socket pair: a signal handler may do next
// to nothing, but it may write one byte.
int signalSockets[2] = {-1, -1};

void onSignal(int signalNumber)
{
    const char byte = static_cast<char>(signalNumber);
    [[maybe_unused]] const auto written = ::write(signalSockets[1], &byte, 1);
    std::signal(signalNumber, SIG_DFL);
}

}  // namespace

bool errorStreamIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

void catchInterruptions(std::function<void()> onInterrupt)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0) return;  // Ctrl-C then just kills
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    // Owned by the application, so it goes before the event loop's end.
    auto* notifier = new QSocketNotifier(signalSockets[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [onInterrupt = std::move(onInterrupt)] {
        char byte = 0;
        [[maybe_unused]] const auto received = ::read(signalSockets[0], &byte, 1);
        onInterrupt();
    });
}
