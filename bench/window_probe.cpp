// Starts one program on the X display and measures it from outside, the way a user meets it:
//
//   window_probe [--as USER] [--line open|refused] [--drive] [--settle SECONDS] [--idle SECONDS]
//                [--busy SECONDS] -- PROGRAM [ARGS...]
//
// The program runs with mounts of its own (tests/support/private_mounts.h): empty lock folders, and a
// fresh pseudo-terminal bound over /dev/ttyS0, the device of "COM1", whose other end the probe
// holds. A program that opens COM1 at start opens that line as it would open the machine's port,
// and the machine's port and its lock file are never touched. With --line refused the line's
// device has mode 0, so the open fails as for a user outside the group dialout (root ignores
// modes: run it --as another user). Where the machine has no /dev/ttyS0 there is nothing to bind
// over; "line_open" then reads false.
//
// map_ms      from the program's release into exec() to the X server reporting its top-level
//             window mapped (MapNotify on the root window, which the probe watches before the
//             program starts, so nothing is polled and nothing is missed)
// paint_ms    from the same moment to the first drawing into that window (the Damage extension,
//             watched on each top-level window from its creation on)
// map_cpu_ms  CPU time the program used until its window was mapped, all its threads together,
//             those that ended included; a busy machine stretches map_ms much more than this
// rss_kib     VmRSS, `settle` seconds (1) after the window was mapped
// line_open   whether the program holds the line open by then
// idle_cpu_ms CPU time of all threads over the following `idle` seconds (10)
// wakeups_per_s  wake-ups over those seconds: voluntary context switches of all threads, each
//             one a thread that went to sleep and was woken again (being preempted is not one)
// busy_folder_wakeups_per_s  the same over the next `busy` seconds (5), while a file appears in
//             and goes from the program's working folder every 100 ms, as in a folder where
//             something is being downloaded or built; an idle program has no reason to notice
// busy_folder_cpu_ms  CPU time of all threads over those seconds
// read_wakeups_per_s, write_wakeups_per_s  with --drive: wake-ups per second during a read and
//             during a write, started from the menu by keys as a user would (Alt+U, then B or
//             I), from the first command arriving on the line to the ninth and last; nobody
//             answers. The window is left inactive meanwhile, as during the idle seconds, so a
//             text cursor does not blink.
// *_wakeups_by_thread  the idle, read and write wake-ups per second by thread name
//
// The CPU times come from a task-clock counter that the program's threads inherit; where the
// system refuses one, map_cpu_ms is null and idle_cpu_ms is summed over the threads' scheduler
// statistics instead. Prints one JSON object on standard output, then ends the program with
// SIGTERM. --as runs the program as another user; the probe needs root then.
//
// Only the program's own windows count: a top-level window of the process started (_NET_WM_PID)
// of class InputOutput. Other clients come and go on the display (a session bus that Qt's first
// look for one launched, with an InputOnly window of its own), and an X error about a window
// that is gone or cannot be drawn into is noted on standard error, not fatal. A probe that fails
// ends the program it started, and all in its process group, before it exits.
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/perf_event.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include "tests/support/private_mounts.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCom1Device = "/dev/ttyS0";
constexpr std::size_t kSequenceCommands = 9;

// The program's process, which is also its process group, while it has not been waited for.
pid_t started = -1;

void endStarted(int signal)
{
    if (started <= 0) return;
    ::kill(-started, signal);
    ::kill(started, signal);
}

[[noreturn]] void fail(const std::string& text)
{
    std::fprintf(stderr, "window_probe: %s\n", text.c_str());
    endStarted(SIGKILL);
    if (started > 0) ::waitpid(started, nullptr, 0);
    std::exit(2);
}

// Another client's window may be gone before the probe asks about it; that is no failure.
int noteXError(Display* display, XErrorEvent* error)
{
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "window_probe: X error on window 0x%lx, passed over: %s\n", error->resourceid, text);
    return 0;
}

// The connection to the display is lost: nothing more can be measured.
int lostDisplay(Display*)
{
    fail("the connection to the X display was lost");
}

struct Options {
    std::string user;
    bool refuseLine = false;
    bool drive = false;
    double settleSeconds = 1.0;
    double idleSeconds = 10.0;
    double busySeconds = 5.0;
    std::vector<char*> command;
};

