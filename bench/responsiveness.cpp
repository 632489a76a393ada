// Whether the window stays responsive while the line keeps it busy. The real window (TForm1) runs
// against the tracker emulator's pseudo-terminal on Qt's offscreen platform:
//
// flood  the emulator sends 1 MiB of random bytes as fast as the pseudo-terminal takes them,
//        from another thread. Measured: the longest gap between two ticks of a 10 ms timer on the
//        window thread, less those 10 ms ("late"), and the time until the window has taken every
//        byte.
// write  a whole write ("Pisi" and the window's own one-second timer, nine commands) with the
//        emulator reading at a 4800-baud line's pace, 480 bytes a second. Measured for each
//        step: how long the window thread is held in the timer's handler (the send waits there),
//        next to the time its command's bytes take on the line; and when the emulator had read
//        the whole command.
//
// A pseudo-terminal has no transmitter: its output queue (TIOCOUTQ) is always empty, as the bytes
// are with the reader once write() returns, so a send there does not wait for the line as on a
// serial port. The write is therefore run twice: on the pseudo-terminal as it is ("write_pty"),
// and with TIOCOUTQ on the port answered by the bytes the emulator has not read yet ("write_line"),
// which is what a serial port's driver reports while its line carries them out at 480 bytes a
// second, so the send waits as long as on a real line.
//
// Prints one JSON object.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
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

#include "link/tcom_port.h"
#include "tests/support/tracker_emulator.h"
#include "ui/error_reporter.h"
#include "ui/tform1.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kFloodSize = 1 << 20;
constexpr int kTickMs = 10;
constexpr double kLineBytesPerSecond = 4800.0 / 10.0;
constexpr int kWriteCommands = 9;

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

// The port's device and the emulator's end of it, while TIOCOUTQ is answered as on a line.
std::atomic<dev_t> gLineDevice{0};
std::atomic<int> gLineMaster{-1};

// The descriptor of this process that is the controlling side of the pseudo-terminal `path`.
int findMaster(const std::string& path)
{
    const unsigned number = static_cast<unsigned>(std::stoul(path.substr(path.rfind('/') + 1)));  // "/dev/pts/7"
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) != "/dev/ptmx") continue;
        const int fd = std::stoi(entry.path().filename().string());
        unsigned ptyNumber = 0;
        if (::syscall(SYS_ioctl, fd, TIOCGPTN, &ptyNumber) == 0 && ptyNumber == number) return fd;
    }
    return -1;
}

struct Step {
    std::size_t bytes;
    double lineMs;
    double blockedMs;
    double arrivedMs;
};

}  // namespace

// Every ioctl of this process comes here and goes on to the system unchanged, except TIOCOUTQ on
// the emulator's port while gLineDevice is set: that gets the bytes the emulator has yet to read.
extern "C" int ioctl(int fd, unsigned long request, ...)
{
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    const dev_t line = gLineDevice.load();
    struct stat device {};
    if (request == TIOCOUTQ && line != 0 && ::fstat(fd, &device) == 0 && device.st_rdev == line)
        return static_cast<int>(::syscall(SYS_ioctl, gLineMaster.load(), FIONREAD, argument));
    return static_cast<int>(::syscall(SYS_ioctl, fd, request, argument));
}

