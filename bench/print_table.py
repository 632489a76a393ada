#!/usr/bin/env python3
"""Prints the one table of `make bench` from the results bench/run left in a folder:
codec.json (Google Benchmark, with a median aggregate), responsiveness.jsonl (one run a line)
and startup.json (from startup_memory.py).

    bench/print_table.py build-bench/bench-results

A row says "ok" only for a figure that is possible and meets its target, "MISSED" for one that
does not meet it, and "INVALID" for one that cannot be right (negative, missing, or measured
under conditions that did not hold); any INVALID row makes the exit status non-zero.
"""

import json
import math
import os
import statistics
import sys

LINE_BYTES_PER_SECOND = 480  # 4800 baud, 8N1: ten bit times a byte
# A step that waits for the line blocks at least its bytes' line time; this much less is the
# timer's own imprecision, anything more means the sends did not wait.
PACING_TOLERANCE_MS = 2.0

CODEC_NAMES = {
    "BM_EncodePath": "path codec: encodePath",
    "BM_DecodePath": "path codec: decodePath",
    "BM_ExtractFrequency": "path codec: extractFrequency",
    "BM_BuildSlotRequest": "message: buildSlotRequest",
    "BM_BuildParameterRequest": "message: buildParameterRequest",
    "BM_BuildSlotWrite": "message: buildSlotWrite",
    "BM_BuildParameterWrite": "message: buildParameterWrite",
    "BM_ParseSlotReport": "message: parseSlotReport",
    "BM_ParseParameterReport": "message: parseParameterReport",
    "BM_TrimPacket": "trimPacket",
    "BM_WriteConfigFile": "file: writeConfigFile (bytes)",
    "BM_ReadConfigFile": "file: readConfigFile (bytes)",
    "BM_SaveConfigFile/real_time": "file: save to disk (synced)",
    "BM_LoadConfigFile/real_time": "file: load from disk",
}

rows = []
invalid = []


def row(name, value, unit, note):
    rows.append((name, value, unit, note))


def possible(value, low=0.0):
    return value is not None and math.isfinite(value) and value >= low


def verdict(value, limit, low=0.0, name=""):
    """ok / MISSED for a possible figure against its upper limit, INVALID otherwise."""
    if not possible(value, low):
        invalid.append(name)
        return "INVALID"
    return "ok" if value <= limit else "MISSED"


def rate_text(bytes_per_second):
    for unit, size in (("GB/s", 1e9), ("MB/s", 1e6), ("kB/s", 1e3)):
        if bytes_per_second >= size:
            return f"{number(bytes_per_second / size)} {unit}"
    return f"{number(bytes_per_second)} B/s"


def number(value):
    if value is None or not math.isfinite(value):
        return "-"
    if abs(value) >= 100:
        return f"{value:,.0f}"
    if abs(value) >= 10:
        return f"{value:.1f}"
    return f"{value:.2f}"


def codec_rows(path):
    with open(path) as f:
        results = json.load(f)["benchmarks"]
    for result in results:
        if result.get("aggregate_name") != "median":
            continue
        run = result["run_name"]
        if run.startswith("BM_Framer/"):
            chunk = run.split("chunk:")[1].split("/")[0]
            kind = "noise" if run.endswith("noise:1") else "reports"
            name = f"framer: 1 MiB of {kind} in {chunk}-byte chunks"
        else:
            name = CODEC_NAMES.get(run, run)
        time = result["real_time"] if run.endswith("/real_time") else result["cpu_time"]
        rate = result["bytes_per_second"]
        # Faster than the line is the target: the verdict is on how many line times a byte takes.
        state = verdict(LINE_BYTES_PER_SECOND / rate if rate > 0 else -1, 1, name=name)
        row(name, number(time), result["time_unit"] + ("" if run.endswith("/real_time") else " CPU"),
            f"{rate_text(rate)} = {rate / LINE_BYTES_PER_SECOND:,.0f}x line rate ({state})")


