#!/usr/bin/env bash
# The real window's figures under Xvfb, beside a minimal SDL2 program (a
# 320 x 200 picture of 256 colours at scale 4 that waits for events) measured
# in the same run:
#   - start: from the start of the process to its picture in the window
#     (the median of RUNS starts each, the two programs taking turns);
#   - memory: resident size on the main screen (VmRSS) and its peak after
#     every screen was shown (VmHWM);
#   - idle: processor time used while left alone on each screen (blink off,
#     as the editor starts), and how often it wakes.
# Figures for docs/PERFORMANCE.md, not limits: nothing here fails on a number.
#
# Usage: bench/startup_memory_idle.sh [BUILD_DIR] [RUNS] [IDLE_SECONDS]
#   BUILD_DIR     a Release build of tovik (default build-release)
#   RUNS          starts of each program (default 11)
#   IDLE_SECONDS  how long each screen is left alone (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
runs=${2:-11}
idle=${3:-10}
tovik=$(cd "$build" 2>/dev/null && pwd)/tovik
if [ ! -x "$tovik" ]; then
  echo "no $build/tovik; build it first:" >&2
  echo "  cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build $build --target tovik" >&2
  exit 2
fi
for tool in Xvfb xdotool xwd c++ pkg-config; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 2; }
done

work=$(mktemp -d /tmp/tovik-bench-XXXXXX)
started=()  # every process this script started, ended by its id on exit
cleanup() {
  for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

c++ -O2 -o "$work/minimal" bench/window/minimal_sdl.cpp $(pkg-config --cflags --libs sdl2)
c++ -O2 -o "$work/probe" bench/window/window_probe.cpp $(pkg-config --cflags --libs x11)

# Xvfb picks a free display itself and writes its number once it listens.
: > "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
started+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(tr -d '\n' < "$work/display")
xdotool mousemove 0 0  # away from where the windows open

mkdir -p "$work/run"
cp "$build"/share/tovik/{secbase.PAL,secbase.CMP,SEC_CMP.bm,tovik.ref} "$work/run/"
cd "$work/run"
export HOME=$work XDG_STATE_HOME=$work/state

# Starts TITLE PROGRAM ARGS... through the probe; sets probe_pid and shown.
probe() {
  local out
  out=$("$work/probe" "$@")
  probe_pid=$(sed 's/.*pid=//' <<<"$out")
  started+=("$probe_pid")
  shown=$(sed 's/.*shown_ms=\([0-9.]*\).*/\1/' <<<"$out")
}
stop() {
  kill "$1" 2>/dev/null || true
  while kill -0 "$1" 2>/dev/null; do sleep 0.01; done
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# Processor time of every thread, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{s+=$1} END {print s}'; }
switches() { awk '/^voluntary_ctxt_switches|^nonvoluntary_ctxt_switches/ {s+=$2} END {print s}' /proc/"$1"/status; }
kib() { awk -v k="$2" '$1 == k":" {print $2}' /proc/"$1"/status; }
# Leaves PID alone for $idle seconds; prints the share of one core it used
# (with the processor time itself, in microseconds) and its wake-ups a second.
idle_use() {
  local c0 c1 w0 w1
  c0=$(cpu_ns "$1"); w0=$(switches "$1")
  sleep "$idle"
  c1=$(cpu_ns "$1"); w1=$(switches "$1")
  awk -v c=$((c1 - c0)) -v w=$((w1 - w0)) -v s="$idle" \
    'BEGIN {printf "%.3f_%%_(%d_µs) %.1f\n", c / (s * 1e9) * 100, c / 1000, w / s}'
}

echo "== start (median of $runs each, taking turns)" >&2
: > "$work/tovik.ms"; : > "$work/minimal.ms"
for _ in $(seq "$runs"); do
  probe tovik "$tovik" --scale 4; echo "$shown" >> "$work/tovik.ms"; stop "$probe_pid"
  probe minimal "$work/minimal"; echo "$shown" >> "$work/minimal.ms"; stop "$probe_pid"
done
tovik_start=$(median < "$work/tovik.ms")
minimal_start=$(median < "$work/minimal.ms")

echo "== memory and idle: the minimal program" >&2
probe minimal "$work/minimal"
minimal=$probe_pid
sleep 1
minimal_rss=$(kib "$minimal" VmRSS)
read -r minimal_cpu minimal_wake < <(idle_use "$minimal")
stop "$minimal"

echo "== memory and idle: tovik, screen by screen" >&2
probe tovik "$tovik" --scale 4
editor=$probe_pid
window=$(xdotool search --name '^tovik( - |$)' | head -1)
xdotool windowfocus --sync "$window"
sleep 1
tovik_rss=$(kib "$editor" VmRSS)
declare -A cpu wake
last_picture=
# Measures the screen that the keys before it opened, once its picture has
# settled, after making sure that it is a new picture.
measure() {
  sleep 1
  local picture
  picture=$(xwd -silent -id "$window" | md5sum)
  if [ "$picture" = "$last_picture" ]; then
    echo "the keys did not change the screen before '$1'" >&2
    exit 1
  fi
  last_picture=$picture
  read -r "cpu[$1]" "wake[$1]" < <(idle_use "$editor")
}
measure main
xdotool key F2; measure grid
xdotool key F3; measure preview
xdotool key F4 F7; measure info
xdotool key space F1; measure reference
tovik_hwm=$(kib "$editor" VmHWM)
stop "$editor"

mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
echo
echo "| figure | tovik | minimal SDL2 program | aim |"
echo "|---|---|---|---|"
echo "| start to picture shown, median of $runs | $tovik_start ms | $minimal_start ms | within 1.5 x the minimal program |"
echo "| resident memory on the main screen (VmRSS) | $(mib "$tovik_rss") MiB | $(mib "$minimal_rss") MiB | under 24 MiB |"
echo "| peak resident memory after every screen (VmHWM) | $(mib "$tovik_hwm") MiB | | |"
for screen in main grid preview info reference; do
  echo "| idle, $screen screen, ${idle} s: processor, wake-ups | ${cpu[$screen]//_/ } of a core, ${wake[$screen]}/s | ${minimal_cpu//_/ }, $minimal_wake/s | under 0.2 % |"
done