Options parseOptions(int argc, char* argv[])
{
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            ++i;
            break;
        }
        if (arg == "--drive") {
            options.drive = true;
            continue;
        }
        if (i + 1 >= argc) fail("missing value after " + arg);
        const std::string value = argv[++i];
        if (arg == "--as") options.user = value;
        else if (arg == "--line" && (value == "open" || value == "refused")) options.refuseLine = value == "refused";
        else if (arg == "--settle") options.settleSeconds = std::atof(value.c_str());
        else if (arg == "--idle") options.idleSeconds = std::atof(value.c_str());
        else if (arg == "--busy") options.busySeconds = std::atof(value.c_str());
        else fail("unknown option " + arg + " " + value);
    }
    for (; i < argc; ++i) options.command.push_back(argv[i]);
    if (options.command.empty()) fail("no program given");
    if (options.drive && options.refuseLine) fail("--drive needs the line open");
    options.command.push_back(nullptr);
    return options;
}

// The pseudo-terminal that stands in for COM1. The probe holds both ends: the slave so the line
// stays up while the program closes and reopens it, the master to see what the program sends.
struct Line {
    int master = -1;
    int slave = -1;
    std::string path;
    dev_t device = 0;
};

Line openLine(bool refused)
{
    Line line;
    line.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line.master < 0 || ::grantpt(line.master) != 0 || ::unlockpt(line.master) != 0) fail("no pseudo-terminal");
    line.path = ::ptsname(line.master);
    line.slave = ::open(line.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (line.slave < 0 || ::tcgetattr(line.slave, &raw) != 0) fail("cannot open " + line.path);
    ::cfmakeraw(&raw);
    ::tcsetattr(line.slave, TCSANOW, &raw);
    struct stat info {};
    ::fstat(line.slave, &info);
    line.device = info.st_rdev;
    if (refused && ::fchmod(line.slave, 0) != 0) fail("cannot take the permissions off " + line.path);
    return line;
}

// Counts the commands arriving on the line ("$QV" begins each) and when each came.
class LineReader {
public:
    explicit LineReader(int master) : thread_([this, master] { run(master); }) {}
    ~LineReader() { thread_.join(); }  // ends when the line hangs up or the probe closes it

    // The moment the `count`th command (from 1) had arrived; false when it did not in time.
    bool waitFor(std::size_t count, double seconds)
    {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return arrivals_.size() >= count; });
    }
    std::size_t count()
    {
        std::lock_guard lock(mutex_);
        return arrivals_.size();
    }

private:
    void run(int master)
    {
        std::string tail;
        char buffer[4096];
        while (true) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            std::string text = tail + std::string(buffer, static_cast<std::size_t>(n));
            std::size_t found = 0;
            for (std::size_t at = text.find("$QV"); at != std::string::npos; at = text.find("$QV", at + 3)) ++found;
            tail = text.size() > 2 ? text.substr(text.size() - 2) : text;
            if (found == 0) continue;
            {
                std::lock_guard lock(mutex_);
                arrivals_.insert(arrivals_.end(), found, Clock::now());
            }
            arrived_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Clock::time_point> arrivals_;
    std::thread thread_;
};

// The child waits on a pipe until the counter is on it, then becomes the program.
struct Started {
    pid_t pid = -1;
    int releaseFd = -1;
};

[[noreturn]] void childFails(const std::string& text)
{
    std::fprintf(stderr, "window_probe: before starting the program: %s\n", text.c_str());
    ::_exit(124);
}

