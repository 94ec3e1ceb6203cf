#!/usr/bin/env bash
# How much of one core the editor uses while it sits idle in its real window,
# under a virtual X display (Xvfb): first as it starts, with the cursor blink
# off, then with the blink switched on (F6). Also reports its resident memory, how often it
# wakes, and that SIGTERM ends it with status 0.
#
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]     (defaults: build 30)
# Needs: Xvfb and xdotool (Debian packages xvfb and xdotool).
#
# Processor time is read from /proc/PID/task/*/schedstat (nanoseconds on the
# processor, every thread), so a figure of a few hundredths of a percent is
# measured, not rounded to the 10 ms ticks of /proc/PID/stat.
set -euo pipefail

build=${1:-build}
seconds=${2:-30}
tovik=$(cd "$build" && pwd)/tovik
share=$(cd "$build" && pwd)/share/tovik
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is not installed" >&2; exit 2; }
done
[ -x "$tovik" ] || { echo "idle_cpu: no program at $tovik (build first)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
tovik_pid=""
cleanup() {
  [ -n "$tovik_pid" ] && kill "$tovik_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
n=90
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$n"
for _ in $(seq 50); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.1
done

cp "$share"/* "$work/"
(cd "$work" && exec "$tovik" --seed 1) >"$work/tovik.log" 2>&1 &
tovik_pid=$!
window=$(timeout 20 xdotool search --sync --pid "$tovik_pid" --name tovik | head -1)
[ -n "$window" ] || { echo "idle_cpu: the window did not open" >&2; cat "$work/tovik.log" >&2; exit 1; }
# The pointer rests over the picture, as a user's would.
xdotool mousemove --window "$window" 300 300
sleep 2

cpu_ns() {
  local total=0 t
  for t in /proc/"$tovik_pid"/task/*/schedstat; do
    read -r ns _ _ <"$t"
    total=$((total + ns))
  done
  echo "$total"
}
wakeups() {
  awk '/ctxt_switches/ {s += $2} END {print s}' /proc/"$tovik_pid"/task/*/status
}
measure() {
  local label=$1 c0 c1 w0 w1 t0 t1
  c0=$(cpu_ns); w0=$(wakeups); t0=$(date +%s%N)
  sleep "$seconds"
  c1=$(cpu_ns); w1=$(wakeups); t1=$(date +%s%N)
  awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v w=$((w1 - w0)) -v label="$label" 'BEGIN {
    printf "%-28s %7.3f %% of one core, %6.1f wake-ups/s\n", label, 100 * c / t, w * 1e9 / t }'
}

echo "tovik idle in a 960 x 600 window under Xvfb, ${seconds} s each"
measure "blink off (as started):"
xdotool windowfocus --sync "$window" key F6
sleep 1
measure "cursor blinking (F6):"
awk '/^VmRSS/ {printf "resident memory:             %.1f MiB\n", $2 / 1024}' /proc/"$tovik_pid"/status

kill -TERM "$tovik_pid"
status=0
wait "$tovik_pid" || status=$?
tovik_pid=""
echo "exit status after SIGTERM: $status"
