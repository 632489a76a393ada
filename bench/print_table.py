#!/usr/bin/env python3
"""Prints the one table of `make bench` from the results bench/run left in a folder:
codec.json (Google Benchmark, with a median aggregate), responsiveness.jsonl (one run a line)
and startup.json (medians from startup_memory.py).

    bench/print_table.py build-bench/bench-results
"""

import json
import os
import statistics
import sys

LINE_BYTES_PER_SECOND = 480  # 4800 baud, 8N1: ten bit times a byte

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


def row(name, value, unit, note):
    rows.append((name, value, unit, note))


def verdict(ok):
    return "ok" if ok else "MISSED"


def rate_text(bytes_per_second):
    for unit, size in (("GB/s", 1e9), ("MB/s", 1e6), ("kB/s", 1e3)):
        if bytes_per_second >= size:
            return f"{number(bytes_per_second / size)} {unit}"
    return f"{number(bytes_per_second)} B/s"


def number(value):
    if value >= 100:
        return f"{value:,.0f}"
    if value >= 10:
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
        row(name, number(time), result["time_unit"] + ("" if run.endswith("/real_time") else " CPU"),
            f"{rate_text(rate)} = {rate / LINE_BYTES_PER_SECOND:,.0f}x line rate ({verdict(rate > LINE_BYTES_PER_SECOND)})")


# key, what, unit, target ratio against the reference window (None: the ratio alone)
STARTUP_METRICS = [
    ("map_ms", "start to window mapped", "ms", 1.15),
    ("paint_ms", "start to first paint", "ms", None),
    ("map_cpu_ms", "CPU time to window mapped", "ms", None),
    ("rss_kib", "resident memory 1 s after", "MiB", 1.20),
    ("idle_cpu_ms", "CPU time over 10 s idle", "ms", None),
    ("wakeups_per_s", "wake-ups over 10 s idle", "/s", None),
    ("busy_folder_wakeups_per_s", "wake-ups idle, files change in its folder", "/s", None),
    ("busy_folder_cpu_ms", "CPU over those 5 s", "ms", None),
]
# The two timers (300 ms and 1000 ms) need 4.0 wake-ups a second, 4.33 if they never met.
WAKEUP_LIMIT = 4.4


def startup_rows(path):
    with open(path) as f:
        results = json.load(f)
    base = results["reference"]
    for name, result in results.items():
        reference = name == "reference"
        label = "reference window" if reference else name
        for key, what, unit, target in STARTUP_METRICS:
            value = result.get(key)
            if value is None:
                continue
            if reference:
                note = f"the floor, {result['runs']} runs" if key == "map_ms" else "the floor"
            elif key.endswith("wakeups_per_s"):
                note = f"target about 4 (the two timers), <= {WAKEUP_LIMIT} ({verdict(value <= WAKEUP_LIMIT)})"
            else:
                ratio = value / base[key] if base.get(key) else float("nan")
                note = f"{ratio:.2f}x reference"
                if target:
                    note += f", target <= {target:.2f}x ({verdict(ratio <= target)})"
            row(f"{label}: {what}", number(value), unit, note)


def responsiveness_rows(path):
    with open(path) as f:
        runs = [json.loads(line) for line in f if line.strip()]
    n = len(runs)

    def median(values):
        return statistics.median(list(values))

    late = median(run["flood_late_ms"] for run in runs)
    worst_late = max(run["flood_late_ms"] for run in runs)
    consumed = median(run["flood_consumed_ms"] for run in runs)
    rate = runs[0]["flood_bytes"] / (consumed / 1000)
    row(f"flood 1 MiB: longest tick gap beyond the {runs[0]['flood_tick_ms']} ms period", number(late), "ms",
        f"target <= 20 ms ({verdict(late <= 20)}); worst of {n} runs {number(worst_late)} ms")
    row("flood 1 MiB: time until the window took it all", number(consumed), "ms",
        f"{rate_text(rate)} = {rate / LINE_BYTES_PER_SECOND:,.0f}x line rate")

    # On the pseudo-terminal as it is, a send never waits for the reader.
    row("write, pseudo-terminal as is: longest block of the window thread",
        number(median(max(s["blocked_ms"] for s in run["write_pty"]) for run in runs)), "ms",
        "its output queue is always empty, so a send does not wait for the line")
    row("write, pseudo-terminal as is: longest event-loop gap (1 ms timer)",
        number(median(run["write_pty_loop_longest_gap_ms"] for run in runs)), "ms", "")

    # With a line's output queue the send waits until the emulator has read every byte, which on
    # this line takes `arrived_ms` (it reads 4 bytes each 8.3 ms, a little slower than 4800 baud).
    def beyond_line(step):
        return step["blocked_ms"] - max(step["line_ms"], step["arrived_ms"])

    blocked = median(max(s["blocked_ms"] for s in run["write_line"]) for run in runs)
    over = median(max(beyond_line(s) for s in run["write_line"]) for run in runs)
    worst_over = max(beyond_line(s) for run in runs for s in run["write_line"])
    nominal = median(max(s["blocked_ms"] - s["line_ms"] for s in run["write_line"]) for run in runs)
    row("write at 480 B/s: longest block of the window thread", number(blocked), "ms",
        "a step's 17-43 bytes need 35-90 ms at 4800 baud")
    row("write at 480 B/s: worst step's block beyond its bytes' line time", number(over), "ms",
        f"target <= 5 ms ({verdict(over <= 5)}); worst of {n} runs {number(worst_over)} ms")
    row("write at 480 B/s: the same against exact 4800-baud time", number(nominal), "ms",
        "the emulator reads a little slower than the line")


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


if __name__ == "__main__":
    main()