namespace {

// One whole write with the emulator reading at the line's pace; the timings of its nine steps.
std::vector<Step> runWrite(TForm1& window, TrackerEmulator& emulator, double& loopLongestMs)
{
    emulator.clearCommands();
    std::vector<Clock::time_point> arrivals;
    std::mutex arrivalsMutex;
    std::thread listener([&] {
        for (std::size_t n = 1; n <= kWriteCommands; ++n) {
            if (!emulator.waitForCommands(n, 30000)) return;
            std::lock_guard lock(arrivalsMutex);
            arrivals.push_back(Clock::now());
        }
    });
    TickTimer ticks(window.Timer2);
    TickWatch loop(1);
    loop.start();
    window.Button2Click();
    runUntil([&] { return window.writeStep == 8 && !ticks.durationsMs.empty(); }, 30000);
    loopLongestMs = loop.stop();
    listener.join();
    const std::vector<std::string> commands = emulator.commands();
    if (commands.size() != kWriteCommands || arrivals.size() != kWriteCommands) {
        std::fprintf(stderr, "responsiveness: the emulator got %zu of %d commands\n", commands.size(), kWriteCommands);
        std::exit(1);
    }
    std::vector<Step> steps;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const double lineMs = static_cast<double>(commands[i].size()) * 1000.0 / kLineBytesPerSecond;
        steps.push_back({commands[i].size(), lineMs, ticks.durationsMs[i], msSince(ticks.starts[i], arrivals[i])});
    }
    return steps;
}

void printSteps(const char* name, const std::vector<Step>& steps, double loopLongestMs)
{
    std::printf(", \"%s_loop_longest_gap_ms\": %.3f, \"%s\": [", name, loopLongestMs, name);
    for (std::size_t i = 0; i < steps.size(); ++i)
        std::printf("%s{\"bytes\": %zu, \"line_ms\": %.3f, \"blocked_ms\": %.3f, \"arrived_ms\": %.3f}", i ? ", " : "",
                    steps[i].bytes, steps[i].lineMs, steps[i].blockedMs, steps[i].arrivedMs);
    std::printf("]");
}

}  // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    std::vector<std::string> errors;
    ErrorReporter::instance().setPresenter([&](const QString&, const QString& text) { errors.push_back(text.toStdString()); });

    TrackerEmulator emulator;
    emulator.setAnswering(false);
    TForm1 window([] { return QList<PortEntry>{}; });
    window.show();
    window.ComComboBox1Change(QString::fromStdString(emulator.portPath()));
    if (!window.ComPort1->Connected()) {
        std::fprintf(stderr, "responsiveness: cannot open %s\n", emulator.portPath().c_str());
        return 1;
    }

    std::atomic<std::size_t> received{0};
    Clock::time_point lastByte;
    auto forward = window.ComPort1->OnReceived;
    window.ComPort1->OnReceived = [&](std::string_view chunk) {
        received += chunk.size();
        lastByte = Clock::now();
        forward(chunk);
    };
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

    // Write at the line's pace: on the pseudo-terminal as it is, then with a line's output queue.
    emulator.setReadPace(static_cast<int>(kLineBytesPerSecond));
    double ptyLoopMs = 0;
    const std::vector<Step> ptySteps = runWrite(window, emulator, ptyLoopMs);
    struct stat port {};
    gLineMaster = findMaster(emulator.portPath());
    if (gLineMaster < 0 || ::stat(emulator.portPath().c_str(), &port) != 0) {
        std::fprintf(stderr, "responsiveness: cannot find the emulator's end of %s\n", emulator.portPath().c_str());
        return 1;
    }
    gLineDevice = port.st_rdev;
    double lineLoopMs = 0;
    const std::vector<Step> lineSteps = runWrite(window, emulator, lineLoopMs);
    gLineDevice = 0;

    std::printf("{\"flood_bytes\": %zu, \"flood_consumed_ms\": %.3f, \"flood_tick_ms\": %d, \"flood_longest_gap_ms\": %.3f,"
                " \"flood_late_ms\": %.3f, \"errors\": %zu",
                flood.size(), consumedMs, kTickMs, floodLongestMs, floodLongestMs - kTickMs, errors.size());
    printSteps("write_pty", ptySteps, ptyLoopMs);
    printSteps("write_line", lineSteps, lineLoopMs);
    std::printf("}\n");
    for (const std::string& error : errors) std::fprintf(stderr, "responsiveness: the window reported: %s\n", error.c_str());
    return errors.empty() ? 0 : 1;
}
