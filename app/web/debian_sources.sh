#!/usr/bin/env bash
# Fetches and unpacks Debian's source packages of the C libraries the page
# is built with (libpng, zlib, libimagequant), from the Debian archive this
# machine already uses: its deb entries (deb822 .sources files and one-line
# .list files) of this release's suites become deb-src entries of a private
# apt configuration in DEST, with its own lists and cache, so that nothing
# of the system's apt changes and no root is needed. Everything stays in
# DEST, and a package already unpacked there is not fetched again.
# Usage: app/web/debian_sources.sh DEST SOURCE_PACKAGE...
set -euo pipefail

dest=$1
shift
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
wanted=()
for p in "$@"; do
  compgen -G "$dest/src/$p-[0-9]*/" >/dev/null || wanted+=("$p")
done
[ ${#wanted[@]} -eq 0 ] && exit 0

for tool in apt-get dpkg-source; do
  command -v "$tool" >/dev/null || {
    echo "$0: $tool is missing (scripts/setup-web.sh installs it)" >&2
    exit 1
  }
done

# The name of this release (bookworm...), whose suites are wanted.
codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}" || true)

apt=$dest/apt
mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$dest/src"
list=$apt/sources.list.d/debian-src.sources
shopt -s nullglob
# Writes the deb-src entries of the deb entries whose suites begin with
# $1 (every deb entry when $1 is empty).
deb_src_entries() {
  # deb822: each stanza whose types include deb, with its URIs, suites,
  # components and key.
  for f in /etc/apt/sources.list.d/*.sources; do
    awk -v suite="$1" '
      function flush() {
        if (deb && ours && !off) print stanza
        stanza = ""; deb = ours = off = 0
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        line = $0
        if (tolower($1) == "types:") { deb = ($0 ~ /[ \t]deb([ \t]|$)/); line = "Types: deb-src" }
        if (tolower($1) == "suites:")
          for (i = 2; i <= NF; ++i) if (suite == "" || index($i, suite) == 1) ours = 1
        if (tolower($1) == "enabled:" && tolower($2) == "no") off = 1
        stanza = stanza line "\n"
      }
      END { flush() }' "$f"
  done
  # One-line format: "deb [options] URI SUITE COMPONENT...".
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v suite="$1" '
      $1 == "deb" {
        i = 2
        if ($2 ~ /^\[/) while ($i !~ /\]$/) ++i
        if (suite != "" && index($(i + 2), suite) != 1) next
        print "Types: deb-src"
        opts = ""
        if ($2 ~ /^\[/) for (k = 2; k <= i; ++k) opts = opts " " $k
        gsub(/[\[\]]/, "", opts)
        n = split(opts, o, " ")
        for (k = 1; k <= n; ++k) if (o[k] ~ /^signed-by=/) print "Signed-By: " substr(o[k], 11)
        print "URIs: " $(i + 1)
        print "Suites: " $(i + 2)
        c = ""
        for (k = i + 3; k <= NF; ++k) c = c " " $k
        print "Components:" c "\n"
      }' "$f"
  done
}
# This release's suites (bookworm, bookworm-updates, bookworm-security...);
# an apt that names its suites otherwise (stable...) has all its entries.
deb_src_entries "$codename" >"$list"
[ -s "$list" ] || deb_src_entries "" >"$list"
[ -s "$list" ] || {
  echo "$0: no Debian archive is configured in /etc/apt" >&2
  exit 1
}

options=(-o Dir::Etc::sourcelist=/dev/null -o "Dir::Etc::sourceparts=$apt/sources.list.d"
  -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
  -o "APT::Sandbox::User=$(id -un)")
echo "Fetching Debian's sources of: ${wanted[*]}"
apt-get "${options[@]}" -qq update
cd "$dest/src"
apt-get "${options[@]}" -qq source --download-only "${wanted[@]}"
for p in "${wanted[@]}"; do
  for dsc in "${p}"_*.dsc; do
    dpkg-source --no-check -x "$dsc" >/dev/null
  done
done
