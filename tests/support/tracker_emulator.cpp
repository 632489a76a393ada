#include "tests/support/tracker_emulator.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include "tests/support/protocol_tables.h"

namespace {

constexpr std::size_t kIncomplete = 0;
constexpr std::size_t kNoise = std::string_view::npos;
constexpr std::size_t kKeptFrequencySize = 6;  // the tracker keeps six characters

enum class Head { Whole, Partial, Other };

// Whether `input` starts with `head`, or might once more bytes arrive.
Head matchHead(std::string_view input, std::string_view head)
{
    const std::size_t n = std::min(input.size(), head.size());
    if (input.substr(0, n) != head.substr(0, n)) return Head::Other;
    return n == head.size() ? Head::Whole : Head::Partial;
}

bool isSlotDigit(char c)
{
    return c >= '0' && c <= '7';
}

// Length of the command at the front of `input`, which starts with "$": kIncomplete while more
// bytes are needed to tell, kNoise when this "$" begins no command.
std::size_t commandLength(std::string_view input)
{
    const auto fixed = [&](std::size_t length, auto wellFormed) {
        if (input.size() < length) return kIncomplete;
        return wellFormed() ? length : kNoise;
    };
    if (matchHead(input, "$QVCR") == Head::Whole)
        return fixed(7, [&] { return isSlotDigit(input[5]) && input[6] == '\n'; });
    if (matchHead(input, "$QVPAR") == Head::Whole)
        return fixed(7, [&] { return input[6] == '\n'; });
    // The ten value bytes are raw and may be "$" or a line feed, so only the length tells the end.
    if (matchHead(input, "$QVPAW") == Head::Whole)
        return fixed(17, [&] { return input[16] == '\n'; });
    if (matchHead(input, "$QVCW") == Head::Whole) {
        if (input.size() < 6) return kIncomplete;
        if (!isSlotDigit(input[5])) return kNoise;
        const std::size_t lineFeed = input.find('\n', 6);
        if (lineFeed == std::string_view::npos) return kIncomplete;
        const std::size_t hash = input.find('#', 6);
        return input[lineFeed - 1] == '\r' && hash < lineFeed - 1 ? lineFeed + 1 : kNoise;
    }
    for (const std::string_view head : {"$QVCR", "$QVPAR", "$QVPAW", "$QVCW"})
        if (matchHead(input, head) == Head::Partial) return kIncomplete;
    return kNoise;
}

// Takes the first whole command off the front of `input`, dropping the noise before it.
std::optional<std::string> takeCommand(std::string& input)
{
    while (true) {
        const std::size_t dollar = input.find('$');
        input.erase(0, dollar);  // all of it when there is no "$"
        if (input.empty()) return std::nullopt;
        const std::size_t length = commandLength(input);
        if (length == kIncomplete) return std::nullopt;
        if (length != kNoise) {
            std::string command = input.substr(0, length);
            input.erase(0, length);
            return command;
        }
        input.erase(0, 1);  // look for the next "$"
    }
}

// What a tracker holds after it was written with the program's default configuration: the
// address fields and frequencies of kDefaultWriteCommands, byte for byte.
std::array<TrackerEmulator::Slot, 8> defaultSlots()
{
    return {{
        {"APRS  0MYCALL9RELAY 0WIDE  0", "144800"},
        {"APRS  0MYCALL9", "144800"},
        {"APRS  0MYCALL9RELAY 0", "144800"},
        {"APRS  pMYCALL9WIDE  0", "144800"},
        {"APRS  0MYCALL9RELAY 0WIDE  0", "144800"},
        {"APRS  0MYCALL9RELAY 0WIDE  0", "144800"},
        {"APRS  0MYCALL9RELAY 0WIDE  0", "144800"},
        {"APRS  pMYCALL9RELAY 0WIDE  0", "144800"},
    }};
}

[[noreturn]] void throwSystemError(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

TrackerEmulator::TrackerEmulator() : slots_(defaultSlots())
{
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) throwSystemError("openpty");
    try {
        // A new pseudo-terminal is cooked and echoes: the tracker's answers would come back to it
        // as commands and its carriage returns would arrive as line feeds. On Linux the master
        // has no settings of its own (tcsetattr on it changes the slave's), so raw mode on the
        // slave makes the whole line raw before any byte travels.
        termios settings{};
        if (::tcgetattr(slave_, &settings) != 0) throwSystemError("tcgetattr");
        ::cfmakeraw(&settings);
        if (::tcsetattr(slave_, TCSANOW, &settings) != 0) throwSystemError("tcsetattr");
        // The serving thread must not block in write() when the program reads nothing, or it
        // could not be stopped.
        if (::fcntl(master_, F_SETFL, O_NONBLOCK) != 0) throwSystemError("fcntl");
        char name[64];
        if (const int error = ::ttyname_r(slave_, name, sizeof name); error != 0) {
            errno = error;
            throwSystemError("ttyname_r");
        }
        portPath_ = name;
        wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wakeFd_ < 0) throwSystemError("eventfd");
    } catch (...) {
        ::close(master_);
        ::close(slave_);
        throw;
    }
    // slave_ stays open for the emulator's whole life although it is never read. Were the
    // program's descriptor the last one on the slave, closing the port would hang up the line:
    // the master would poll POLLHUP and read EIO until the program reopened it. Holding the
    // slave keeps the line up across the program's close and open, as a cable would.
    thread_ = std::thread(&TrackerEmulator::serve, this);
}

