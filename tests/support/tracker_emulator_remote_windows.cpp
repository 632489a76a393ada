// TrackerEmulator on Windows: a tracker of the emulator program (tracker_emulator --control),
// which runs on the Linux side of Wine and serves pseudo-terminals; each of its lines is mapped to
// a COM port. scripts/test-windows starts it and names both in the environment:
//   ORVALLO_EMULATOR_CONTROL  the program's TCP port on 127.0.0.1
//   ORVALLO_EMULATOR_PORTS    the COM port of each line, "COM9,COM8"
// Every member sends one request (tests/support/emulator_control.h) on a connection of its own.
#include "tests/support/tracker_emulator.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <winsock2.h>
#include <ws2tcpip.h>

#include "tests/support/hex_words.h"

namespace {

// The error code is read before unwinding runs any destructor, so the closesocket() in exchange()
// cannot overwrite it.
[[noreturn]] void throwSocketError(const char* what)
{
    throw std::system_error(WSAGetLastError(), std::system_category(), what);
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        throw std::system_error(std::make_error_code(std::errc::no_such_device),
                                std::string(name) + " is not set: scripts/test-windows runs these tests");
    return value;
}

// One request and its answer line, on a connection of its own.
std::string exchange(const std::string& request)
{
    // Winsock is started once, on the first call; a failed start is remembered and makes each
    // later call throw too.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) throwSocketError("WSAStartup");
    const int port = std::stoi(environment("ORVALLO_EMULATOR_CONTROL"));

    const SOCKET connection = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (connection == INVALID_SOCKET) throwSocketError("socket");
    // SOCKET is a plain number that nothing closes by itself. This guard closes it on return and
    // when connect, send or recv fails and throws.
    struct Closer {
        SOCKET s;
        ~Closer() { ::closesocket(s); }
    } closer{connection};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) throwSocketError("connect");

