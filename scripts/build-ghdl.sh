#!/usr/bin/env bash
# Builds the VHDL elaboration engine (GHDL, mcode back end) from the source kept
# in third_party/ghdl into a cache outside the build folder, once per machine and
# recipe; a later call checks the entry there and returns at once.
#
#   scripts/build-ghdl.sh           build if missing or broken, then print the program's path
#   scripts/build-ghdl.sh --path    only print where the program is (or will be)
#
# KOVANE_ENGINE_CACHE names the cache folder (default ~/.cache/kovane-engines;
# a relative one is taken from the working directory). KOVANE_GHDL_SOURCE names
# another source tree (the tests build a small stand-in with the same steps).
# Debian's own ghdl package (2.0.0) synthesises a default assignment followed by
# a partial one wrongly, so the kit runs this build instead.
set -euo pipefail

fail() {
  echo "build-ghdl.sh: $*" >&2
  exit 1
}

root="$(cd "$(dirname "$0")/.." && pwd)"
source_dir="${KOVANE_GHDL_SOURCE:-$root/third_party/ghdl}"
source_dir="$(cd -- "$source_dir" && pwd)" || fail "no source tree $source_dir"
[ -f "$source_dir/configure" ] || fail "no configure in $source_dir"
version="$(sed -n 's/^ghdl_version="\(.*\)"$/\1/p' "$source_dir/configure")"
[ -n "$version" ] || fail "$source_dir/configure names no GHDL version"

# Paths make cannot take (a blank, say): GHDL's build names its own folders
# in make rules.
make_safe() { [[ $1 =~ ^[A-Za-z0-9_./+,@-]+$ ]]; }
make_safe "$source_dir" || fail "GHDL cannot be built from $source_dir: its path holds characters make cannot take"

# The cache folder, absolute. Without HOME the user's home folder is asked of
# the system; a relative XDG_CACHE_HOME is none, as the XDG rules say.
cache_folder() {
  local cache="${KOVANE_ENGINE_CACHE:-}"
  if [ -z "$cache" ]; then
    local base="${XDG_CACHE_HOME:-}"
    [[ $base == /* ]] || base=""
    if [ -z "$base" ]; then
      local home="${HOME:-}"
      [ -n "$home" ] || home="$(getent passwd "$(id -u)" 2>/dev/null | cut -d: -f6)" || true
      [ -n "$home" ] || fail "HOME is not set and the user has no home folder: name the engine cache with KOVANE_ENGINE_CACHE"
      base="$home/.cache"
    fi
    cache="$base/kovane-engines"
  fi
  [[ $cache == /* ]] || cache="$PWD/$cache"
  printf '%s\n' "$cache"
}

# Every file the build reads, each by its content: in a git checkout the
# index's object ids, and the content of the files that differ from it or
# that git does not track; elsewhere the content of every file.
source_listing() {
  cd "$source_dir"
  if [ -n "$(git ls-files -- configure 2>/dev/null)" ]; then
    git ls-files -s -z -- .
    printf '\0working copies\0'
    { git --no-pager diff --name-only --relative -z -- . && git ls-files -o -z -- .; } | LC_ALL=C sort -zu |
      while IFS= read -r -d '' file; do
        printf '%s\0' "$file"
        if [ -L "$file" ]; then readlink -- "$file"; elif [ -f "$file" ]; then sha256sum <"$file"; else echo gone; fi
      done
  else
    find . -type f -printf '%m %p\0' | LC_ALL=C sort -z
    find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum --
    find . -type l -printf '%p -> %l\0' | LC_ALL=C sort -z
  fi
}

# The folder's name changes with the version, this script and every source
# file, so an engine built from other sources or by other steps is never
# reused.
recipe="$({ cat "$0" && source_listing; } | sha256sum | cut -c1-12)" || fail "cannot read the sources in $source_dir"
cache="$(cache_folder)"
prefix="$cache/ghdl-$version-$recipe"
program="$prefix/bin/ghdl"

if [ "${1:-}" = "--path" ]; then
  printf '%s\n' "$program"
  exit 0
fi

# What an entry holds, one line per file with its size: written when it is
# complete, compared before it is used.
manifest_of() { (cd -- "$1" && find . -type f ! -name .complete -printf '%P %s\n' | LC_ALL=C sort); }

answers_version() {
  local said
  said="$(timeout -k 2 20 "$1" --version 2>/dev/null)" || return 1
  [[ ${said%%$'\n'*} == "GHDL $version "* ]]
}

# An entry counts only when complete, every file of it there at its size, and
# its program answers its version.
entry_ok() {
  [ -f "$prefix/.complete" ] && [ -x "$program" ] &&
    [ "$(manifest_of "$prefix")" = "$(cat -- "$prefix/.complete")" ] && answers_version "$program"
}

# Build folders of builds that are gone (killed outright, the machine
# stopped): a live build holds the lock beside its folder, and so does every
# process it started. The scan lock keeps a new folder from being taken for
# a dead one before its build locks it.
scan_lock="$cache/.build-ghdl.lock"
remove_build_folder() {
  local folder="$1"
  if [ -L "$folder/build" ]; then
    local elsewhere
    elsewhere="$(readlink -- "$folder/build")"
    if [[ $elsewhere == */kovane-ghdl-build-* ]]; then rm -rf -- "$elsewhere"; fi
  fi
  rm -rf -- "$folder"
  rm -f -- "$folder.lock"
}
remove_dead_builds() {
  local lock
  exec 7>"$scan_lock"
  flock 7
  for lock in "$cache"/.build-ghdl-*.lock; do
    [ -e "$lock" ] || continue
    if flock -n "$lock" true; then remove_build_folder "${lock%.lock}"; fi
  done
  exec 7>&-
}

