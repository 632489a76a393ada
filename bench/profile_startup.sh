#!/usr/bin/env bash
# Where the start-up goes: runs the reference window and the program under callgrind until 1 s
# after each window is mapped, then lists the functions that cost the most instructions,
# callees included. Instruction counts do not depend on what else the machine is doing. As in
# `make bench`, window_probe starts each with mounts of its own, where a pseudo-terminal stands in
# for COM1 (/dev/ttyS0), so the program opens its port as a user's would and the machine's port
# and /var/lock are left alone.
#
#   bench/profile_startup.sh [BUILD_DIR] [LINES]      (build-bench, 45; needs valgrind)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-bench}")
lines=${2:-45}
out=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$out"' EXIT

# Xvfb picks a free display and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac 3>"$out/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
display=$(cat "$out/display")

for program in reference_window orvallo; do
  home=$(mktemp -d -p "$out")
  (cd "$home" && env -i PATH="$PATH" DISPLAY=":$display" HOME="$home" XDG_RUNTIME_DIR="$home" \
    "$build/bench/window_probe" --settle 1 --idle 0 --busy 0 -- \
    valgrind --tool=callgrind --callgrind-out-file="$out/$program.callgrind" "$build/$program" >/dev/null 2>&1)
  echo "== $program: instructions until 1 s after the window was mapped, callees included"
  # Recursive calls ('2) count twice; the lines that only start the program are left out.
  callgrind_annotate --inclusive=yes "$out/$program.callgrind" 2>/dev/null |
    grep -E '^ *[0-9,]+ \(' | grep -v -E "below main|libc_start|ld-linux|start_thread|clone3|'[0-9]" |
    sed -E 's/ \[[^]]*\]$//' | head -n "$lines" || true
  echo
done
