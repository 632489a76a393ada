#!/usr/bin/env python3
"""Start-up, memory and wake-ups of the program against the reference window.

Starts the programs one after another on an Xvfb display of this script's own, each run with a
fresh HOME and XDG_RUNTIME_DIR and started in that HOME, as from the desktop's menu. None has a
session bus: each is given an address where no bus answers, so that none launches one of its own
(where no address is set, Qt's first look for a bus starts one through dbus-launch, whose window
and daemon would outlive the run), and the reference and the program, as root or as "nobody",
meet the same. The programs
take turns, and the order turns round every round, so a slow spell of the machine falls on each
alike. window_probe measures every run: time to the window mapped and to its first paint, CPU
time until mapped, resident memory 1 s later, CPU time and wake-ups over the next 10 s of
idleness, wake-ups and CPU time over 5 s while files come and go in the working folder, and,
where the program has its line, wake-ups during a read and during a write.

The start-up rows (time to mapped and to first paint, CPU time to mapped, memory) vary by a
tenth from one start to the next on a shared machine, far more than the few per cent they are
compared by. So besides those full runs the programs take further turns that only start, settle
and end (about 2 s each), and the start-up medians and ratios come from all the starts.

The program opens "COM1" (/dev/ttyS0) at start. window_probe starts every program with mounts of
its own in which a pseudo-terminal stands over /dev/ttyS0 and the lock folders are empty, so the
machine's port and /var/lock are never touched. "COM1 open": the program opens that line, as for
a user with a port there. "COM1 closed": the line refuses the program (run as the user "nobody"
when this script is root), as for a user outside the group dialout. Without root, the mounts need
user namespaces; where there are none, the program is not started and the table says so.

    bench/startup_memory.py [--build build-bench] [--runs 7] [--start-runs 21]
                            [--json results.json] [--also NAME=PROGRAM ...]

--also adds another build of the program to the turns (with COM1 open), to try a change against
the same reference.
"""

import argparse
import json
import os
import pwd
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

METRICS = [  # key, what, unit
    ("map_ms", "start to window mapped", "ms"),
    ("paint_ms", "start to first paint", "ms"),
    ("map_cpu_ms", "CPU time to window mapped", "ms"),
    ("rss_kib", "resident memory 1 s after", "MiB"),
    ("idle_cpu_ms", "CPU time over 10 s idle", "ms"),
    ("wakeups_per_s", "wake-ups over 10 s idle", "/s"),
    ("busy_folder_wakeups_per_s", "wake-ups, working folder busy", "/s"),
    ("busy_folder_cpu_ms", "CPU over 5 s, folder busy", "ms"),
    ("read_wakeups_per_s", "wake-ups during a read", "/s"),
    ("write_wakeups_per_s", "wake-ups during a write", "/s"),
]
BY_THREAD = ["idle_wakeups_by_thread", "read_wakeups_by_thread", "write_wakeups_by_thread"]
START_UP = {"map_ms", "paint_ms", "map_cpu_ms", "rss_kib"}  # what a start-only turn measures


SERVER_START_S = 30  # Xvfb reporting its display number
NO_SESSION_BUS = "unix:path=/nonexistent/orvallo-bench-no-session-bus"
STOP_S = 10  # a server or probe ending after SIGTERM


def read_line(fd, seconds):
    """One line from `fd`, or what came of it within `seconds`."""
    text = b""
    deadline = time.monotonic() + seconds
    while not text.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            break
        chunk = os.read(fd, 256)
        if not chunk:
            break
        text += chunk
    return text.decode().strip()


def stop(process):
    process.terminate()
    try:
        process.wait(timeout=STOP_S)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def start_display():
    """An Xvfb on a free display number, which it picks and reports itself."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-ac"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        number = read_line(read_end, SERVER_START_S)
    finally:
        os.close(read_end)
    if not number:
        stop(server)
        sys.exit(f"startup_memory: Xvfb did not start within {SERVER_START_S} s")
    return server, ":" + number


def run_limited(command, seconds, **kwargs):
    """Runs `command` in a process group of its own for at most `seconds`; past that, the group
    is ended (window_probe ends its program first) and the script stops."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               start_new_session=True, **kwargs)
    try:
        out, err = process.communicate(timeout=seconds)
    except SystemExit:  # this script was ended: the group goes with it
        os.killpg(process.pid, signal.SIGTERM)
        raise
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGTERM)
        try:
            out, err = process.communicate(timeout=STOP_S)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            out, err = process.communicate(timeout=STOP_S)
        sys.exit(f"startup_memory: {command[0]} did not end within {seconds:.0f} s:\n{out}{err}")
    return subprocess.CompletedProcess(command, process.returncode, out, err)


