#!/usr/bin/env bash
# Builds the Debian package and checks it with lintian: a build folder of
# its own (build-deb/ unless named), the tests off, Debian's hardening flags,
# everything under /usr. What it does goes to standard error; the package's
# path alone to standard output.
# Usage: scripts/package.sh [BUILD_DIR [extra cmake arguments...]]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --package >&2

# Every hardening Debian knows, as a package built by its own tools gets.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
build=${1:-build-deb}
shift || true
configure=(-S . -B "$build" -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr
           -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
           -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)")
[ -f "$build/CMakeCache.txt" ] || configure+=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
cmake "${configure[@]}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)" >&2
rm -f "$build"/tovik_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tovik_*.deb)
# Errors fail the build; what lintian says besides is listed, with the
# reasons, in docs/PACKAGING.md.
lintian --fail-on error --display-info --tag-display-limit 0 "$deb" >&2
echo "$deb"
