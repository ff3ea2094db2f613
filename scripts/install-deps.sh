#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

packages=(cmake ninja-build g++ make python3 libgtest-dev libgmock-dev
          libbenchmark-dev libboost-dev nlohmann-json3-dev
          libpugixml-dev
          # The compiler `make` configures with: about 40% less processor time
          # than g++ for this project at the same optimisation. The fuzz build
          # needs it too.
          clang
          # A faster linker for the many programs linking the library's objects.
          lld
          # The kit's elaboration engine for Verilog and SystemVerilog (run as a
          # child process, never linked).
          yosys
          # Its headers and yosys-config, to build the plugin of our own passes
          # it loads (scripts/build-yosys-plugin.sh; never linked into the kit).
          yosys-dev
          # The Ada compiler that builds the kit's VHDL elaboration engine, GHDL,
          # from third_party/ghdl (scripts/build-ghdl.sh; run as a child
          # process, never linked). Debian's own ghdl package is too old: its
          # synthesis gives some partial assignments other values. Its program
          # links zlib.
          gnat zlib1g-dev
          # The simulator the co-simulation tests run gate netlists and Verilog
          # sources in, and the one that runs the SystemVerilog sources Icarus
          # cannot read.
          iverilog verilator)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
install_missing() {
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "missing packages: ${missing[*]} (run as root or install sudo)" >&2; exit 1; }
    sudo="sudo"
  fi
  echo "installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
}
install_missing

# The VHDL engine and the Verilog engine's plugin, built once per machine into a
# cache outside the build folder.
"$(dirname "$0")/build-ghdl.sh" >/dev/null
"$(dirname "$0")/build-yosys-plugin.sh" >/dev/null
