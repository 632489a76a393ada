#!/usr/bin/env python3
"""Start-up, memory and idle cost of the program against the reference window.

Starts the programs one after another on an Xvfb display of this script's own, each run with a
fresh HOME and XDG_RUNTIME_DIR and started in that HOME, as from the desktop's menu. The programs
take turns, and the order turns round every round, so a slow spell of the machine falls on each
alike. window_probe measures every run: time to the window mapped and to its first paint, CPU
time until mapped, resident memory 1 s later, CPU time and wake-ups over the next 10 s of
idleness, then wake-ups and CPU time over 5 s while files come and go in the working folder.

The program opens "COM1" (/dev/ttyS0) at start. Run as root it has the port open; run as the
user "nobody" the open fails, as for a user outside the group dialout, and the port stays closed.
Without root only the one case the current user gets is measured.

    bench/startup_memory.py [--build build-bench] [--runs 7] [--json results.json]
                            [--also NAME=PROGRAM ...]

--also adds another build of the program to the turns, to try a change against the same reference.
"""

import argparse
import json
import os
import pwd
import shutil
import statistics
import subprocess
import sys
import tempfile

METRICS = [  # key, what, unit, target ratio against the reference (None: the ratio alone)
    ("map_ms", "start to window mapped", "ms", 1.15),
    ("paint_ms", "start to first paint", "ms", None),
    ("map_cpu_ms", "CPU time to window mapped", "ms", None),
    ("rss_kib", "resident memory 1 s after", "MiB", 1.20),
    ("idle_cpu_ms", "CPU time over 10 s idle", "ms", None),
    ("wakeups_per_s", "wake-ups while idle", "/s", None),
    ("busy_folder_wakeups_per_s", "wake-ups, working folder busy", "/s", None),
    ("busy_folder_cpu_ms", "CPU over 5 s, folder busy", "ms", None),
]


def start_display():
    """An Xvfb on a free display number, which it picks and reports itself."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-ac"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as reader:
        number = reader.readline().strip()
    if not number:
        server.kill()
        sys.exit("startup_memory: Xvfb did not start")
    return server, ":" + number


def fresh_folder(owner):
    folder = tempfile.mkdtemp(prefix="orvallo-bench-")
    os.chmod(folder, 0o700)
    if owner is not None:
        os.chown(folder, owner.pw_uid, owner.pw_gid)
    return folder


def run_once(probe, program, user, display, settle, idle):
    owner = pwd.getpwnam(user) if user else None
    home = fresh_folder(owner)
    runtime = fresh_folder(owner)
    env = {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "LANG": os.environ.get("LANG", "C.UTF-8"),
        "DISPLAY": display,
        "HOME": home,
        "XDG_RUNTIME_DIR": runtime,
        "QT_QPA_PLATFORM": "xcb",
    }
    command = [probe, "--settle", str(settle), "--idle", str(idle)]
    if user:
        command += ["--as", user]
    try:
        result = subprocess.run(command + ["--", program], env=env, cwd=home, check=True, capture_output=True,
                                text=True)
    finally:
        shutil.rmtree(home, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)
    sample = json.loads(result.stdout)
    sample["rss_kib"] = sample["rss_kib"] / 1024  # reported in MiB
    return sample


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build-bench")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--settle", type=float, default=1.0)
    parser.add_argument("--idle", type=float, default=10.0)
    parser.add_argument("--json", help="write the medians here")
    parser.add_argument("--also", action="append", default=[], metavar="NAME=PROGRAM",
                        help="another program to measure against the reference, as the current user")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    probe = os.path.join(build, "bench", "window_probe")
    program = os.path.join(build, "orvallo")
    variants = [("reference", os.path.join(build, "reference_window"), None)]
    if os.geteuid() == 0:
        variants += [("orvallo, COM1 open", program, None), ("orvallo, COM1 closed", program, "nobody")]
    else:
        state = "open" if os.access("/dev/ttyS0", os.R_OK | os.W_OK) else "closed"
        variants += [(f"orvallo, COM1 {state}", program, None)]
    for extra in args.also:
        name, _, path = extra.partition("=")
        variants.append((name, os.path.abspath(path), None))

    # Opening the port leaves 4800 baud on it; the console that may live there gets its own
    # settings back afterwards.
    saved_tty = None
    if os.geteuid() == 0 and os.path.exists("/dev/ttyS0"):
        saved = subprocess.run(["stty", "-F", "/dev/ttyS0", "-g"], capture_output=True, text=True)
        saved_tty = saved.stdout.strip() if saved.returncode == 0 else None

    server, display = start_display()
    samples = {name: [] for name, _, _ in variants}
    try:
        for round_number in range(args.runs):
            turn = round_number % len(variants)
            for name, path, user in variants[turn:] + variants[:turn]:
                sample = run_once(probe, path, user, display, args.settle, args.idle)
                samples[name].append(sample)
                print(f"run {round_number + 1}/{args.runs} {name}: {json.dumps(sample)}", file=sys.stderr)
    finally:
        server.terminate()
        server.wait()
        if saved_tty:
            subprocess.run(["stty", "-F", "/dev/ttyS0", saved_tty], check=False)

    results = {}
    for name, _, _ in variants:
        results[name] = {"runs": len(samples[name])}
        for key, *_ in METRICS:
            values = [s[key] for s in samples[name] if s.get(key) is not None]
            results[name][key] = statistics.median(values) if values else None
    if args.json:
        with open(args.json, "w") as out:
            json.dump(results, out, indent=1)

    base = results["reference"]
    print(f"{'program':24} {'metric':30} {'median':>8} {'unit':4} ratio")
    for name, _, _ in variants:
        for key, what, unit, target in METRICS:
            value = results[name][key]
            if value is None:
                continue
            ratio = "" if name == "reference" or not base[key] else f"{value / base[key]:.2f}x"
            if ratio and target:
                ratio += f" (target {target:.2f}x)"
            print(f"{name:24} {what:30} {value:8.1f} {unit:4} {ratio}")


if __name__ == "__main__":
    main()