Started forkProgram(const Options& options, const Line& line)
{
    const passwd* account = nullptr;
    if (!options.user.empty()) {
        account = ::getpwnam(options.user.c_str());
        if (!account) fail("no user " + options.user);
    }
    int release[2];
    if (::pipe(release) != 0) fail("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0) fail("fork failed");
    if (pid == 0) {
        ::close(release[1]);
        if (const std::string why = private_mounts::enter(); !why.empty()) childFails(why);
        if (::access(kCom1Device, F_OK) == 0) {
            if (const std::string why = private_mounts::bindOver(line.path, kCom1Device); !why.empty()) childFails(why);
        }
        // A group of its own, so that whatever it starts ends with it.
        ::setpgid(0, 0);
        char go = 0;
        if (::read(release[0], &go, 1) != 1) ::_exit(125);
        ::close(release[0]);
        if (account && (::initgroups(account->pw_name, account->pw_gid) != 0 || ::setgid(account->pw_gid) != 0 ||
                        ::setuid(account->pw_uid) != 0))
            ::_exit(126);
        ::execvp(options.command[0], options.command.data());
        ::_exit(127);
    }
    ::close(release[0]);
    ::setpgid(pid, pid);  // as the child does, whichever runs first
    started = pid;
    return {pid, release[1]};
}

// Counts the CPU time of the program and every thread it starts, from its exec() on; -1 when the
// system does not allow it.
int openCpuCounter(pid_t pid)
{
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_SOFTWARE;
    attr.config = PERF_COUNT_SW_TASK_CLOCK;
    attr.disabled = 1;
    attr.enable_on_exec = 1;
    attr.inherit = 1;
    attr.exclude_hv = 1;
    return static_cast<int>(::syscall(SYS_perf_event_open, &attr, pid, -1, -1, 0));
}

double readCpuMs(int counter)
{
    std::uint64_t ns = 0;
    if (counter < 0 || ::read(counter, &ns, sizeof ns) != sizeof ns) return -1;
    return static_cast<double>(ns) / 1e6;
}

long windowPid(Display* display, Window window)
{
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
        pid = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return pid;
}

struct Shown {
    Window window = None;
    Clock::time_point mapped;
    Clock::time_point painted;
    double mapCpuMs = -1;
};

// Waits for a top-level window of `pid` to be mapped and first drawn into; gives the moments the
// server's reports came.
Shown waitForWindow(Display* display, pid_t pid, int counter)
{
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) fail("the X server has no Damage extension");
    const Window root = DefaultRootWindow(display);
    std::map<Window, Clock::time_point> firstDamage;
    Shown shown{};
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            const auto now = Clock::now();
            if (event.type == CreateNotify && event.xcreatewindow.parent == root && !event.xcreatewindow.override_redirect) {
                // An InputOnly window cannot be drawn into (BadMatch); one already gone fails
                // the question, which noteXError passes over.
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(display, event.xcreatewindow.window, &attributes) &&
                    attributes.c_class == InputOutput)
                    XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (event.type == damageEvent + XDamageNotify) {
                firstDamage.try_emplace(reinterpret_cast<const XDamageNotifyEvent&>(event).drawable, now);
            } else if (event.type == MapNotify && shown.window == None && !event.xmap.override_redirect &&
                       event.xmap.event == root && windowPid(display, event.xmap.window) == pid) {
                shown.mapCpuMs = readCpuMs(counter);
                shown.window = event.xmap.window;
                shown.mapped = now;
            }
            if (shown.window != None && firstDamage.count(shown.window)) {
                shown.painted = firstDamage[shown.window];
                return shown;
            }
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            started = -1;
            fail("the program ended before its window was shown");
        }
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        ::poll(&p, 1, 100);
    }
    fail("no window mapped and drawn within 30 s");
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

long long statusField(const std::string& status, const std::string& name)
{
    const std::size_t at = status.find("\n" + name + ":");
    if (at == std::string::npos) return 0;
    return std::atoll(status.c_str() + at + name.size() + 2);
}

struct ThreadCounts {
    long long cpuNs = 0;
    long long wakeups = 0;
    std::string name;
};

struct Sample {
    Clock::time_point at;
    std::map<std::string, ThreadCounts> threads;
};

Sample sampleThreads(pid_t pid)
{
    Sample sample{Clock::now(), {}};
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) fail("the program ended while it was measured");
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = folder + "/" + entry->d_name;
        ThreadCounts counts;
        counts.cpuNs = std::atoll(readFile(task + "/schedstat").c_str());
        counts.wakeups = statusField(readFile(task + "/status"), "voluntary_ctxt_switches");
        counts.name = readFile(task + "/comm");
        if (!counts.name.empty() && counts.name.back() == '\n') counts.name.pop_back();
        sample.threads[entry->d_name] = counts;
    }
    ::closedir(dir);
    return sample;
}

// A thread that ended meanwhile is not counted; one that began counts from zero.
ThreadCounts difference(const Sample& before, const Sample& after)
{
    ThreadCounts total;
    for (const auto& [tid, counts] : after.threads) {
        const auto was = before.threads.find(tid);
        const ThreadCounts base = was == before.threads.end() ? ThreadCounts{} : was->second;
        total.cpuNs += counts.cpuNs - base.cpuNs;
        total.wakeups += counts.wakeups - base.wakeups;
    }
    return total;
}

double wakeupsPerSecond(const Sample& before, const Sample& after)
{
    const double seconds = std::chrono::duration<double>(after.at - before.at).count();
    return seconds > 0 ? static_cast<double>(difference(before, after).wakeups) / seconds : 0;
}

