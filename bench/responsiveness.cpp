// Whether the window stays responsive while the line keeps it busy. The real window (TForm1) runs
// against the tracker emulator's pseudo-terminal on Qt's offscreen platform:
//
// flood  the emulator sends 1 MiB of random bytes as fast as the pseudo-terminal takes them,
//        from another thread. Measured: the longest gap between two ticks of a 10 ms timer on the
//        window thread, less those 10 ms ("late"), and the time until the window has taken every
//        byte.
// write  a whole write ("Pisi" and the window's own one-second timer, nine commands) over a line
//        that carries 480 bytes a second, as 4800 baud does. Measured for each step: how long
//        the window thread is held in the timer's handler (the send waits there until the line
//        has carried the command), next to the time its bytes take on the line; and within it,
//        when the send began and when the port's queue was found empty.
//
// A pseudo-terminal has no transmitter: a write hands the bytes on at once and its output queue
// (TIOCOUTQ) always reads 0, so a send there never waits. For the write, this process therefore
// stands in for a serial port's driver: the bytes written to the port leave at 480 a second from
// when they were written, and TIOCOUTQ on the port answers how many have not left yet. Asking the
// emulator's end how much it has still to read (FIONREAD) is no substitute: right after write()
// the kernel has often not moved the bytes across yet, so it reads 0 and the send returns at once.
// The output says how many TIOCOUTQ answers found bytes waiting and how many bytes the port
// wrote, so a build in which the stand-in did not take effect shows it.
//
// The process first gets mounts of its own (tests/support/private_mounts.h), so the port's lock file
// never lands in the machine's /var/lock. Prints one JSON object; {"skipped": why} where that
// cannot be had.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "tests/support/private_mounts.h"
#include "core/transfer_steps.h"
#include "link/tcom_port.h"
#include "link/transfer_session.h"
#include "tests/support/tracker_emulator.h"
#include "ui/tform1.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFloodSize = 1 << 20;
constexpr int kTickMs = 10;
constexpr double kLineBytesPerSecond = 4800.0 / 10.0;
constexpr std::size_t kWriteCommands = 9;

double msSince(Clock::time_point from, Clock::time_point to = Clock::now())
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Runs the event loop until `done` holds; the whole benchmark fails after `limitMs`.
template <typename Condition>
void runUntil(Condition done, int limitMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "responsiveness: gave up after %d ms\n", limitMs);
            std::exit(1);
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

// The longest interval between two ticks of a precise timer on the window thread.
class TickWatch {
public:
    explicit TickWatch(int periodMs)
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(periodMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            longestMs_ = std::max(longestMs_, msSince(last_, now));
            last_ = now;
        });
    }
    void start()
    {
        longestMs_ = 0;
        last_ = Clock::now();
        timer_.start();
    }
    double stop()
    {
        timer_.stop();
        return std::max(longestMs_, msSince(last_));
    }

private:
    QTimer timer_;
    Clock::time_point last_;
    double longestMs_ = 0;
};

// Times each handling of a timer's tick: the tick starts when its timer event reaches the timer
// (this filter sees it first), and ends when the last slot connected to it, ours, has run.
class TickTimer : public QObject {
public:
    explicit TickTimer(QTimer* timer)
    {
        timer->installEventFilter(this);
        QObject::connect(timer, &QTimer::timeout, this, [this] { durationsMs.push_back(msSince(started_)); });
    }
    std::vector<double> durationsMs;
    std::vector<Clock::time_point> starts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) {
            started_ = Clock::now();
            starts.push_back(started_);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Clock::time_point started_;
};

