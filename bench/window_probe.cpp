// Starts one program on the X display and measures it from outside, the way a user meets it:
//
//   window_probe [--as USER] [--settle SECONDS] [--idle SECONDS] [--busy SECONDS] -- PROGRAM [ARGS...]
//
// map_ms      from the program's release into exec() to the X server reporting its top-level
//             window mapped (MapNotify on the root window, which the probe watches before the
//             program starts, so nothing is polled and nothing is missed)
// paint_ms    from the same moment to the first drawing into that window (the Damage extension,
//             watched on each top-level window from its creation on)
// map_cpu_ms  CPU time the program used until its window was mapped, all its threads together,
//             those that ended included; a busy machine stretches map_ms much more than this
// rss_kib     VmRSS, `settle` seconds (1) after the window was mapped
// idle_cpu_ms CPU time of all threads over the following `idle` seconds (10)
// wakeups_per_s  voluntary and involuntary context switches of all threads over those seconds
// busy_folder_wakeups_per_s  the same over the next `busy` seconds (5), while a file appears in
//             and goes from the program's working folder every 100 ms, as in a folder where
//             something is being downloaded or built; an idle program has no reason to notice
// busy_folder_cpu_ms  CPU time of all threads over those seconds
//
// The CPU times come from a task-clock counter that the program's threads inherit; where the
// system refuses one, map_cpu_ms is null and idle_cpu_ms is summed over the threads' scheduler
// statistics instead. Prints one JSON object on standard output, then ends the program with
// SIGTERM. --as runs the program as another user (for a serial port that cannot be opened); the
// probe needs root then.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <grp.h>
#include <linux/perf_event.h>
#include <poll.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& text)
{
    std::fprintf(stderr, "window_probe: %s\n", text.c_str());
    std::exit(2);
}

struct Options {
    std::string user;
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
        if (i + 1 >= argc) fail("missing value after " + arg);
        if (arg == "--as") options.user = argv[++i];
        else if (arg == "--settle") options.settleSeconds = std::atof(argv[++i]);
        else if (arg == "--idle") options.idleSeconds = std::atof(argv[++i]);
        else if (arg == "--busy") options.busySeconds = std::atof(argv[++i]);
        else fail("unknown option " + arg);
    }
    for (; i < argc; ++i) options.command.push_back(argv[i]);
    if (options.command.empty()) fail("no program given");
    options.command.push_back(nullptr);
    return options;
}

// The child waits on a pipe until the counter is on it, then becomes the program.
struct Started {
    pid_t pid = -1;
    int releaseFd = -1;
};

Started forkProgram(const Options& options)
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
    Window shown = None;
    Shown times{};
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            const auto now = Clock::now();
            if (event.type == CreateNotify && event.xcreatewindow.parent == root && !event.xcreatewindow.override_redirect) {
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
            } else if (event.type == damageEvent + XDamageNotify) {
                firstDamage.try_emplace(reinterpret_cast<const XDamageNotifyEvent&>(event).drawable, now);
            } else if (event.type == MapNotify && shown == None && !event.xmap.override_redirect &&
                       event.xmap.event == root && windowPid(display, event.xmap.window) == pid) {
                times.mapCpuMs = readCpuMs(counter);
                shown = event.xmap.window;
                times.mapped = now;
            }
            if (shown != None && firstDamage.count(shown)) {
                times.painted = firstDamage[shown];
                return times;
            }
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) fail("the program ended before its window was shown");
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
    long long switches = 0;
};

std::map<std::string, ThreadCounts> sampleThreads(pid_t pid)
{
    std::map<std::string, ThreadCounts> threads;
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) fail("the program ended while it was measured");
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = folder + "/" + entry->d_name;
        ThreadCounts counts;
        counts.cpuNs = std::atoll(readFile(task + "/schedstat").c_str());
        const std::string status = readFile(task + "/status");
        counts.switches = statusField(status, "voluntary_ctxt_switches") + statusField(status, "nonvoluntary_ctxt_switches");
        threads[entry->d_name] = counts;
    }
    ::closedir(dir);
    return threads;
}

// A thread that ended meanwhile is not counted; one that began counts from zero.
ThreadCounts difference(const std::map<std::string, ThreadCounts>& before, const std::map<std::string, ThreadCounts>& after)
{
    ThreadCounts total;
    for (const auto& [tid, counts] : after) {
        const auto was = before.find(tid);
        const ThreadCounts base = was == before.end() ? ThreadCounts{} : was->second;
        total.cpuNs += counts.cpuNs - base.cpuNs;
        total.switches += counts.switches - base.switches;
    }
    return total;
}

void sleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void endProgram(pid_t pid)
{
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 40; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return;
        sleepSeconds(0.05);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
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

double perSecond(long long count, double seconds)
{
    return seconds > 0 ? static_cast<double>(count) / seconds : 0;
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
    Display* display = XOpenDisplay(nullptr);
    if (!display) fail("cannot open the X display");
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Started child = forkProgram(options);
    const int counter = openCpuCounter(child.pid);
    const auto start = Clock::now();
    if (::write(child.releaseFd, "x", 1) != 1) fail("cannot start the program");
    ::close(child.releaseFd);
    const Shown shown = waitForWindow(display, child.pid, counter);
    const double mapMs = std::chrono::duration<double, std::milli>(shown.mapped - start).count();
    const double paintMs = std::chrono::duration<double, std::milli>(shown.painted - start).count();

    sleepSeconds(options.settleSeconds);
    const long long rssKib = statusField(readFile("/proc/" + std::to_string(child.pid) + "/status"), "VmRSS");

    const auto before = sampleThreads(child.pid);
    const double cpuBefore = readCpuMs(counter);
    sleepSeconds(options.idleSeconds);
    const double cpuAfter = readCpuMs(counter);
    const auto after = sampleThreads(child.pid);
    const ThreadCounts idle = difference(before, after);
    const double idleCpuMs = counter >= 0 ? cpuAfter - cpuBefore : static_cast<double>(idle.cpuNs) / 1e6;

    std::error_code error;
    const std::string folder = std::filesystem::read_symlink("/proc/" + std::to_string(child.pid) + "/cwd", error);
    if (error) fail("cannot tell the program's working folder");
    stirFolder(folder, 0.2);  // a first change may set something up once; not counted
    const auto busyBefore = sampleThreads(child.pid);
    const double busyCpuBefore = readCpuMs(counter);
    stirFolder(folder, options.busySeconds);
    const double busyCpuAfter = readCpuMs(counter);
    const ThreadCounts busy = difference(busyBefore, sampleThreads(child.pid));
    const double busyCpuMs = counter >= 0 ? busyCpuAfter - busyCpuBefore : static_cast<double>(busy.cpuNs) / 1e6;
    endProgram(child.pid);
    XCloseDisplay(display);

    std::printf("{\"map_ms\": %.3f, \"paint_ms\": %.3f, \"map_cpu_ms\": %s, \"rss_kib\": %lld, \"idle_cpu_ms\": %.3f,"
                " \"wakeups_per_s\": %.3f, \"busy_folder_wakeups_per_s\": %.3f, \"busy_folder_cpu_ms\": %.3f, \"threads\": %zu}\n",
                mapMs, paintMs, jsonNumber(shown.mapCpuMs).c_str(), rssKib, idleCpuMs,
                perSecond(idle.switches, options.idleSeconds), perSecond(busy.switches, options.busySeconds), busyCpuMs,
                after.size());
    return 0;
}