def fresh_folder(owner):
    folder = tempfile.mkdtemp(prefix="orvallo-bench-")
    os.chmod(folder, 0o700)
    if owner is not None:
        os.chown(folder, owner.pw_uid, owner.pw_gid)
    return folder


def program_environment(session, home, runtime):
    """What a program started from the desktop's menu finds: the user's PATH and language, the
    session's display and bus."""
    return {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "LANG": os.environ.get("LANG", "C.UTF-8"),
        "DISPLAY": session["display"],
        "DBUS_SESSION_BUS_ADDRESS": session["bus"],
        "HOME": home,
        "XDG_RUNTIME_DIR": runtime,
        "QT_QPA_PLATFORM": "xcb",
    }


# What a probe may take beyond the seconds it is asked to measure: start, settle, the read and
# the write it drives, and ending the program.
PROBE_SLACK_S = 90


def run_once(probe, variant, session, settle, idle, start_only=False):
    """One start of the program under window_probe; start_only ends it once its memory is read."""
    user = variant["user"]
    owner = pwd.getpwnam(user) if user else None
    home = fresh_folder(owner)
    runtime = fresh_folder(owner)
    env = program_environment(session, home, runtime)
    command = [probe, "--settle", str(settle), "--line", variant["line"]]
    command += ["--idle", "0", "--busy", "0"] if start_only else ["--idle", str(idle)]
    if user:
        command += ["--as", user]
    if variant["drive"] and not start_only:
        command.append("--drive")
    try:
        limit = PROBE_SLACK_S + settle + (0 if start_only else idle + 5.2)
        result = run_limited(command + ["--", variant["program"]], limit, env=env, cwd=home)
    finally:
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)
    if result.returncode != 0:
        sys.exit(f"startup_memory: window_probe failed for {variant['name']} ({result.returncode}):\n"
                 f"{result.stdout}{result.stderr}")
    sample = json.loads(result.stdout)
    sample["rss_kib"] = sample["rss_kib"] / 1024  # reported in MiB
    expected = variant["line"] == "open" and variant["name"] != "reference"
    if variant["name"] != "reference" and sample["line_open"] != expected:
        sys.exit(f"startup_memory: {variant['name']}: the program {'did not open' if expected else 'opened'} its line")
    if start_only:
        sample = {key: (value if key in START_UP else None) for key, value in sample.items()
                  if key in START_UP or key in {k for k, *_ in METRICS}}
    return sample


# Where Qt's X11 platform maps a top-level window: the instructions before it are those the
# program runs until its window is mapped.
MAP_FUNCTION = "QXcbWindow::show()"


def count_instructions(probe, variant, session):
    """Instructions (callgrind) from the program's start until it maps its window, all threads
    together: unlike times, the same in every run. None where valgrind is missing."""
    valgrind = shutil.which("valgrind")
    if valgrind is None:
        return None
    folder = fresh_folder(None)
    out = os.path.join(folder, "callgrind.out")
    env = program_environment(session, folder, folder)
    command = [probe, "--settle", "0", "--idle", "0", "--busy", "0", "--line", variant["line"], "--",
               valgrind, "--tool=callgrind", f"--dump-before={MAP_FUNCTION}", f"--callgrind-out-file={out}",
               variant["program"]]
    try:
        run_limited(command, 10 * PROBE_SLACK_S, env=env, cwd=folder)  # valgrind is slow
        with open(out + ".1") as dump:  # the part before the map
            for line in dump:
                if line.startswith("totals:"):
                    return int(line.split()[1])
    except OSError:
        pass
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return None


def private_mounts_possible():
    if os.geteuid() == 0:
        return True
    try:
        return subprocess.run(["unshare", "--user", "--mount", "true"], capture_output=True, timeout=STOP_S).returncode == 0
    except subprocess.TimeoutExpired:
        return False


def spread(values):
    """median, min, max, first and third quartile"""
    values = sorted(values)
    if len(values) >= 2:
        q1, _, q3 = statistics.quantiles(values, n=4, method="inclusive")
    else:
        q1 = q3 = values[0]
    return {"median": statistics.median(values), "min": values[0], "max": values[-1], "q1": q1, "q3": q3,
            "n": len(values)}