std::string randomBytes(std::size_t size)
{
    std::mt19937 random(static_cast<unsigned>(Clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(byte(random));
    return bytes;
}

// The port's transmitter while `device` is set: what the port writes leaves at the line's rate.
struct Transmitter {
    std::atomic<dev_t> device{0};
    std::mutex mutex;
    Clock::time_point lastByteLeaves{};
    std::size_t bytesWritten = 0;
    std::size_t queueAnswers = 0;  // TIOCOUTQ answers that found bytes waiting
    std::vector<Clock::time_point> writes;  // each write() on the line
    std::vector<Clock::time_point> empty;   // each TIOCOUTQ answered 0
};
Transmitter gLine;

bool isLine(int fd)
{
    const dev_t line = gLine.device.load();
    struct stat device {};
    return line != 0 && ::fstat(fd, &device) == 0 && S_ISCHR(device.st_mode) && device.st_rdev == line;
}

struct Step {
    std::size_t bytes;
    double lineMs;
    double blockedMs;
    double sendAtMs;        // the first write, from the tick's start
    double queueEmptyAtMs;  // the queue found empty, from the tick's start
};

}  // namespace

// Every write() and ioctl() of this process comes here first and goes on to the system unchanged;
// on the line's device a write also queues its bytes on the transmitter, and TIOCOUTQ answers
// from the transmitter. The port's code is linked into this program, so its calls bind here.
extern "C" ssize_t write(int fd, const void* bytes, size_t size)
{
    const auto written = static_cast<ssize_t>(::syscall(SYS_write, fd, bytes, size));
    if (written > 0 && isLine(fd)) {
        const auto onLine = std::chrono::nanoseconds(static_cast<long long>(static_cast<double>(written) * 1e9 / kLineBytesPerSecond));
        std::lock_guard lock(gLine.mutex);
        gLine.lastByteLeaves = std::max(gLine.lastByteLeaves, Clock::now()) + onLine;
        gLine.bytesWritten += static_cast<std::size_t>(written);
        gLine.writes.push_back(Clock::now());
    }
    return written;
}

extern "C" int ioctl(int fd, unsigned long request, ...)
{
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (request == TIOCOUTQ && isLine(fd)) {
        std::lock_guard lock(gLine.mutex);
        const double leftSeconds = std::chrono::duration<double>(gLine.lastByteLeaves - Clock::now()).count();
        const int queued = leftSeconds > 0 ? static_cast<int>(std::ceil(leftSeconds * kLineBytesPerSecond)) : 0;
        if (queued > 0) ++gLine.queueAnswers;
        else gLine.empty.push_back(Clock::now());
        *static_cast<int*>(argument) = queued;
        return 0;
    }
    return static_cast<int>(::syscall(SYS_ioctl, fd, request, argument));
}

namespace {

// One whole write over the line; the timings of its nine steps.
std::vector<Step> runWrite(TForm1& window, TrackerEmulator& emulator)
{
    emulator.clearCommands();
    const TransferSession& session = *window.findChild<TransferSession*>();
    TickTimer ticks(window.findChild<QTimer*>(QStringLiteral("Timer2")));
    window.Button2Click();
    runUntil([&] { return session.writeStep() == kIdleStep && ticks.durationsMs.size() >= kWriteCommands; }, 30000);
    emulator.waitForCommands(kWriteCommands, 5000);
    const std::vector<std::string> commands = emulator.commands();
    if (commands.size() != kWriteCommands || ticks.durationsMs.size() != kWriteCommands) {
        std::fprintf(stderr, "responsiveness: %zu ticks, and the emulator got %zu of %zu commands\n", ticks.durationsMs.size(),
                     commands.size(), kWriteCommands);
        std::exit(1);
    }
    // Where in each step its send began and its queue was found empty (-1: not within the step).
    std::lock_guard lock(gLine.mutex);
    auto within = [](const std::vector<Clock::time_point>& moments, Clock::time_point from, double lengthMs, bool first) {
        double at = -1;
        for (const Clock::time_point moment : moments) {
            const double ms = msSince(from, moment);
            if (ms < 0 || ms > lengthMs) continue;
            if (first) return ms;
            at = ms;
        }
        return at;
    };
    std::vector<Step> steps;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const double lineMs = static_cast<double>(commands[i].size()) * 1000.0 / kLineBytesPerSecond;
        const double blockedMs = ticks.durationsMs[i];
        steps.push_back({commands[i].size(), lineMs, blockedMs, within(gLine.writes, ticks.starts[i], blockedMs, true),
                         within(gLine.empty, ticks.starts[i], blockedMs, false)});
    }
    return steps;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Before any thread starts.
    if (const std::string why = private_mounts::enter(); !why.empty()) {
        std::printf("{\"skipped\": \"no mounts of its own to keep the port's lock file out of /var/lock (%s)\"}\n", why.c_str());
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    std::vector<std::string> errors;
    TrackerEmulator emulator;
    emulator.setAnswering(false);
    TForm1 window(emulator.portPath(), [] { return QList<PortEntry>{}; },
                  [&](const QString&, const QString& text) { errors.push_back(text.toStdString()); });
    window.show();
    TComPort& comPort = *window.findChild<TComPort*>();
    if (!comPort.Connected()) {
        std::fprintf(stderr, "responsiveness: cannot open %s\n", emulator.portPath().c_str());
        return 1;
    }

    std::atomic<std::size_t> received{0};
    Clock::time_point lastByte;
    QObject::connect(&comPort, &TComPort::received, [&](const QByteArray& chunk) {
        received += static_cast<std::size_t>(chunk.size());
        lastByte = Clock::now();
    });
    runUntil([&, settled = Clock::now() + std::chrono::milliseconds(200)] { return Clock::now() > settled; }, 5000);

    // Flood.
    const std::string flood = randomBytes(kFloodSize);
    TickWatch watch(kTickMs);
    watch.start();
    const auto floodStart = Clock::now();
    std::thread sender([&] { emulator.send(flood); });
    runUntil([&] { return received >= kFloodSize; }, 120000);
    const double floodLongestMs = watch.stop();
    sender.join();
    const double consumedMs = msSince(floodStart, lastByte);

    // A write over a 4800-baud line.
    struct stat port {};
    if (::stat(emulator.portPath().c_str(), &port) != 0) {
        std::fprintf(stderr, "responsiveness: cannot stat %s\n", emulator.portPath().c_str());
        return 1;
    }
    gLine.device = port.st_rdev;
    const std::vector<Step> steps = runWrite(window, emulator);
    gLine.device = 0;

    std::printf("{\"flood_bytes\": %zu, \"flood_consumed_ms\": %.3f, \"flood_tick_ms\": %d, \"flood_longest_gap_ms\": %.3f,"
                " \"flood_late_ms\": %.3f, \"errors\": %zu, \"line_bytes_written\": %zu, \"line_queue_answers\": %zu,"
                " \"write_line\": [",
                flood.size(), consumedMs, kTickMs, floodLongestMs, floodLongestMs - kTickMs, errors.size(), gLine.bytesWritten,
                gLine.queueAnswers);
    for (std::size_t i = 0; i < steps.size(); ++i)
        std::printf("%s{\"bytes\": %zu, \"line_ms\": %.3f, \"blocked_ms\": %.3f, \"send_at_ms\": %.3f, \"queue_empty_at_ms\": %.3f}",
                    i ? ", " : "", steps[i].bytes, steps[i].lineMs, steps[i].blockedMs, steps[i].sendAtMs, steps[i].queueEmptyAtMs);
    std::printf("]}\n");
    for (const std::string& error : errors) std::fprintf(stderr, "responsiveness: the window reported: %s\n", error.c_str());
    return errors.empty() ? 0 : 1;
}
