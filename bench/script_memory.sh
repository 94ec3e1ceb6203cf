#!/usr/bin/env bash
# The peak memory (resident set, VmHWM as /usr/bin/time reports it) of
# `tovik -f SCRIPT` for scripts of growing length: the lines are read a piece
# at a time, so the peak should not grow with the script. Each script is
# COUNT lines of one short statement (L0[0]=1).
# Figures for docs/PERFORMANCE.md, not limits: nothing here fails on a number.
#
# Usage: bench/script_memory.sh [BUILD_DIR] [COUNT...]
#   BUILD_DIR  a build of tovik (default build-release)
#   COUNT      statements per script (default 1000 100000 1000000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-release}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 100000 1000000)
tovik=$(cd "$build" 2>/dev/null && pwd)/tovik
if [ ! -x "$tovik" ]; then
  echo "no $build/tovik; build it first:" >&2
  echo "  cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build $build --target tovik" >&2
  exit 2
fi
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 2; }

work=$(mktemp -d /tmp/tovik-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
printf '%-12s %-12s %-14s %s\n' statements "script size" "peak memory" time
for n in "${counts[@]}"; do
  awk -v n="$n" 'BEGIN { for (i = 0; i < n; i++) print "L0[0]=1" }' > "$work/script.txt"
  size=$(stat -c %s "$work/script.txt")
  (cd "$work" && /usr/bin/time -f '%M %e' -o "$work/time" "$tovik" -f script.txt)
  read -r kb seconds < "$work/time"
  printf '%-12s %-12s %-14s %s s\n' "$n" "$((size / 1024)) KiB" "$((kb / 1024)) MiB ($kb KiB)" "$seconds"
done