    const std::string line = request + "\n";
    for (std::size_t sent = 0; sent < line.size();) {
        const int n = ::send(connection, line.data() + sent, static_cast<int>(line.size() - sent), 0);
        if (n <= 0) throwSocketError("send");
        sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    char buffer[4096];
    // TCP may split the answer anywhere: "ok 0\n" can come as "ok" and " 0\n", which takes two
    // rounds. A line feed as the last byte ends the loop and is then dropped.
    while (answer.empty() || answer.back() != '\n') {
        const int n = ::recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) throwSocketError("recv");
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    answer.pop_back();
    return answer;
}

std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

TrackerEmulator::TrackerEmulator()
{
    // The bare "open" relies on line_ being negative here, since request() otherwise inserts a
    // line number.
    const std::vector<std::string> opened = wordsOf(request("open"));
    if (opened.empty()) throw std::runtime_error("the emulator program opened no line");
    line_ = std::stoi(opened[0]);
    std::vector<std::string> ports;
    std::istringstream names(environment("ORVALLO_EMULATOR_PORTS"));
    for (std::string name; std::getline(names, name, ',');) ports.push_back(name);
    if (line_ < 0 || static_cast<std::size_t>(line_) >= ports.size()) {
        stop();
        throw std::runtime_error("no COM port for the emulator's line " + std::to_string(line_));
    }
    portName_ = ports[static_cast<std::size_t>(line_)];
}

TrackerEmulator::~TrackerEmulator()
{
    stop();
}

// May be called repeatedly: once line_ is -1 it returns at once. line_ is reset after the request,
// which needs it to name the line. Exceptions stay inside because the destructor calls this.
void TrackerEmulator::stop()
{
    if (line_ < 0) return;
    try {
        request("close");
    } catch (const std::exception&) {
        // The emulator program is gone already: so is the line.
    }
    line_ = -1;
}

std::string TrackerEmulator::request(const std::string& words) const
{
    const std::string verb = words.substr(0, words.find(' '));
    const std::string rest = words.size() > verb.size() ? words.substr(verb.size()) : "";
    const std::string full = line_ < 0 ? verb : verb + " " + std::to_string(line_) + rest;
    const std::string answer = exchange(full);
    // "ok" gives an empty string and "ok 0" gives "0"; an answer of another form throws with the
    // full request in the message.
    if (answer == "ok") return {};
    if (answer.rfind("ok ", 0) == 0) return answer.substr(3);
    throw std::runtime_error("the emulator program refused \"" + full + "\": " + answer);
}

std::string TrackerEmulator::portPath() const
{
    return portName_;
}

void TrackerEmulator::setSlot(int index, Slot slot)
{
    // Area and frequency travel as hex words because they may hold spaces, which would otherwise
    // split them into several words.
    request("set-slot " + std::to_string(index) + " " + hexWord(slot.area) + " " + hexWord(slot.frequency));
}

TrackerEmulator::Slot TrackerEmulator::slot(int index) const
{
    const std::vector<std::string> words = wordsOf(request("slot " + std::to_string(index)));
    // at() throws std::out_of_range when the answer has too few words.
    return {bytesOfHexWord(words.at(0)), bytesOfHexWord(words.at(1))};
}

void TrackerEmulator::setParameters(Parameters parameters)
{
    request("set-parameters " + hexWord(parameters.version) + " " + std::to_string(parameters.intervalByte) + " " +
            std::to_string(parameters.txDelay) + " " + hexWord(parameters.symbols));
}

TrackerEmulator::Parameters TrackerEmulator::parameters() const
{
    const std::vector<std::string> words = wordsOf(request("parameters"));
    return {bytesOfHexWord(words.at(0)), static_cast<unsigned char>(std::stoi(words.at(1))),
            static_cast<unsigned char>(std::stoi(words.at(2))), bytesOfHexWord(words.at(3))};
}

std::vector<std::string> TrackerEmulator::commands() const
{
    std::vector<std::string> commands;
    for (const std::string& word : wordsOf(request("commands"))) commands.push_back(bytesOfHexWord(word));
    return commands;
}

// timeoutMs is passed on to the emulator program; this side blocks in recv() until the answer line
// comes. An accepted answer other than "yes" is false, while a refusal throws.
bool TrackerEmulator::waitForCommands(std::size_t count, int timeoutMs) const
{
    return request("wait " + std::to_string(count) + " " + std::to_string(timeoutMs)) == "yes";
}

void TrackerEmulator::clearCommands()
{
    request("clear");
}

void TrackerEmulator::setAnswering(bool answering)
{
    request(answering ? "answering" : "silent");
}

void TrackerEmulator::setAnsweringSlot(int index, bool answering)
{
    request(std::string(answering ? "answering-slot " : "silent-slot ") + std::to_string(index));
}

void TrackerEmulator::setKeepingWrites(bool keeping)
{
    request(keeping ? "keeping" : "forgetting");
}

// Each piece adds two words, its bytes in hex and its pause, in the order given. Without pieces
// the request names just the requested bytes.
void TrackerEmulator::setAnswer(const std::string& requested, std::vector<AnswerPiece> pieces)
{
    std::string words = "answer " + hexWord(requested);
    for (const AnswerPiece& piece : pieces) words += " " + hexWord(piece.bytes) + " " + std::to_string(piece.pauseAfterMs);
    request(words);
}

void TrackerEmulator::setChunking(std::size_t bytesPerChunk, int pauseMs)
{
    request("chunking " + std::to_string(bytesPerChunk) + " " + std::to_string(pauseMs));
}

void TrackerEmulator::setReadPace(int bytesPerSecond)
{
    request("pace " + std::to_string(bytesPerSecond));
}

// Hex keeps a line feed or NUL among the bytes from breaking the one-line request.
void TrackerEmulator::send(const std::string& bytes)
{
    request("send " + hexWord(bytes));
}

// line_ stays set, so the final "close" still names this line.
void TrackerEmulator::hangUp()
{
    request("unplug");
}
