// What a line costs the program while it is up and quiet, and after it hangs up. TComPort holds
// the tracker emulator's pseudo-terminal on the window thread's event loop for 5 s with nothing
// on the line, then the emulator hangs the line up and the loop runs 5 s more. Measured: the
// window thread's wake-ups (voluntary context switches) in the quiet 5 s, the process's CPU time
// in the 5 s after the hang-up, how long the port took to close and how often lineLost came.
//
// Runs with lock folders of its own (tests/support/private_mounts.h). Prints one JSON object;
// {"skipped": why} where those cannot be had.
#include <cstdio>
#include <string>

#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "link/tcom_port.h"
#include "tests/support/private_mounts.h"
#include "tests/support/tracker_emulator.h"

namespace {

double cpuSeconds(const rusage& usage)
{
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

rusage usageOf(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    return usage;
}

void runEventLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char* argv[])
{
    if (const std::string why = private_mounts::enter(); !why.empty()) {
        std::printf("{\"skipped\": \"%s\"}\n", why.c_str());
        return 0;
    }
    QCoreApplication application(argc, argv);
    TrackerEmulator tracker;
    TComPort port;
    int lost = 0;
    qint64 closedAfterMs = -1;
    QElapsedTimer sinceHangUp;
    QObject::connect(&port, &TComPort::lineLost, [&] {
        ++lost;
        if (closedAfterMs < 0) closedAfterMs = sinceHangUp.elapsed();
    });
    port.choosePort(tracker.portPath());

    const rusage quietFrom = usageOf(RUSAGE_THREAD);
    runEventLoopFor(5000);
    const rusage quietTo = usageOf(RUSAGE_THREAD);

    const rusage lostFrom = usageOf(RUSAGE_SELF);
    sinceHangUp.start();
    tracker.hangUp();
    runEventLoopFor(5000);
    const rusage lostTo = usageOf(RUSAGE_SELF);

    std::printf("{\"qt\": \"%s\", \"quiet_wakeups_5s\": %ld, \"cpu_after_hangup_5s\": %.3f, "
                "\"closed_after_ms\": %lld, \"line_lost\": %d, \"connected\": %s}\n",
                qVersion(), quietTo.ru_nvcsw - quietFrom.ru_nvcsw, cpuSeconds(lostTo) - cpuSeconds(lostFrom),
                static_cast<long long>(closedAfterMs), lost, port.Connected() ? "true" : "false");
    return 0;
}
