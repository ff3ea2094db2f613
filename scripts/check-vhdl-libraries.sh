#!/usr/bin/env bash
# Analyses the standard VHDL library tree with GHDL, one version at a time,
# as a second opinion on the declarations. GHDL ships its own std and ieee
# and treats some ieee packages specially, so the tree's ieee is analysed
# under the name "ieeex" and std's extra packages under "stdx".
# Usage: scripts/check-vhdl-libraries.sh [design.vhd ...]
#   with designs: also analyses each (into "work") against the version its
#   directory names (1987, 1993 or 2008), else against 2008.
set -euo pipefail

# The project's own GHDL build (built once per machine if missing).
ghdl_program="$("$(dirname "$0")/build-ghdl.sh")"
ghdl() { "$ghdl_program" "$@"; }
root="$(cd "$(dirname "$0")/.." && pwd)/host/vhdl_libraries"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# Dependency order within ieee; a version lacking a package skips it.
ieee_order=(std_logic_1164 numeric_std numeric_bit math_real math_complex numeric_std_unsigned
            std_logic_textio fixed_float_types fixed_generic_pkg fixed_pkg float_generic_pkg float_pkg
            std_logic_arith std_logic_unsigned std_logic_signed std_logic_misc)
std_extra=(env)

renamed() {  # file -> copy with the library renamed
  local out="$scratch/$2/$(basename "$1")"
  # On the first line, so the copy's line numbers are the file's.
  if grep -qi '\bstd\.env\b' "$1"; then printf 'library stdx; '; fi > "$out"
  sed -e 's/\bieee\b/ieeex/Ig' -e 's/\bstd\.env\b/stdx.env/Ig' "$1" >> "$out"
  with_stub_body "$out"
  echo "$out"
}

# GHDL instantiates a generic package only once its body is analysed; the
# tree ships declarations only, so the check appends a body of empty
# subprograms to the copy of a generic package.
with_stub_body() {
  python3 - "$1" <<'PY'
import re, sys
path = sys.argv[1]
text = re.sub(r"--[^\n]*", "", open(path).read())
generic = re.search(r"^package\s+(\w+)\s+is\s+generic\b", text, re.M | re.I)
if not generic:
    sys.exit(0)
name = generic.group(1)
body = [f"package body {name} is"]
depth, start = 0, None
for token in re.finditer(r"\(|\)|;|\b(?:(?:pure|impure)\s+)?(?:function|procedure)\b", text, re.I):
    word = token.group(0).lower()
    if word == "(":
        depth += 1
    elif word == ")":
        depth -= 1
    elif word != ";" and depth == 0 and start is None:
        start = token.start()
    elif word == ";" and depth == 0 and start is not None:
        body.append("  " + " ".join(text[start:token.start()].split()) + " is begin end;")
        start = None
body.append(f"end package body {name};")
with open(path, "a") as out:
    out.write("\n" + "\n".join(body) + "\n")
PY
}

failed=0
for version in 1987 1993 2008; do
  std="${version:2:2}"
  mkdir -p "$scratch/$version"
  options=(--std="$std" --ieee=none -fexplicit --workdir="$scratch/$version" -P"$scratch/$version")
  for name in "${std_extra[@]}"; do
    file="$root/std/$version/$name.vhd"
    [ -f "$file" ] || continue
    ghdl -a "${options[@]}" --work=stdx "$(renamed "$file" "$version")" || { echo "FAILED: $file"; failed=1; }
  done
  for name in "${ieee_order[@]}"; do
    file="$root/ieee/$version/$name.vhd"
    [ -f "$file" ] || continue
    ghdl -a "${options[@]}" --work=ieeex "$(renamed "$file" "$version")" || { echo "FAILED: $file"; failed=1; }
  done
  listed=$(printf '%s\n' "${ieee_order[@]}" "${std_extra[@]}" standard textio)
  for file in "$root"/*/"$version"/*.vhd; do
    grep -qx "$(basename "$file" .vhd)" <<<"$listed" || { echo "NOT CHECKED: $file"; failed=1; }
  done
done

for design in "$@"; do
  version="$(basename "$(dirname "$design")")"
  [ -d "$scratch/$version" ] || version=2008
  # -fexplicit: an explicit operator hides the implicit one, as the
  # std_logic_unsigned family needs before VHDL-2008.
  ghdl -a --std="${version:2:2}" --ieee=none -fexplicit --workdir="$scratch/$version" -P"$scratch/$version" \
    "$(renamed "$design" "$version")" || { echo "FAILED: $design"; failed=1; }
done
[ "$failed" -eq 0 ] && echo "all files analyse with GHDL"
exit "$failed"
