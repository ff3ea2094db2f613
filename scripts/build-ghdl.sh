#!/usr/bin/env bash
# Builds the VHDL elaboration engine (GHDL, mcode back end) from the source kept
# in third_party/ghdl into a cache outside the build folder, once per machine and
# version; a later call finds it there and returns at once.
#
#   scripts/build-ghdl.sh           build if missing, then print the program's path
#   scripts/build-ghdl.sh --path    only print where the program is (or will be)
#
# KOVANE_ENGINE_CACHE names the cache folder (default ~/.cache/kovane-engines).
# Debian's own ghdl package (2.0.0) synthesises a default assignment followed by
# a partial one wrongly, so the kit runs this build instead.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
source_dir="$root/third_party/ghdl"
version="$(sed -n 's/^ghdl_version="\(.*\)"$/\1/p' "$source_dir/configure")"
# The folder's name changes with the version and with this script, so an
# engine built from other sources or by other steps is never reused.
recipe="$(cat "$0" "$source_dir/configure" | sha256sum | cut -c1-12)"
cache="${KOVANE_ENGINE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kovane-engines}"
prefix="$cache/ghdl-$version-$recipe"
program="$prefix/bin/ghdl"

if [ "${1:-}" = "--path" ]; then
  echo "$program"
  exit 0
fi

if [ -x "$program" ] && [ -f "$prefix/.complete" ]; then
  echo "$program"
  exit 0
fi

mkdir -p "$cache"
# One build at a time per cache: parallel make runs wait for the first.
exec 9>"$cache/.ghdl-$version-$recipe.lock"
flock 9
if [ -x "$program" ] && [ -f "$prefix/.complete" ]; then
  echo "$program"
  exit 0
fi

work="$(mktemp -d "$cache/.build-ghdl-XXXXXX")"
trap 'rm -rf "$work"' EXIT
jobs="$(nproc 2>/dev/null || echo 2)"
echo "building GHDL $version from third_party/ghdl into $prefix (once per machine)" >&2
log="$work/build.log"
if ! (cd "$work" && mkdir build && cd build &&
      "$source_dir/configure" --prefix="$prefix" --disable-libghdl &&
      make -j"$jobs" && make install DESTDIR="$work/stage") >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "GHDL build failed; the whole log was $log" >&2
  trap - EXIT
  exit 1
fi
# The program finds its libraries under the prefix it was configured with:
# the staged tree moves there whole, and only then counts as complete.
rm -rf "$prefix"
mv "$work/stage$prefix" "$prefix"
touch "$prefix/.complete"
"$program" --version | head -n 1 >&2
echo "$program"
