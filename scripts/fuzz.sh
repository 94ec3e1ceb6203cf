#!/usr/bin/env bash
# Builds the fuzz targets (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and, for each target, several targets at once:
#
#   1. fuzzes it for SECONDS from a scratch copy of its hand-made seeds
#      (fuzz/seeds/TARGET), of the corpus kept in the tree
#      (fuzz/corpus/TARGET) and of the corpus the last run in this build
#      folder left (BUILD/corpus/TARGET);
#   2. replays every input of the grown corpus once with leak checking on, a
#      short run of its own (during the fuzzing itself LeakSanitizer is off:
#      libFuzzer would otherwise run every input again that allocates more
#      than it frees, which the slow ones always seem to);
#   3. minimises the grown corpus into BUILD/corpus/TARGET, so that the next
#      run here starts where this one ended: the fewest inputs that reach
#      every edge it reached, which keeps the folder small and the next
#      run's start short. Only with --keep-corpus does the minimised corpus
#      also replace fuzz/corpus/TARGET (commit it to keep it); otherwise the
#      run changes nothing in the tree.
#
# Exits non-zero on any finding and prints the path of the input that caused
# it; replay such an input with  build-fuzz/fuzz/fuzz_TARGET FILE.
#
# Usage: scripts/fuzz.sh [--keep-corpus] [SECONDS] [TARGET...]
#   --keep-corpus  write the minimised corpus to fuzz/corpus as well
#   SECONDS        per target, 60 by default
#   TARGET         pal cmp bm statement names editor script gpl jasc act png
#                  hex txt ase
#                  (all by default)
# Environment:
#   FUZZ_BUILD        the build folder (build-fuzz)
#   FUZZ_PARALLEL     how many targets run at once, each on one core (as many
#                     as the machine has cores)
set -euo pipefail
cd "$(dirname "$0")/.."

keep_corpus=0
args=()
for a in "$@"; do
  if [ "$a" = --keep-corpus ]; then keep_corpus=1; else args+=("$a"); fi
done
seconds=${args[0]:-60}
all=(pal cmp bm statement names editor script gpl jasc act png hex txt ase)
targets=("${args[@]:1}")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
build=${FUZZ_BUILD:-build-fuzz}
parallel=${FUZZ_PARALLEL:-$(nproc)}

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
    pal|cmp|gpl|jasc|act|hex|txt|ase) echo "-max_len=16384" ;;
    statement) echo "-max_len=1280" ;;
    editor) echo "-max_len=1024" ;;
    *) echo "-max_len=4096" ;;
  esac
}

# The readers of pictures fuzz the last third of their time on inputs of up
# to 8 MiB, the size of a file whose chunks inflate to gigabytes (the seeds
# many-text-chunks and zeros-after-rows are small ones); the replay and the
# merge take inputs of that length too.
picture_reader() { [ "$1" = bm ] || [ "$1" = png ]; }
widest() {
  if picture_reader "$1"; then echo "-max_len=8388608"; else limits "$1"; fi
}

# The memory an input may take before it is a finding. A picture reader
# holds at most a 64 MiB picture beside its file, so more than 1 GiB
# resident, or one allocation over 256 MiB, is a blow-up to report.
memory() {
  if picture_reader "$1"; then
    echo "-rss_limit_mb=1024 -malloc_limit_mb=256"
  else
    echo "-rss_limit_mb=2048"
  fi
}

# The options of every run. The power schedule favours the inputs that run
# fast, so that the slow ones do not take most of the time.
common() {
  echo "-timeout=10 $(memory "$1") -entropic_scale_per_exec_time=1 -print_final_stats=1"
}

run_target() {
  local t=$1
  local corpus="$scratch/$t"
  local log="$findings/$t.log"
  rm -f "$findings/$t"-* "$findings/$t.long-inputs.log"
  mkdir -p "$corpus"
  cp "fuzz/seeds/$t"/* "$corpus"/
  local from
  for from in "fuzz/corpus/$t" "$build/corpus/$t"; do
    if [ -d "$from" ]; then cp "$from"/* "$corpus"/ 2>/dev/null || true; fi
  done
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  local short=$seconds
  if picture_reader "$t"; then short=$((seconds - seconds / 3)); fi
  # shellcheck disable=SC2046
  "$build/fuzz/fuzz_$t" "$corpus" $(limits "$t") $(common "$t") -detect_leaks=0 \
    -max_total_time="$short" -artifact_prefix="$findings/$t-" >"$log" 2>&1 || return 1
  if [ "$short" -lt "$seconds" ]; then
    # shellcheck disable=SC2046
    "$build/fuzz/fuzz_$t" "$corpus" $(widest "$t") $(common "$t") -detect_leaks=0 \
      -max_total_time=$((seconds - short)) -artifact_prefix="$findings/$t-" \
      >"$findings/$t.long-inputs.log" 2>&1 || return 1
  fi
  # shellcheck disable=SC2046
  "$build/fuzz/fuzz_$t" "$corpus" $(widest "$t") $(common "$t") -detect_leaks=1 -runs=0 \
    -artifact_prefix="$findings/$t-leak-" >"$findings/$t.leaks.log" 2>&1 || return 2
  local minimised="$scratch/$t.minimised"
  mkdir -p "$minimised" "$build/corpus"
  # shellcheck disable=SC2046
  "$build/fuzz/fuzz_$t" -merge=1 -use_counters=0 "$minimised" "$corpus" $(widest "$t") \
    -timeout=10 $(memory "$t") -detect_leaks=0 >"$findings/$t.merge.log" 2>&1 || return 3
  rm -rf "$build/corpus/$t"
  cp -r "$minimised" "$build/corpus/$t"
  if [ "$keep_corpus" = 1 ]; then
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
  inputs="minimised to $(find "$build/corpus/$t" -type f 2>/dev/null | wc -l) in $build/corpus/$t"
  if [ "$keep_corpus" = 1 ]; then inputs="$inputs and kept in fuzz/corpus/$t"; fi
  local long_log="$findings/$t.long-inputs.log" long=""
  if [ -f "$long_log" ]; then
    long=" and $(sed -n 's/^stat::number_of_executed_units: *//p' "$long_log" | tail -1)"
    long="$long on inputs up to 8 MiB"
  fi
  if [ "$rc" -eq 0 ] && [ -z "$artifact" ]; then
    echo "fuzz_$t: ${runs:-?} executions (${rate:-?}/s)$long in $seconds s, no finding;" \
      "no leak in the $grown inputs replayed, $inputs"
    return 0
  fi
  local what=fuzzing
  if [ "$rc" -eq 1 ] && [ -f "$long_log" ] && ! grep -q -E '^==|runtime error|finding' "$log"; then
    what="fuzzing on long inputs" && log=$long_log
  fi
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
