#!/usr/bin/env bash
# Builds the fuzz targets (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each one for SECONDS, starting from a
# scratch copy of its seed corpus in fuzz/corpus (the committed corpus never
# grows). Exits non-zero on any finding and prints the path of the input that
# caused it; replay such an input with  build-fuzz/fuzz/fuzz_TARGET FILE.
#
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#   SECONDS   per target, 60 by default
#   TARGET    pal cmp bm statement names editor script gpl jasc act png
#             (all by default)
# Environment:
#   FUZZ_BUILD     the build folder (build-fuzz)
#   FUZZ_PARALLEL  how many targets run at once (1); each uses one core
#   FUZZ_KEEP      a folder to keep each target's grown corpus in
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
all=(pal cmp bm statement names editor script gpl jasc act png)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
build=${FUZZ_BUILD:-build-fuzz}
parallel=${FUZZ_PARALLEL:-1}

# The toolchain comes from scripts/setup.sh; this script installs nothing
# unless clang is missing, and then only through setup.sh.
if ! command -v clang++ >/dev/null; then
  CC=clang CXX=clang++ scripts/setup.sh "$build" -DTOVIK_FUZZ=ON -DTOVIK_WINDOW=OFF
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DTOVIK_FUZZ=ON -DTOVIK_WINDOW=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target tovik_fuzz

findings="$build/findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$findings"

# Per-input time limits: a few statements are slow by design (a SORT over
# PAL[0-255][0-32767] wraps the components thousands of times), so the
# statement and editor targets get a generous one. Input lengths: enough for
# a bitmap larger than the table, and for a long session of keys.
limits() {
  case $1 in
    statement|editor) echo "-timeout=60 -max_len=4096" ;;
    bm) echo "-timeout=10 -max_len=65536" ;;
    pal|cmp|gpl|jasc|act) echo "-timeout=10 -max_len=16384" ;;
    png) echo "-timeout=10 -max_len=65536" ;;
    *) echo "-timeout=10 -max_len=4096" ;;
  esac
}

run_target() {
  local t=$1
  local corpus="$scratch/$t"
  local log="$findings/$t.log"
  rm -f "$findings/$t"-*
  cp -r "fuzz/corpus/$t" "$corpus"
  local rc=0
  # shellcheck disable=SC2046
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/fuzz_$t" "$corpus" $(limits "$t") -max_total_time="$seconds" \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$t-" \
      >"$log" 2>&1 || rc=$?
  if [ -n "${FUZZ_KEEP:-}" ]; then
    mkdir -p "$FUZZ_KEEP/$t" && cp -r "$corpus/." "$FUZZ_KEEP/$t/"
  fi
  return $rc
}

summary() {
  local t=$1 rc=$2
  local log="$findings/$t.log"
  local runs rate time artifact
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  time=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -1 | awk '{print $5}')
  artifact=$(ls "$findings/$t"-* 2>/dev/null | head -1 || true)
  if [ "$rc" -eq 0 ] && [ -z "$artifact" ]; then
    echo "fuzz_$t: ${runs:-?} executions in ${time:-$seconds} s (${rate:-?}/s), no finding"
    return 0
  fi
  echo "fuzz_$t: FINDING (exit $rc) after ${runs:-?} executions"
  grep -m1 -E 'tovik fuzz finding|ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer)|runtime error' "$log" || true
  echo "  input: ${artifact:-none written}; log: $log"
  return 1
}

status=0
pids=()
names=()
for t in "${targets[@]}"; do
  if [ ! -d "fuzz/corpus/$t" ]; then
    echo "fuzz.sh: no target $t (the targets: ${all[*]})" >&2
    exit 2
  fi
  run_target "$t" &
  pids+=($!)
  names+=("$t")
  if [ ${#pids[@]} -ge "$parallel" ]; then
    rc=0; wait "${pids[0]}" || rc=$?
    summary "${names[0]}" "$rc" || status=1
    pids=("${pids[@]:1}"); names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  rc=0; wait "${pids[$i]}" || rc=$?
  summary "${names[$i]}" "$rc" || status=1
done
exit $status
