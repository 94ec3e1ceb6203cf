#!/usr/bin/env bash
# Installs the Debian packages the web build needs, if any are missing (as
# root, or through sudo), then configures and builds the page and the unit
# tests for WebAssembly. The build itself fetches, once into BUILD_DIR,
# Debian's source packages of zlib, libpng and libimagequant from the
# archive the machine is set up with (app/web/debian_sources.sh; dpkg-dev
# unpacks them). With --tests first, also what the page's browser tests
# need: Debian's Chromium and the test driver from npm (tests/web, at the
# versions of its lockfile). Nothing else is downloaded.
# Usage: scripts/setup-web.sh [--tests] BUILD_DIR [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

tests=false
if [ "${1:-}" = "--tests" ]; then
  tests=true
  shift
fi
packages=(cmake ninja-build emscripten node-acorn libgtest-dev python3 dpkg-dev)
if $tests; then packages+=(chromium npm); fi
missing=()
for p in "${packages[@]}"; do
  # A python3 or npm that came from elsewhere than Debian serves as well.
  if { [ "$p" = npm ] || [ "$p" = python3 ]; } && command -v "$p" >/dev/null; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if $tests && [ ! -d tests/web/node_modules/puppeteer-core ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi

build=${1:-build-web}
shift || true
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