# key, what, unit, target: ("ratio", limit) against the reference, ("rate", text, limit), or None
STARTUP_METRICS = [
    ("map_ms", "start to window mapped", "ms", ("ratio", 1.05)),
    ("paint_ms", "start to first paint", "ms", None),
    ("map_cpu_ms", "CPU time to window mapped", "ms", ("ratio", 1.05)),
    ("rss_kib", "resident memory 1 s after", "MiB", ("ratio", 1.05)),
    ("wakeups_per_s", "wake-ups over 10 s idle", "/s", ("rate", "target 0", 0.2)),
    ("idle_cpu_ms", "CPU time over those 10 s", "ms", None),
    ("busy_folder_wakeups_per_s", "wake-ups idle, files change in its folder", "/s", ("rate", "target 0", 0.2)),
    ("busy_folder_cpu_ms", "CPU over those 5 s", "ms", None),
    # The read's 300 ms timer alone wakes it 3.33 times a second, the write's 1000 ms timer once.
    ("read_wakeups_per_s", "wake-ups during a read", "/s", ("rate", "target about 3.3 (the 300 ms timer)", 3.67)),
    ("write_wakeups_per_s", "wake-ups during a write", "/s", ("rate", "target about 1 (the 1000 ms timer)", 1.1)),
]
THREADS = {"orvallo": "main", "QXcbEventQueue": "X reader", "Thread (pooled)": "Qt worker pool"}
BY_THREAD = {"wakeups_per_s": "idle_wakeups_by_thread", "read_wakeups_per_s": "read_wakeups_by_thread",
             "write_wakeups_per_s": "write_wakeups_by_thread"}


def by_thread_text(result, key):
    threads = result.get("by_thread", {}).get(BY_THREAD.get(key), {})
    parts = [f"{THREADS.get(name, name)} {number(value)}"
             for name, value in sorted(threads.items(), key=lambda item: -item[1]) if value > 0]
    return "; by thread: " + ", ".join(parts) if parts else ""


def startup_rows(path):
    with open(path) as f:
        results = json.load(f)
    if "skipped" in results:
        row("start-up, memory, wake-ups", "-", "", f"skipped: {results['skipped']}")
        return
    for note in results.pop("notes", []):
        row("start-up, memory, wake-ups", "-", "", note)
    for name, result in results.items():
        reference = name == "reference"
        label = "reference window" if reference else name
        for key, what, unit, target in STARTUP_METRICS:
            entry = result["metrics"].get(key)
            if entry is None:
                continue
            value = entry["median"]
            runs = f"{entry.get('n', result['runs'])} runs {number(entry['min'])}-{number(entry['max'])}"
            if reference:
                note = f"the floor; {runs}"
            elif target and target[0] == "ratio":
                ratio = entry.get("ratio")
                if ratio is None:
                    note = f"no reference figure ({verdict(None, 0, name=f'{label}: {what}')}); {runs}"
                else:
                    state = verdict(ratio["median"], target[1], low=1e-9, name=f"{label}: {what}")
                    note = (f"{ratio['median']:.2f}x reference, target <= {target[1]:.2f}x ({state}); "
                            f"per-run ratio {ratio['min']:.2f}-{ratio['max']:.2f}x (IQR {ratio['q1']:.2f}-{ratio['q3']:.2f}x); "
                            f"{runs}")
            elif target and target[0] == "rate":
                state = verdict(value, target[2], name=f"{label}: {what}")
                note = f"{target[1]}, <= {target[2]} ({state}); {runs}{by_thread_text(result, key)}"
            else:
                ratio = entry.get("ratio")
                note = (f"{ratio['median']:.2f}x reference; " if ratio else "") + runs
            row(f"{label}: {what}", number(value), unit, note)
        count = result.get("instructions_to_map")
        base = results.get("reference", {}).get("instructions_to_map")
        if count is not None:
            what = f"{label}: instructions to window mapped"
            if reference or not base:
                note = "the floor; callgrind, the same in every run" if reference else "callgrind"
            else:
                state = verdict(count / base, 1.05, low=1e-9, name=what)
                note = f"{count / base:.3f}x reference, target <= 1.05x ({state}); callgrind, the same in every run"
            row(what, number(count / 1e6), "M", note)


