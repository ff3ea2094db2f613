#!/usr/bin/env bash
# Builds the Verilog engine's plugin (engines/yosys/*.cc, loaded by Yosys with
# -m) against Debian's yosys-dev into a cache outside the build folder, once
# per machine and version of its sources; a later call finds it there.
#
#   scripts/build-yosys-plugin.sh           build if missing, then print the plugin's path
#   scripts/build-yosys-plugin.sh --path    only print where the plugin is (or will be)
#
# KOVANE_ENGINE_CACHE names the cache folder (default ~/.cache/kovane-engines).
# The plugin is compiled with the flags yosys-config gives, the ones Yosys
# itself was built with, never with the build folder's (a sanitizer build's
# flags would keep Yosys from loading it).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
sources=("$root"/engines/yosys/*.cc)
yosys="$(yosys-config --bindir 2>/dev/null)/yosys"
version="$("$yosys" -V 2>/dev/null | sed -n 's/^Yosys \([0-9.+]*\).*/\1/p')"
[ -n "$version" ] || { echo "yosys and yosys-config (Debian's yosys-dev) are needed" >&2; exit 1; }
# The name changes with the engine's version, this script and the sources, so
# a plugin built for another Yosys or from other sources is never loaded.
recipe="$(cat "$0" "${sources[@]}" | sha256sum | cut -c1-12)"
cache="${KOVANE_ENGINE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kovane-engines}"
plugin="$cache/yosys-$version-plugin-$recipe.so"

if [ "${1:-}" = "--path" ]; then
  echo "$plugin"
  exit 0
fi
if [ -f "$plugin" ]; then
  echo "$plugin"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$cache/.yosys-plugin-$recipe.lock"
flock 9
if [ -f "$plugin" ]; then
  echo "$plugin"
  exit 0
fi

work="$(mktemp -d "$cache/.build-yosys-plugin-XXXXXX")"
trap 'rm -rf "$work"' EXIT
echo "building the Yosys plugin into $plugin (once per machine)" >&2
if ! (cd "$work" && yosys-config --exec --cxx --cxxflags --ldflags -o plugin.so -shared "${sources[@]}" --ldlibs) \
    >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log" >&2
  echo "the Yosys plugin did not build" >&2
  exit 1
fi
# Loading it proves it fits this Yosys; only then does it take its name.
if ! "$yosys" -q -m "$work/plugin.so" -p "help kovane_async_order" >/dev/null 2>"$work/load.log"; then
  cat "$work/load.log" >&2
  echo "Yosys cannot load the plugin it was built for" >&2
  exit 1
fi
mv "$work/plugin.so" "$plugin"
echo "$plugin"