TrackerEmulator::~TrackerEmulator()
{
    stop();
    ::close(wakeFd_);
}

std::string TrackerEmulator::portPath() const
{
    return portPath_;
}

void TrackerEmulator::setSlot(int index, Slot slot)
{
    std::lock_guard lock(mutex_);
    slots_.at(static_cast<std::size_t>(index)) = std::move(slot);
}

TrackerEmulator::Slot TrackerEmulator::slot(int index) const
{
    std::lock_guard lock(mutex_);
    return slots_.at(static_cast<std::size_t>(index));
}

void TrackerEmulator::setParameters(Parameters parameters)
{
    std::lock_guard lock(mutex_);
    parameters_ = std::move(parameters);
}

TrackerEmulator::Parameters TrackerEmulator::parameters() const
{
    std::lock_guard lock(mutex_);
    return parameters_;
}

std::vector<std::string> TrackerEmulator::commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

bool TrackerEmulator::waitForCommands(std::size_t count, int timeoutMs) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return commands_.size() >= count; });
}

void TrackerEmulator::clearCommands()
{
    std::lock_guard lock(mutex_);
    commands_.clear();
}

void TrackerEmulator::setAnswering(bool answering)
{
    std::lock_guard lock(mutex_);
    answering_ = answering;
}

void TrackerEmulator::setAnsweringSlot(int index, bool answering)
{
    std::lock_guard lock(mutex_);
    slotAnswering_.at(static_cast<std::size_t>(index)) = answering;
}

void TrackerEmulator::setKeepingWrites(bool keeping)
{
    std::lock_guard lock(mutex_);
    keepingWrites_ = keeping;
}

void TrackerEmulator::setAnswer(const std::string& request, std::vector<AnswerPiece> pieces)
{
    const std::lock_guard lock(mutex_);
    if (pieces.empty())
        answers_.erase(request);
    else
        answers_[request] = std::move(pieces);
}

void TrackerEmulator::setChunking(std::size_t bytesPerChunk, int pauseMs)
{
    std::lock_guard lock(mutex_);
    bytesPerChunk_ = bytesPerChunk;
    pauseMs_ = pauseMs;
}

void TrackerEmulator::setReadPace(int bytesPerSecond)
{
    std::lock_guard lock(mutex_);
    bytesPerSecond_ = bytesPerSecond;
}

void TrackerEmulator::send(const std::string& bytes)
{
    std::unique_lock lock(mutex_);
    if (stopped_ || bytes.empty()) return;
    const std::uint64_t number = ++queuedPieces_;
    outbox_.push_back({bytes, 0, number});
    wake();
    changed_.wait(lock, [&] { return sentPieces_ >= number || stopped_; });
}

void TrackerEmulator::hangUp()
{
    stop();
}

void TrackerEmulator::wake() const
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);  // fails only when already pending
}

void TrackerEmulator::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
}

void TrackerEmulator::serve()
{
    while (true) {
        const auto now = Clock::now();
        bool haveOutput = false;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            haveOutput = !outbox_.empty();
        }
        const bool mayRead = now >= nextRead_;
        const bool mayWrite = haveOutput && now >= nextWrite_;
        auto wakeAt = Clock::time_point::max();
        if (!mayRead) wakeAt = nextRead_;
        if (haveOutput && !mayWrite) wakeAt = std::min(wakeAt, nextWrite_);
        const int timeoutMs = wakeAt == Clock::time_point::max()
            ? -1
            : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now).count());

        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {master_, static_cast<short>((mayRead ? POLLIN : 0) | (mayWrite ? POLLOUT : 0)), 0}};
        if (::poll(fds, 2, timeoutMs) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents & POLLIN) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto drained = ::read(wakeFd_, &count, sizeof count);
        }
        const auto after = Clock::now();
        if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && !receive(after)) break;
        if (fds[1].revents & POLLOUT) transmit(after);
    }
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