work=""
build_group=""
lock_waiter=""
finish() {
  [ -z "$lock_waiter" ] || kill "$lock_waiter" 2>/dev/null || true
  if [ -n "$build_group" ]; then
    kill -TERM -- "-$build_group" 2>/dev/null || true
    wait "$build_group" 2>/dev/null || true
  fi
  [ -z "$work" ] || remove_build_folder "$work"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

mkdir -p -- "$cache" || fail "cannot make the engine cache $cache"
remove_dead_builds
if entry_ok; then
  printf '%s\n' "$program"
  exit 0
fi

# One build at a time per recipe: parallel make runs wait for the first. The
# lock is taken by a child on this script's descriptor, so a signal ends the
# wait at once.
exec 9>"$cache/.ghdl-$version-$recipe.lock"
flock 9 &
lock_waiter=$!
wait "$lock_waiter"
lock_waiter=""
if entry_ok; then
  printf '%s\n' "$program"
  exit 0
fi

# The build's folder, locked before anyone can see it.
exec 7>"$scan_lock"
flock 7
lock="$(mktemp --suffix=.lock "$cache/.build-ghdl-XXXXXX")"
exec 8>"$lock"
flock 8
mkdir -- "${lock%.lock}" || { rm -f -- "$lock"; fail "cannot make a build folder in $cache"; }
work="${lock%.lock}"
exec 7>&-

# make works in a folder whose path it can take: beside the cache, or in
# the temporary folder when the cache's path has a blank; the engine goes
# to the cache all the same.
build="$work/build"
if ! make_safe "$build"; then
  temporary="${TMPDIR:-/tmp}"
  make_safe "$temporary" || temporary=/tmp
  elsewhere="$(mktemp -d "$temporary/kovane-ghdl-build-XXXXXX")"
  ln -s -- "$elsewhere" "$build"
  build="$elsewhere"
else
  mkdir -- "$build"
fi
# GHDL finds its libraries beside its program, and else under the prefix it
# was configured with: the entry's own path when make can take it.
configured="$prefix"
make_safe "$configured" || configured="/nonexistent/kovane-ghdl-$version"
log="$work/build.log"
jobs="$(nproc 2>/dev/null || echo 2)"
echo "building GHDL $version from $source_dir into $prefix (once per machine)" >&2

# The build runs in a process group of its own, ended whole on a signal;
# should this script be killed outright, the group ends itself. It never holds
# the recipe's lock (9), only its folder's (8).
script=$$
set -m
(
  set +m +e
  exec 9>&-
  trap - INT TERM HUP EXIT
  (
    trap '' TERM
    exec 8>&-
    while kill -0 "$script" 2>/dev/null; do sleep 1; done
    kill -TERM 0
    sleep 5
    kill -KILL 0
  ) &
  watcher=$!
  cd -- "$build" && "$source_dir/configure" --prefix="$configured" --disable-libghdl &&
    make -j"$jobs" && make install DESTDIR="$build/stage"
  status=$?
  kill -KILL "$watcher" 2>/dev/null
  exit $status
) >"$log" 2>&1 </dev/null &
build_group=$!
set +m
status=0
wait "$build_group" || status=$?
build_group=""
staged="$build/stage$configured"
if [ "$status" -ne 0 ] || ! answers_version "$staged/bin/ghdl"; then
  tail -n 40 "$log" >&2
  kept="$cache/.ghdl-$version-$recipe.failed.log"
  cp -- "$log" "$kept" 2>/dev/null || kept="(lost)"
  [ "$status" -ne 0 ] || echo "build-ghdl.sh: the GHDL built does not answer its version" >&2
  fail "GHDL build failed; the whole log is $kept"
fi

# The staged tree takes the entry's place whole, and counts as complete only
# once every file is there.
mv -- "$staged" "$work/entry"
manifest_of "$work/entry" >"$work/manifest"
mv -- "$work/manifest" "$work/entry/.complete"
rm -rf -- "$prefix"
mv -- "$work/entry" "$prefix"
entry_ok || fail "the engine put into $prefix does not answer its version"
"$program" --version 2>/dev/null | head -n 1 >&2 || true
printf '%s\n' "$program"