def responsiveness_rows(path):
    with open(path) as f:
        runs = [json.loads(line) for line in f if line.strip()]
    skipped = [run["skipped"] for run in runs if "skipped" in run]
    if skipped:
        row("responsiveness", "-", "", f"skipped: {skipped[0]}")
        return
    n = len(runs)

    def median(values):
        return statistics.median(list(values))

    late = median(run["flood_late_ms"] for run in runs)
    worst_late = max(run["flood_late_ms"] for run in runs)
    consumed = median(run["flood_consumed_ms"] for run in runs)
    rate = runs[0]["flood_bytes"] / (consumed / 1000) if consumed > 0 else float("nan")
    name = f"flood 1 MiB: longest tick gap beyond the {runs[0]['flood_tick_ms']} ms period"
    row(name, number(late), "ms", f"target <= 20 ms ({verdict(late, 20, name=name)}); worst of {n} runs {number(worst_late)} ms")
    row("flood 1 MiB: time until the window took it all", number(consumed), "ms",
        f"{rate_text(rate)} = {rate / LINE_BYTES_PER_SECOND:,.0f}x line rate" if possible(rate, 1e-9) else "INVALID")

    # Each step's send waits until the line has carried its bytes, so it blocks at least their
    # line time. Where a run's steps did not, or its port's queue was never seen holding bytes,
    # the sends did not wait and these rows measure nothing.
    def paced(run):
        steps = run["write_line"]
        return (run["line_queue_answers"] > 0 and run["line_bytes_written"] == sum(s["bytes"] for s in steps)
                and all(s["blocked_ms"] >= s["line_ms"] - PACING_TOLERANCE_MS for s in steps))

    unpaced = [i + 1 for i, run in enumerate(runs) if not paced(run)]
    blocked = median(max(s["blocked_ms"] for s in run["write_line"]) for run in runs)
    beyond = [max(s["blocked_ms"] - s["line_ms"] for s in run["write_line"]) for run in runs]
    over = median(beyond)
    name = "write at 480 B/s: worst step's block beyond its bytes' line time"
    if unpaced:
        invalid.append(name)
        why = (f"INVALID: in run(s) {', '.join(map(str, unpaced))} of {n} a step returned before its bytes' "
               f"line time (less {PACING_TOLERANCE_MS:g} ms), so the sends did not wait for the line")
        row("write at 480 B/s: longest block of the window thread", number(blocked), "ms", why)
        row(name, number(over), "ms", why)
        return
    sizes = [s["bytes"] for run in runs for s in run["write_line"]]
    row("write at 480 B/s: longest block of the window thread", number(blocked), "ms",
        f"a step's {min(sizes)}-{max(sizes)} bytes need {number(min(sizes) * 1000 / LINE_BYTES_PER_SECOND)}-"
        f"{number(max(sizes) * 1000 / LINE_BYTES_PER_SECOND)} ms at 4800 baud; the send waits for them")

    # Where the worst step of each run spent its excess: its own work before the send began, and
    # the send's polling after the line fell idle.
    def split(run):
        step = max(run["write_line"], key=lambda s: s["blocked_ms"] - s["line_ms"])
        return step["send_at_ms"], step["queue_empty_at_ms"] - step["send_at_ms"] - step["line_ms"]

    before_send = median(split(run)[0] for run in runs)
    polling = median(split(run)[1] for run in runs)
    row(name, number(over), "ms", f"target <= 5 ms ({verdict(over, 5, name=name)}); worst of {n} runs {number(max(beyond))} ms; "
        f"of it, before the send {number(before_send)} ms, the queue's polling {number(polling)} ms")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build-bench/bench-results"
    for file, make_rows in (("codec.json", codec_rows), ("startup.json", startup_rows),
                            ("responsiveness.jsonl", responsiveness_rows)):
        path = os.path.join(folder, file)
        if os.path.exists(path):
            make_rows(path)
    widths = [max(len(r[i]) for r in rows + [("benchmark", "median", "unit", "")]) for i in range(3)]
    print(f"{'benchmark':{widths[0]}}  {'median':>{widths[1]}}  {'unit':{widths[2]}}  target / ratio")
    for name, value, unit, note in rows:
        print(f"{name:{widths[0]}}  {value:>{widths[1]}}  {unit:{widths[2]}}  {note}")
    if invalid:
        print(f"\nINVALID: {len(invalid)} row(s) measured nothing they claim: " + "; ".join(invalid), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