bool TrackerEmulator::receive(Clock::time_point now)
{
    int pace = 0;
    {
        std::lock_guard lock(mutex_);
        pace = bytesPerSecond_;
    }
    char buffer[4096];
    // At a set pace, take about 10 ms of line time per read and then wait for the line to catch up.
    const std::size_t limit = pace > 0 ? static_cast<std::size_t>(std::max(1, pace / 100)) : sizeof buffer;
    const ssize_t n = ::read(master_, buffer, limit);
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    if (n == 0) return false;
    if (pace > 0) nextRead_ = now + std::chrono::microseconds(n * 1'000'000 / pace);
    input_.append(buffer, static_cast<std::size_t>(n));

    bool received = false;
    {
        std::lock_guard lock(mutex_);
        while (std::optional<std::string> command = takeCommand(input_)) {
            commands_.push_back(*command);
            apply(*command);
            received = true;
        }
    }
    if (received) changed_.notify_all();
    return true;
}

void TrackerEmulator::transmit(Clock::time_point now)
{
    bool pieceSent = false;
    {
        std::lock_guard lock(mutex_);
        Piece& piece = outbox_.front();
        const ssize_t n = ::write(master_, piece.bytes.data(), piece.bytes.size());
        if (n <= 0) return;  // EAGAIN: the program's side is full; poll says when to go on
        piece.bytes.erase(0, static_cast<std::size_t>(n));
        if (piece.bytes.empty()) {
            nextWrite_ = now + std::chrono::milliseconds(piece.pauseAfterMs);
            sentPieces_ = piece.number;
            outbox_.pop_front();
            pieceSent = true;
        }
    }
    if (pieceSent) changed_.notify_all();
}

void TrackerEmulator::apply(const std::string& command)
{
    const auto slotIndex = [&] { return static_cast<std::size_t>(command[5] - '0'); };
    const auto answer = answers_.find(command);
    if (answer != answers_.end()) {
        if (answering_)
            for (const AnswerPiece& piece : answer->second) outbox_.push_back({piece.bytes, piece.pauseAfterMs, ++queuedPieces_});
        return;
    }
    if (command.starts_with("$QVCR")) {
        const Slot& slot = slots_[slotIndex()];
        if (answering_ && slotAnswering_[slotIndex()])
            queueAnswer(command.substr(0, 6) + slot.area + '#' + slot.frequency + "\r\n");
    } else if (command.starts_with("$QVPAR")) {
        const Parameters& p = parameters_;
        if (answering_)
            queueAnswer("$QVPAR" + p.version + static_cast<char>(p.intervalByte) + static_cast<char>(p.txDelay) + p.symbols + "\r\n");
    } else if (!keepingWrites_) {
        return;  // a tracker whose memory does not take what it is sent
    } else if (command.starts_with("$QVCW")) {
        // The first "#" ends the area, as the program reads it back; the tracker keeps six
        // frequency characters, blank-padded.
        const std::size_t hash = command.find('#', 6);
        const std::size_t textEnd = command.size() - 2;  // before CR LF
        std::string frequency = command.substr(hash + 1, std::min(kKeptFrequencySize, textEnd - hash - 1));
        frequency.resize(kKeptFrequencySize, ' ');
        slots_[slotIndex()] = {command.substr(6, hash - 6), frequency};
    } else if (command.starts_with("$QVPAW")) {
        parameters_.intervalByte = static_cast<unsigned char>(command[6]);
        parameters_.txDelay = static_cast<unsigned char>(command[7]);
        parameters_.symbols = command.substr(8, 8);
    }
}

void TrackerEmulator::queueAnswer(const std::string& answer)
{
    const std::size_t size = bytesPerChunk_ == 0 ? answer.size() : bytesPerChunk_;
    for (std::size_t start = 0; start < answer.size(); start += size) {
        const bool last = start + size >= answer.size();
        outbox_.push_back({answer.substr(start, size), last ? 0 : pauseMs_, ++queuedPieces_});
    }
}