// The same by thread name ("orvallo" is the main thread, "QXcbEventQueue" reads the X server,
// "Thread (pooled)" are Qt's worker threads), as a JSON object.
std::string wakeupsByThread(const Sample& before, const Sample& after)
{
    const double seconds = std::chrono::duration<double>(after.at - before.at).count();
    std::map<std::string, long long> byName;
    for (const auto& [tid, counts] : after.threads) {
        const auto was = before.threads.find(tid);
        byName[counts.name] += counts.wakeups - (was == before.threads.end() ? 0 : was->second.wakeups);
    }
    std::string json = "{";
    for (const auto& [name, wakeups] : byName) {
        if (wakeups == 0) continue;
        char entry[160];
        std::snprintf(entry, sizeof entry, "%s\"%s\": %.3f", json.size() > 1 ? ", " : "", name.c_str(),
                      seconds > 0 ? static_cast<double>(wakeups) / seconds : 0);
        json += entry;
    }
    return json + "}";
}

struct SequenceWakeups {
    double perSecond = -1;  // -1: the sequence did not run as it should
    std::string byThread = "{}";
};

// Whether one of the program's descriptors is the line.
bool holdsLine(pid_t pid, dev_t line)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        struct stat info {};
        if (::stat(entry.path().c_str(), &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == line) return true;
    }
    return false;
}

void sleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void endProgram(pid_t pid)
{
    endStarted(SIGTERM);
    for (int i = 0; i < 40; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            ::kill(-pid, SIGKILL);  // whatever it left in its group
            started = -1;
            return;
        }
        sleepSeconds(0.05);
    }
    endStarted(SIGKILL);
    ::waitpid(pid, nullptr, 0);
    started = -1;
}

// Writes and removes a small file in `folder` every 100 ms for the given time.
void stirFolder(const std::string& folder, double seconds)
{
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (int n = 0; Clock::now() < end; ++n) {
        const std::string path = folder + "/.window_probe_" + std::to_string(n);
        std::ofstream(path) << "x";
        sleepSeconds(0.05);
        std::remove(path.c_str());
        sleepSeconds(0.05);
    }
}

void sendKey(Display* display, Window window, KeySym symbol, unsigned int state, bool press)
{
    XKeyEvent key{};
    key.type = press ? KeyPress : KeyRelease;
    key.display = display;
    key.window = window;
    key.root = DefaultRootWindow(display);
    key.subwindow = None;
    key.time = CurrentTime;
    key.x = key.y = key.x_root = key.y_root = 1;
    key.same_screen = True;
    key.state = state;
    key.keycode = XKeysymToKeycode(display, symbol);
    XEvent event{};
    event.xkey = key;
    XSendEvent(display, window, True, press ? KeyPressMask : KeyReleaseMask, &event);
}

// Picks an entry of the menu "Urejanje" as a user does from the keyboard: Alt+U, then its
// letter. The window has the keyboard for those keys only.
void chooseFromEditMenu(Display* display, Window window, KeySym letter)
{
    XSetInputFocus(display, window, RevertToNone, CurrentTime);
    sendKey(display, window, XK_Alt_L, 0, true);
    sendKey(display, window, XK_u, Mod1Mask, true);
    sendKey(display, window, XK_u, Mod1Mask, false);
    sendKey(display, window, XK_Alt_L, Mod1Mask, false);
    sendKey(display, window, letter, 0, true);
    sendKey(display, window, letter, 0, false);
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XSync(display, False);
}

// Wake-ups per second from the first command of a sequence to its ninth.
SequenceWakeups sequenceWakeups(Display* display, Window window, pid_t pid, LineReader& reader, KeySym letter, double periodSeconds)
{
    const std::size_t before = reader.count();
    chooseFromEditMenu(display, window, letter);
    if (!reader.waitFor(before + 1, periodSeconds + 3)) {
        std::fprintf(stderr, "window_probe: no command on the line after the menu entry\n");
        return {};
    }
    const Sample first = sampleThreads(pid);
    if (!reader.waitFor(before + kSequenceCommands, periodSeconds * (kSequenceCommands - 1) + 3)) {
        std::fprintf(stderr, "window_probe: the sequence stopped after %zu commands\n", reader.count() - before);
        return {};
    }
    const Sample last = sampleThreads(pid);
    sleepSeconds(periodSeconds);  // the last tick finishes; nothing else is expected
    if (reader.count() != before + kSequenceCommands) {
        std::fprintf(stderr, "window_probe: %zu commands where %zu were expected\n", reader.count() - before, kSequenceCommands);
        return {};
    }
    return {wakeupsPerSecond(first, last), wakeupsByThread(first, last)};
}

