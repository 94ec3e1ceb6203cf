#!/usr/bin/env bash
# How long ./run-tests takes after a first build, on the machine as it is and
# while the machine is busy: first with JOBS processes that only spin
# (`yes`), then beside a parallel build (-jJOBS) of a copy of the tree, begun
# again and again for as long as the tests run. Each figure is the wall time
# of the whole command, with the kill loop's own line (how many kills it made
# in how long) and the load average at the start.
#
# Usage: bench/run_tests_under_load.sh [JOBS] [RUNS]     (defaults: 10 1)
#
# The suite is built once first, so that no figure counts the build. The
# copy that is built beside it lives in a temporary folder and goes at the
# end, with every process this script started.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${1:-10}
runs=${2:-1}
copy=$(mktemp -d)
loaders=()
stop_loaders() {
  local p
  for p in "${loaders[@]}"; do kill -- "-$p" 2>/dev/null || kill "$p" 2>/dev/null || true; done
  for p in "${loaders[@]}"; do wait "$p" 2>/dev/null || true; done
  loaders=()
}
cleanup() {
  stop_loaders
  rm -rf "$copy"
}
trap cleanup EXIT

./run-tests >/dev/null
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z | xargs -0 cp --parents -t "$copy"
else
  tar -cf - --exclude='./build*' . | tar -xf - -C "$copy"
fi

one_run() {
  local what=$1 load start took kills
  load=$(cut -d' ' -f1 /proc/loadavg)
  start=$(date +%s.%N)
  ./run-tests >"$copy/run.log" 2>&1
  took=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
  kills=$(grep -h "kills in" build/Testing/Temporary/LastTest.log | tail -1 | cut -d';' -f1)
  printf '%-44s %6.1f s   load %-6s %s\n' "$what" "$took" "$load" "$kills"
}

for _ in $(seq "$runs"); do one_run "the machine as it is"; done

for _ in $(seq "$jobs"); do
  setsid yes >/dev/null &
  loaders+=($!)
done
sleep 2
for _ in $(seq "$runs"); do one_run "$jobs processes spinning"; done
stop_loaders

# shellcheck disable=SC2016
setsid bash -c 'while :; do
  rm -rf "$1/b"
  cmake -S "$1" -B "$1/b" -G Ninja -DBUILD_TESTING=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null 2>&1
  cmake --build "$1/b" -j"$2" >/dev/null 2>&1
done' building "$copy" "$jobs" &
loaders+=($!)
sleep 8
for _ in $(seq "$runs"); do one_run "beside a build of the tree at -j$jobs"; done
stop_loaders
