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

# This release's suites (bookworm, bookworm-updates, bookworm-security...).
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || {
  echo "$0: /etc/os-release names no release" >&2
  exit 1
}

apt=$dest/apt
mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$dest/src"
list=$apt/sources.list.d/debian-src.sources
: >"$list"
shopt -s nullglob
# deb822: every stanza whose types include deb and whose suites are this
# release's, with its URIs, suites, components and key, as deb-src.
for f in /etc/apt/sources.list.d/*.sources; do
  awk -v codename="$codename" '
    function flush() {
      if (deb && ours && !off) print stanza
      stanza = ""; deb = ours = off = 0
    }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { flush(); next }
    {
      line = $0
      if (tolower($1) == "types:") { deb = ($0 ~ /[ \t]deb([ \t]|$)/); line = "Types: deb-src" }
      if (tolower($1) == "suites:") for (i = 2; i <= NF; ++i) if (index($i, codename) == 1) ours = 1
      if (tolower($1) == "enabled:" && tolower($2) == "no") off = 1
      stanza = stanza line "\n"
    }
    END { flush() }' "$f" >>"$list"
done
# One-line format: "deb [options] URI SUITE COMPONENT..." of this release.
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  awk -v codename="$codename" '
    $1 == "deb" {
      i = 2
      if ($2 ~ /^\[/) while ($i !~ /\]$/) ++i
      if (index($(i + 2), codename) != 1) next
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
    }' "$f" >>"$list"
done
[ -s "$list" ] || {
  echo "$0: no Debian archive of $codename is configured in /etc/apt" >&2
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