std::string jsonNumber(double value)
{
    if (value < 0) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

}  // namespace

int main(int argc, char* argv[])
{
    const Options options = parseOptions(argc, argv);
    XSetErrorHandler(noteXError);
    XSetIOErrorHandler(lostDisplay);
    // Ended from outside (the bench's time limit), the probe ends the program first.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        std::signal(signal, [](int) {
            endStarted(SIGKILL);
            ::_exit(2);
        });
    Display* display = XOpenDisplay(nullptr);
    if (!display) fail("cannot open the X display");
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Line line = openLine(options.refuseLine);
    const Started child = forkProgram(options, line);
    LineReader reader(line.master);
    const int counter = openCpuCounter(child.pid);
    const auto start = Clock::now();
    if (::write(child.releaseFd, "x", 1) != 1) fail("cannot start the program");
    ::close(child.releaseFd);
    const Shown shown = waitForWindow(display, child.pid, counter);
    const double mapMs = std::chrono::duration<double, std::milli>(shown.mapped - start).count();
    const double paintMs = std::chrono::duration<double, std::milli>(shown.painted - start).count();

    sleepSeconds(options.settleSeconds);
    const long long rssKib = statusField(readFile("/proc/" + std::to_string(child.pid) + "/status"), "VmRSS");
    const bool lineOpen = holdsLine(child.pid, line.device);

    const Sample before = sampleThreads(child.pid);
    const double cpuBefore = readCpuMs(counter);
    sleepSeconds(options.idleSeconds);
    const double cpuAfter = readCpuMs(counter);
    const Sample after = sampleThreads(child.pid);
    const double idleCpuMs = counter >= 0 ? cpuAfter - cpuBefore : static_cast<double>(difference(before, after).cpuNs) / 1e6;

    std::error_code error;
    const std::string folder = std::filesystem::read_symlink("/proc/" + std::to_string(child.pid) + "/cwd", error);
    if (error) fail("cannot tell the program's working folder");
    stirFolder(folder, 0.2);  // a first change may set something up once; not counted
    const Sample busyBefore = sampleThreads(child.pid);
    const double busyCpuBefore = readCpuMs(counter);
    stirFolder(folder, options.busySeconds);
    const double busyCpuAfter = readCpuMs(counter);
    const Sample busyAfter = sampleThreads(child.pid);
    const double busyCpuMs = counter >= 0 ? busyCpuAfter - busyCpuBefore : static_cast<double>(difference(busyBefore, busyAfter).cpuNs) / 1e6;

    SequenceWakeups readWakeups;
    SequenceWakeups writeWakeups;
    if (options.drive && lineOpen) {
        readWakeups = sequenceWakeups(display, shown.window, child.pid, reader, XK_b, 0.3);
        writeWakeups = sequenceWakeups(display, shown.window, child.pid, reader, XK_i, 1.0);
    }
    endProgram(child.pid);
    ::close(line.slave);  // the line hangs up, which ends the reader
    XCloseDisplay(display);

    std::printf("{\"map_ms\": %.3f, \"paint_ms\": %.3f, \"map_cpu_ms\": %s, \"rss_kib\": %lld, \"line_open\": %s,"
                " \"idle_cpu_ms\": %.3f, \"wakeups_per_s\": %.3f, \"busy_folder_wakeups_per_s\": %.3f,"
                " \"busy_folder_cpu_ms\": %.3f, \"read_wakeups_per_s\": %s, \"write_wakeups_per_s\": %s,"
                " \"idle_wakeups_by_thread\": %s, \"read_wakeups_by_thread\": %s, \"write_wakeups_by_thread\": %s,"
                " \"threads\": %zu}\n",
                mapMs, paintMs, jsonNumber(shown.mapCpuMs).c_str(), rssKib, lineOpen ? "true" : "false", idleCpuMs,
                wakeupsPerSecond(before, after), wakeupsPerSecond(busyBefore, busyAfter), busyCpuMs,
                jsonNumber(readWakeups.perSecond).c_str(), jsonNumber(writeWakeups.perSecond).c_str(),
                wakeupsByThread(before, after).c_str(), readWakeups.byThread.c_str(), writeWakeups.byThread.c_str(),
                after.threads.size());
    if (options.drive && (!lineOpen || readWakeups.perSecond < 0 || writeWakeups.perSecond < 0)) return 3;
    return 0;
}
