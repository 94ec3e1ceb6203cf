#!/usr/bin/env bash
# Builds the fuzz targets (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and, for each target:
#
#   1. fuzzes it for SECONDS from a scratch copy of its hand-made seeds
#      (fuzz/seeds/TARGET) and of the corpus the last run left
#      (fuzz/corpus/TARGET);
#   2. replays every input of the grown corpus once with leak checking on, a
#      short run of its own (during the fuzzing itself LeakSanitizer is off:
#      libFuzzer would otherwise run every input again that allocates more
#      than it frees, which the slow ones always seem to);
#   3. minimises the grown corpus into fuzz/corpus/TARGET, so that the next
#      run starts where this one ended (commit it to keep it): the fewest
#      inputs that reach every edge it reached, which keeps the folder small
#      and the next run's start short.
#
# Exits non-zero on any finding and prints the path of the input that caused
# it; replay such an input with  build-fuzz/fuzz/fuzz_TARGET FILE.
#
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#   SECONDS   per target, 60 by default
#   TARGET    pal cmp bm statement names editor script gpl jasc act png
#             (all by default)
# Environment:
#   FUZZ_BUILD        the build folder (build-fuzz)
#   FUZZ_PARALLEL     how many targets run at once (1); each uses one core
#   FUZZ_KEEP_CORPUS  0 leaves fuzz/corpus as it was (1)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
all=(pal cmp bm statement names editor script gpl jasc act png)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
build=${FUZZ_BUILD:-build-fuzz}
parallel=${FUZZ_PARALLEL:-1}
keep_corpus=${FUZZ_KEEP_CORPUS:-1}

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

# Input lengths: enough for a bitmap larger than the table, for the 16
# statements of 77 characters that the statement target runs, and for a
# session of a thousand keys. Inputs that run longest (a palette sort of
# 32768 column passes) take well under a second in this build.
limits() {
  case $1 in
    bm|png) echo "-max_len=65536" ;;
    pal|cmp|gpl|jasc|act) echo "-max_len=16384" ;;
    statement) echo "-max_len=1280" ;;
    editor) echo "-max_len=1024" ;;
    *) echo "-max_len=4096" ;;
  esac
}

# The options of every run. The power schedule favours the inputs that run
# fast, so that the slow ones do not take most of the time.
common() {
  echo "-timeout=10 -rss_limit_mb=2048 -entropic_scale_per_exec_time=1 -print_final_stats=1"
}

run_target() {
  local t=$1
  local corpus="$scratch/$t"
  local log="$findings/$t.log"
  rm -f "$findings/$t"-*
  mkdir -p "$corpus"
  cp "fuzz/seeds/$t"/* "$corpus"/
  if [ -d "fuzz/corpus/$t" ]; then cp "fuzz/corpus/$t"/* "$corpus"/ 2>/dev/null || true; fi
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # shellcheck disable=SC2046
  "$build/fuzz/fuzz_$t" "$corpus" $(limits "$t") $(common) -detect_leaks=0 \
    -max_total_time="$seconds" -artifact_prefix="$findings/$t-" >"$log" 2>&1 || return 1
  # shellcheck disable=SC2046
  "$build/fuzz/fuzz_$t" "$corpus" $(limits "$t") $(common) -detect_leaks=1 -runs=0 \
    -artifact_prefix="$findings/$t-leak-" >"$findings/$t.leaks.log" 2>&1 || return 2
  if [ "$keep_corpus" = 1 ]; then
    local minimised="$scratch/$t.minimised"
    mkdir -p "$minimised"
    # shellcheck disable=SC2046
    "$build/fuzz/fuzz_$t" -merge=1 -use_counters=0 "$minimised" "$corpus" $(limits "$t") \
      -timeout=10 -rss_limit_mb=2048 -detect_leaks=0 >"$findings/$t.merge.log" 2>&1 || return 3
    rm -rf "fuzz/corpus/$t"
    cp -r "$minimised" "fuzz/corpus/$t"
  fi
}

summary() {
  local t=$1 rc=$2
  local log="$findings/$t.log"
  local runs rate time artifact inputs grown
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  time=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -1 | awk '{print $5}')
  artifact=$(ls "$findings/$t"-* 2>/dev/null | head -1 || true)
  grown=$(find "$scratch/$t" -type f 2>/dev/null | wc -l)
  if [ "$keep_corpus" = 1 ]; then
    inputs="minimised to $(find "fuzz/corpus/$t" -type f 2>/dev/null | wc -l) in fuzz/corpus/$t"
  else
    inputs="fuzz/corpus/$t left as it was"
  fi
  if [ "$rc" -eq 0 ] && [ -z "$artifact" ]; then
    echo "fuzz_$t: ${runs:-?} executions in ${time:-$seconds} s (${rate:-?}/s), no finding;" \
      "no leak in the $grown inputs replayed, $inputs"
    return 0
  fi
  local what=fuzzing
  [ "$rc" -eq 2 ] && what="the leak check" && log="$findings/$t.leaks.log"
  [ "$rc" -eq 3 ] && what="minimising the corpus" && log="$findings/$t.merge.log"
  echo "fuzz_$t: FINDING in $what (exit $rc) after ${runs:-?} executions"
  grep -m1 -E 'tovik fuzz finding|ERROR: (AddressSanitizer|libFuzzer|LeakSanitizer)|runtime error' "$log" || true
  echo "  input: ${artifact:-none written}; log: $log"
  return 1
}

status=0
pids=()
names=()
for t in "${targets[@]}"; do
  if [ ! -d "fuzz/seeds/$t" ]; then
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
