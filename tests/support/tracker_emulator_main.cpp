// A fake tracker as a program: prints the pseudo-terminal's path of its first tracker, then
// answers like a tracker until standard input closes (or Ctrl+D).
//   build/tests/support/tracker_emulator [--links FOLDER] [--control PORT]
// Lines on standard input are requests (tests/support/emulator_control.h: "silent 0",
// "commands 0", "unplug 0", ...), each answered with one line on standard output.
//   --links FOLDER  keeps FOLDER/lineN pointing at line N's pseudo-terminal.
//   --control PORT  also takes requests from other processes, one per TCP connection on
//                   127.0.0.1:PORT (0: a free port), and prints "control PORT" as the second
//                   line. The Windows test suites under Wine drive their trackers this way.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/emulator_control.h"

namespace {

int listenOn(int port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return -1;
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 8) != 0) {
        ::close(listener);
        return -1;
    }
    return listener;
}

int portOf(int listener)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// One request from a connection: a line, answered with a line; a connection that says nothing
// within 10 s is dropped.
void serveConnection(int connection, EmulatorControl& control)
{
    std::string request;
    char byte = 0;
    while (request.size() < 65536) {
        pollfd event{connection, POLLIN, 0};
        if (::poll(&event, 1, 10000) != 1 || ::read(connection, &byte, 1) != 1) return;
        if (byte == '\n') break;
        request += byte;
    }
    const std::string answer = control.answer(request) + "\n";
    std::string_view rest = answer;
    while (!rest.empty()) {
        const ssize_t n = ::send(connection, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string links;
    int controlPort = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--links" && i + 1 < argc) {
            links = argv[++i];
        } else if (option == "--control" && i + 1 < argc) {
            controlPort = std::stoi(argv[++i]);
        } else {
            std::cerr << "usage: tracker_emulator [--links FOLDER] [--control PORT]\n";
            return 2;
        }
    }

    EmulatorControl control(links);
    if (const std::string opened = control.answer("open"); !opened.starts_with("ok")) {
        std::cerr << "tracker_emulator: " << opened << "\n";
        return 1;
    }
    std::cout << control.line(0)->portPath() << std::endl;
    int listener = -1;
    if (controlPort >= 0) {
        listener = listenOn(controlPort);
        if (listener < 0) {
            std::cerr << "tracker_emulator: cannot listen on 127.0.0.1:" << controlPort << ": " << std::strerror(errno) << "\n";
            return 1;
        }
        std::cout << "control " << portOf(listener) << std::endl;
    }

    std::string input;
    while (true) {
        pollfd events[2] = {{STDIN_FILENO, POLLIN, 0}, {listener, POLLIN, 0}};
        if (::poll(events, listener >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            return 1;
        }
        if (events[0].revents & (POLLIN | POLLHUP)) {
            char buffer[4096];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) break;
            input.append(buffer, static_cast<std::size_t>(n));
            for (std::size_t end = input.find('\n'); end != std::string::npos; end = input.find('\n')) {
                const std::string request = input.substr(0, end);
                input.erase(0, end + 1);
                if (!request.empty()) std::cout << control.answer(request) << std::endl;
            }
        }
        if (listener >= 0 && (events[1].revents & POLLIN)) {
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                serveConnection(connection, control);
                ::close(connection);
            }
        }
    }
    if (listener >= 0) ::close(listener);
    return 0;
}
