#!/usr/bin/env bash
# Runs the command-line host on the demo project (examples/demo): Verilog with
# an include and a macro, a SystemVerilog package, a VHDL entity and package,
# a transmitter found only by auto-discovery (in ip/), and a message directive.
# Then it elaborates the SystemVerilog counter through the library's
# elaboration request with a value for its parameter, as the host gives one,
# and prints the netlists of its hierarchy and the gate netlist made of it;
# the same for the VHDL filter with a value for its generic, and for the
# mixed top, whose Verilog passes its value to the VHDL filter (its files
# and options read from the file list demo.f, as a simulator reads one), and
# for a VHDL pacer that instantiates the SystemVerilog counter as an entity.
# The netlists the host receives are written into demo-netlists/ of the
# build directory: the counter's gate netlist and, in design-model mode, its
# UDM database, as JSON; then the gate netlist of a scratchpad memory loaded
# by $readmemh, one RAM with its initialisation file (.mif); then the gate
# netlist of a handshake whose state machine is extracted (--state-machines):
# its state nodes, one per state, and the machine itself.
# A last run writes the side outputs (port-interface XML, one IP-XACT file
# per source file, the partition stub of the transmitter instance) into
# demo-side-outputs/ of the build directory, and a quick elaboration its IP
# instance report beside them.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
demo="$(cd "$(dirname "$0")/../examples/demo" && pwd)"
tool="$build/tools/kovane_hdl/kovane_hdl"
files=(rtl/demo_pkg.sv rtl/counter.sv rtl/filter_pkg.vhd rtl/filter.vhd rtl/top.v)

cd "$demo"
args=(--top top -D FAST_FILTER --search-dir ip --list-units "${files[@]}")
echo "kovane_hdl ${args[*]}"
"$tool" "${args[@]}"
echo
args=(--top counter --elaborate -G STEP=4 rtl/demo_pkg.sv rtl/counter.sv)
echo "kovane_hdl ${args[*]}"
"$tool" "${args[@]}"
echo
args=(--top filter --elaborate -G TAPS=2 rtl/filter_pkg.vhd rtl/filter.vhd)
echo "kovane_hdl ${args[*]}"
"$tool" "${args[@]}"
echo
args=(--top top --elaborate -f demo.f)
echo "DEMO=$demo kovane_hdl ${args[*]}"
DEMO="$demo" "$tool" "${args[@]}"
echo
args=(--top pace --elaborate -G STEP=5 rtl/demo_pkg.sv rtl/counter.sv rtl/pace.vhd)
echo "kovane_hdl ${args[*]}"
"$tool" "${args[@]}"

netlists="$build/demo-netlists"
rm -rf "$netlists"
mkdir -p "$netlists"
echo
args=(--top counter -G STEP=4 --gates "$netlists/counter_gates.json" --udm "$netlists/counter_udm.json"
      rtl/demo_pkg.sv rtl/counter.sv)
echo "kovane_hdl ${args[*]}"
"$tool" "${args[@]}"
echo
args=(--top scratchpad --gates "$netlists/scratchpad_gates.json" --dump-dir "$netlists" rtl/scratchpad.v)
echo "kovane_hdl ${args[*]}"
"$tool" "${args[@]}"
echo
args=(--top link --state-machines --gates "$netlists/link_gates.json" rtl/link.sv)
echo "kovane_hdl ${args[*]}"
"$tool" "${args[@]}"
echo "Netlists, written in $netlists:"
ls "$netlists"

out="$build/demo-side-outputs"
rm -rf "$out"
mkdir -p "$out"
cd "$out"
echo
echo "Side outputs, written in $out:"
"$tool" --top top -D FAST_FILTER --search-dir "$demo/ip" --port-xml ports.xml --ipxact \
  --elaborate --stub tx=u_tx --dump-dir "$out" "${files[@]/#/$demo/}"
"$tool" --top top -D FAST_FILTER --search-dir "$demo/ip" --quick-elab "${files[@]/#/$demo/}"
ls "$out"
