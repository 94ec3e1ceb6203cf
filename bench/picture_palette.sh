#!/usr/bin/env bash
# The palette IMPORT PAL takes from the made-up landscape of
# bench/sample_pictures.h, beside the one pngquant chooses for the same
# picture (pngquant 256, its palette rounded to 6 bits a channel as IMPORT
# PAL rounds any palette it reads): the CPU and wall time of IMPORT PAL's
# choice and the mean Oklab error of the picture mapped onto each.
# pngquant is only measured against, never used by the editor; without it
# only IMPORT PAL's own figures are printed.
#
# Usage: bench/picture_palette.sh [BUILD_FOLDER] [RUNS] [PICTURE.PNG]
#   (default build, 15 runs, the landscape; PICTURE.PNG any true-colour PNG)
set -euo pipefail
build=${1:-build}
runs=${2:-15}
picture=()
[ -z "${3:-}" ] || picture=(--picture "$3")
cmake --build "$build" --target tovik_picture_palette >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The picture first, for pngquant, then the figures beside pngquant's.
"$build/bench/tovik_picture_palette" "${picture[@]}" --runs 1 --write "$work/landscape.png" >/dev/null
others=()
if command -v pngquant >/dev/null; then
  pngquant --force --output "$work/pngquant-256.png" 256 "$work/landscape.png"
  others+=("$work/pngquant-256.png")
fi
"$build/bench/tovik_picture_palette" "${picture[@]}" --runs "$runs" "${others[@]}" | sed "s|$work/||"