def summarise(variants, samples):
    results = {}
    reference = samples["reference"]
    for variant in variants:
        name = variant["name"]
        runs = samples[name]
        result = {"runs": len(runs), "metrics": {}, "by_thread": {}}
        for key, *_ in METRICS:
            values = [s[key] for s in runs if s.get(key) is not None]
            if not values:
                continue
            entry = spread(values)
            # Each round ran the program next to the reference: the ratio per round.
            if name != "reference":
                ratios = [s[key] / r[key] for s, r in zip(runs, reference)
                          if s.get(key) is not None and r.get(key)]
                if ratios:
                    entry["ratio"] = spread(ratios)
            result["metrics"][key] = entry
        for key in BY_THREAD:
            names = sorted({thread for s in runs for thread in s.get(key, {})})
            if names:
                measured = [s[key] for s in runs if key in s]  # the full runs
                result["by_thread"][key] = {t: statistics.median([m.get(t, 0) for m in measured]) for t in names}
        results[name] = result
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build-bench")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--start-runs", type=int, default=21, help="further turns that only start the programs")
    parser.add_argument("--settle", type=float, default=1.0)
    parser.add_argument("--idle", type=float, default=10.0)
    parser.add_argument("--json", help="write the results here")
    parser.add_argument("--also", action="append", default=[], metavar="NAME=PROGRAM",
                        help="another program to measure against the reference, with COM1 open")
    args = parser.parse_args()
    # Ended from outside (bench/run's limit), the script still ends its Xvfb and its probe.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("startup_memory: ended from outside"))

    def write(results):
        if args.json:
            with open(args.json, "w") as out:
                json.dump(results, out, indent=1)

    if not private_mounts_possible():
        write({"skipped": "not root and no user namespaces: the programs would touch the machine's "
                          "/dev/ttyS0 and /var/lock, so none was started"})
        print("startup_memory: skipped, not root and no user namespaces", file=sys.stderr)
        return

    build = os.path.abspath(args.build)
    probe = os.path.join(build, "bench", "window_probe")
    program = os.path.join(build, "orvallo")
    root = os.geteuid() == 0
    has_port = os.path.exists("/dev/ttyS0")

    def variant(name, path, line="open", user=None, drive=False):
        return {"name": name, "program": path, "line": line, "user": user, "drive": drive}

    variants = [variant("reference", os.path.join(build, "reference_window"))]
    notes = []
    if has_port:
        variants.append(variant("orvallo, COM1 open", program, drive=True))
    else:
        notes.append("no /dev/ttyS0 on this machine for a line to stand in for: no \"COM1 open\" rows")
    variants.append(variant("orvallo, COM1 closed", program, line="refused", user="nobody" if root else None))
    for extra in args.also:
        name, _, path = extra.partition("=")
        variants.append(variant(name, os.path.abspath(path), drive=has_port))

    server, display = start_display()
    session = {"display": display, "bus": NO_SESSION_BUS}
    samples = {v["name"]: [] for v in variants}
    rounds = args.runs + args.start_runs
    try:
        for round_number in range(rounds):
            turn = round_number % len(variants)
            start_only = round_number >= args.runs
            for v in variants[turn:] + variants[:turn]:
                sample = run_once(probe, v, session, args.settle, args.idle, start_only)
                samples[v["name"]].append(sample)
                print(f"run {round_number + 1}/{rounds}{' (start only)' if start_only else ''} {v['name']}: "
                      f"{json.dumps(sample)}", file=sys.stderr)
        # Counted for the variants that run as this user: with COM1 open, the port's open is in it.
        instructions = {v["name"]: count_instructions(probe, v, session) for v in variants if v["user"] is None}
    finally:
        stop(server)

    results = summarise(variants, samples)
    for name, count in instructions.items():
        if count is not None:
            results[name]["instructions_to_map"] = count
    results["notes"] = notes
    write(results)
    for name, result in results.items():
        if name == "notes":
            continue
        for key, what, unit in METRICS:
            entry = result["metrics"].get(key)
            if entry:
                ratio = f"  {entry['ratio']['median']:.2f}x" if "ratio" in entry else ""
                print(f"{name:24} {what:32} {entry['median']:8.1f} {unit:4} "
                      f"({entry['min']:.1f}-{entry['max']:.1f}){ratio}")


if __name__ == "__main__":
    main()
