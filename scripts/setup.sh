#!/usr/bin/env bash
# Installs the Debian packages that are missing for one purpose (as root, or
# through sudo; dpkg-query is asked first, so nothing is installed twice),
# then configures and builds.
#
# Usage: scripts/setup.sh [--editor | --package] BUILD_DIR [extra cmake arguments...]
#   (no flag)  the editor and everything the tests, the benchmarks and the
#              fuzz targets need; builds everything
#   --editor   only what building and running the editor needs; builds only
#              the program and the files it reads
#   --package  what building the Debian package and checking it as a user
#              would need; installs only (scripts/package.sh builds)
set -euo pipefail
cd "$(dirname "$0")/.."

purpose=tests
case "${1:-}" in
  --editor) purpose=editor; shift ;;
  --package) purpose=package; shift ;;
esac

# What building and running the editor needs.
editor_packages=(cmake ninja-build g++ pkg-config libpng-dev libimagequant-dev libsdl2-dev libx11-dev)
# What the tests need besides: GoogleTest and Benchmark, clang for the fuzz
# targets, the formatter, the X server and tools of the window tests (with a
# window manager, openbox, for full screen as a desktop grants it), and the
# desktop's own tools, which check the menu entry, the file types, the
# AppStream record and the manual page.
test_packages=(clang clang-format libgtest-dev libgmock-dev libbenchmark-dev
               xvfb xdotool x11-apps imagemagick openbox
               desktop-file-utils appstream shared-mime-info man-db time)
# What building the Debian package and checking it need: dpkg-shlibdeps and
# the build flags (dpkg-dev), file (which CPack asks about each binary),
# lintian, and the desktop's tools again for the installed files.
package_packages=(dpkg-dev file lintian desktop-file-utils appstream shared-mime-info man-db)

case $purpose in
  editor) packages=("${editor_packages[@]}") ;;
  tests) packages=("${editor_packages[@]}" "${test_packages[@]}") ;;
  package) packages=("${editor_packages[@]}" "${package_packages[@]}") ;;
esac

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
[ "$purpose" = package ] && exit 0

build=${1:-build}
shift || true
configure=(-S . -B "$build")
# A folder configured before keeps its generator (and its own settings);
# naming another one would only make cmake refuse it.
[ -f "$build/CMakeCache.txt" ] || configure+=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "$purpose" = tests ]; then
  configure+=(-DBUILD_TESTING=ON)
elif [ ! -f "$build/CMakeCache.txt" ] && ! installed libgtest-dev; then
  # The editor alone builds without GoogleTest; ./run-tests turns the tests
  # on again in the same folder.
  configure+=(-DBUILD_TESTING=OFF)
fi
cmake "${configure[@]}" "$@" >/dev/null
if [ "$purpose" = editor ]; then
  cmake --build "$build" -j"$(nproc)" --target tovik
else
  cmake --build "$build" -j"$(nproc)"
fi
