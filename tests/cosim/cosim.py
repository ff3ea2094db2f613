#!/usr/bin/python3
"""Co-simulates a design's gate netlist against its source.

Runs `kovane_hdl --gates`, translates the netlist to Verilog
(gate_to_verilog.py), drives the source and the translation with the same
seeded random inputs read from one file, samples every output at the end of
every half cycle and compares the two traces. Verilog and SystemVerilog
sources run in Icarus Verilog, VHDL sources in GHDL.

Timing of one cycle: the clock inputs (named clk or clock...) are low for
the first half, high for the second; the other inputs change one at a time,
each at its own instant of the first half, so no two events race. Inputs
named like a reset, clear, preset or set change seldom, all at one instant;
they are all ones in the first cycle and all zeros in the second, so a reset
of either polarity acts before the traces are compared, from the third cycle
on (state a source leaves uninitialised before its reset reads differently in
the two simulators). A source simulated by events keeps a stale value when one
of two held asynchronous controls is released (the other one's edge is past),
where the hardware and its netlist obey the one still held: so a cycle that
would release a control while another stays held (active low when the name
ends in n or _b) releases them all. With `--from-start` nothing is forced and
the traces are compared from the first sample: every input is 0 at the start
(a reset input whose name ends in n or _b, active low, all ones) and reset
inputs change seldom from there, so the registers show the values they power
up to, as the source's initial values have them. A bidirectional port
is driven with a random value or left floating, chosen each cycle.
A bit that is x (VHDL: U, X, W, -) in the source's trace is not compared.

`--generic NAME=VALUE` gives the top's parameter (generic) a value: the tool
gets it as `-G NAME=VALUE`, the source's instance in its bench as a generic
map (VHDL) or a defparam (Verilog), so VALUE is text both read (`8`, `true`).
`--kovane-arg=-IDIR` is an include folder of the source's simulator too.
`--library NAME` analyses the VHDL sources into library NAME (for designs
that name their own library) instead of `work`; a source given as
`LIBRARY=FILE` goes into that library, for the tool and the simulator alike. `--verilator` runs the
Verilog source in Verilator instead, for SystemVerilog that Icarus 11 cannot
read (type parameters, interface ports); it has two states only, so a case
run so leaves no bit of its source unknown.

usage: cosim.py --kovane PATH --top NAME [--vhdl] [--ghdl PATH] [--cycles N]
                [--seed N] [--corrupt invert|swap_mux] [--netlist-for UNIT]
                [--generic NAME=VALUE]... [--library NAME] [--from-start]
                [--kovane-arg ARG]... [--verilator] --work DIR [LIBRARY=]FILE...
Exit status 0 when the traces agree, 1 when they differ, 2 on a failure.
"""
import argparse
import json
import os
import random
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gate_to_verilog  # noqa: E402

CLOCK = re.compile(r"^(clk|clock)", re.I)
SELDOM = re.compile(r"(rst|reset|clr|clear|pre|set)", re.I)
SELDOM_TOGGLE = 0.05
ACTIVE_LOW = re.compile(r"(n|_b)$", re.I)


class Failure(Exception):
    pass


# A netlist with a combinational loop never settles: its simulation is ended
# rather than left to run for ever.
STEP_SECONDS = 600


def run(command, cwd, env=None):
    try:
        done = subprocess.run(command, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              timeout=STEP_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure("%s did not finish within %d seconds" % (" ".join(command), STEP_SECONDS))
    if done.returncode != 0:
        raise Failure("%s failed:\n%s" % (" ".join(command), done.stdout[-4000:]))
    return done.stdout


# Ports and stimulus.

def width_of(bounds):
    return abs(bounds[0] - bounds[1]) + 1 if bounds else 1


def port_table(record):
    """(name, direction, bounds) of the top's ports, clocks apart."""
    ports = gate_to_verilog.top_ports(record)
    return [(name, direction, bounds) for name, (direction, bounds) in ports.items()]


def driven(ports):
    """The inputs the stimulus drives: (name, width, kind); a bidir port adds
    its drive-enable bit."""
    result = []
    for name, direction, bounds in ports:
        if direction == "input" and not CLOCK.match(name):
            result.append((name, width_of(bounds), "seldom" if SELDOM.search(name) else "data"))
        elif direction == "bidir":
            result.append((name, width_of(bounds), "data"))
    return result


WARMUP = 2  # cycles not compared: the resets' first two values


def held(name, width, value):
    """The bits of a seldom input's value that hold its control active."""
    return value ^ ((1 << width) - 1) if ACTIVE_LOW.search(name) else value


def release_together(inputs, before, after):
    """`after`, or every control released when it would release one while
    another stays held."""
    seldom = [(name, width) for name, width, kind in inputs if kind == "seldom"]
    released = any(held(n, w, before[n]) & ~held(n, w, after[n]) for n, w in seldom)
    kept = any(held(n, w, before[n]) & held(n, w, after[n]) for n, w in seldom)
    if released and kept:
        return dict(after, **{n: held(n, w, 0) for n, w in seldom})
    return after


def initial_value(name, width, kind, from_start):
    """An input's value at the start: 0, a reset that is active low at rest."""
    return (1 << width) - 1 if from_start and kind == "seldom" and ACTIVE_LOW.search(name) else 0


def stimulus(inputs, bidirs, cycles, seed, from_start=False):
    rng = random.Random(seed)
    words = []
    current = {name: initial_value(name, width, kind, from_start) for name, width, kind in inputs}
    for cycle in range(cycles):
        values = {}
        for name, width, kind in inputs:
            if kind == "seldom" and cycle < WARMUP and not from_start:
                value = (1 << width) - 1 if cycle == 0 else 0
            elif kind == "seldom":
                value = current[name]
                if rng.random() < SELDOM_TOGGLE:
                    value = rng.getrandbits(width)
            else:
                value = rng.getrandbits(width)
            values[name] = value
        if cycle >= WARMUP or from_start:
            values = release_together(inputs, current, values)
        current = values
        fields = [format(values[name], "0%db" % width) for name, width, _ in inputs]
        fields += ["1" if rng.random() < 0.5 else "0" for _ in bidirs]
        words.append("".join(fields))
    return words


def instants(inputs, bidirs):
    """The instants of the first half at which inputs change: one per data
    input and bidirectional port, one for all seldom inputs."""
    return sum(1 for _, _, kind in inputs if kind != "seldom") + len(bidirs) + \
        any(kind == "seldom" for _, _, kind in inputs)


def first_of_kind(inputs, k):
    """Whether input k waits for an instant of its own: every seldom input
    but the first changes with the first."""
    return inputs[k][2] != "seldom" or all(kind != "seldom" for _, _, kind in inputs[:k])


def observed(ports):
    return [(name, width_of(bounds)) for name, direction, bounds in ports if direction != "input"]


# Verilog testbench.

def declaration(bounds):
    return "[%d:%d] " % bounds if bounds else ""


def verilog_testbench(top, ports, inputs, bidirs, cycles, stim_width, half, generics=(), from_start=False):
    lines = ["`timescale 1ns/1ns", "module cosim_tb;",
             "  reg [%d:0] stim [0:%d];" % (stim_width - 1, cycles - 1), "  integer cycle, out;"]
    connections = []
    kinds = {name: (width, kind) for name, width, kind in inputs}
    for name, direction, bounds in ports:
        kind = "reg" if direction == "input" else "wire"
        start = ""
        # A bidirectional port is a net its drivers share: an initial value
        # there would be one more driver.
        if from_start and direction == "input" and name in kinds:
            start = " = %d'd%d" % (kinds[name][0], initial_value(name, kinds[name][0], kinds[name][1], True))
        lines.append("  %s %s%s%s;" % (kind, declaration(bounds), gate_to_verilog.ident(name), start))
        connections.append(".%s(%s)" % (gate_to_verilog.ident(name), gate_to_verilog.ident(name)))
        if direction == "bidir":
            lines.append("  reg %sdrv_%s; reg drive_%s;" % (declaration(bounds), name, name))
            lines.append("  assign %s = drive_%s ? drv_%s : 'bz;" % (gate_to_verilog.ident(name), name, name))
    lines.append("  %s dut(%s);" % (gate_to_verilog.ident(top), ", ".join(connections)))
    lines += ["  defparam dut.%s = %s;" % (name, value) for name, value in generics]
    clocks = [name for name, direction, _ in ports if direction == "input" and CLOCK.match(name)]
    lines.append("  initial begin")
    lines.append('    $readmemb("stim.txt", stim); out = $fopen("trace.txt", "w");')
    lines += ["    %s = 0;" % gate_to_verilog.ident(c) for c in clocks]
    lines.append("    for (cycle = 0; cycle < %d; cycle = cycle + 1) begin" % cycles)
    lines += ["      %s = 0;" % gate_to_verilog.ident(c) for c in clocks]
    offset = stim_width
    seldom_line = None
    for k, (name, width, _) in enumerate(inputs):
        offset -= width
        target = ("drv_" + name) if name in bidirs else gate_to_verilog.ident(name)
        step = "%s = stim[cycle][%d:%d];" % (target, offset + width - 1, offset)
        if first_of_kind(inputs, k):
            seldom_line = len(lines) if inputs[k][2] == "seldom" else seldom_line
            lines.append("      #1 " + step)
        else:
            lines[seldom_line] += " " + step
    for name in bidirs:
        offset -= 1
        lines.append("      #1 drive_%s = stim[cycle][%d];" % (name, offset))
    settle = half - instants(inputs, bidirs)
    sample = " ".join("%b" for _ in observed(ports))
    values = ", ".join(gate_to_verilog.ident(n) for n, _ in observed(ports))
    lines.append('      #%d $fwrite(out, "%s\\n", %s);' % (settle, sample, values))
    lines += ["      %s = 1;" % gate_to_verilog.ident(c) for c in clocks]
    lines.append('      #%d $fwrite(out, "%s\\n", %s);' % (half, sample, values))
    lines += ["    end", "    $fclose(out); $finish;", "  end", "endmodule"]
    return "\n".join(lines) + "\n"


# VHDL testbench.

def vhdl_type(bounds):
    if not bounds:
        return "std_logic"
    return "std_logic_vector(%d %s %d)" % (bounds[0], "downto" if bounds[0] >= bounds[1] else "to", bounds[1])


def vhdl_testbench(top, ports, inputs, bidirs, stim_width, half, generics=(), library="work", from_start=False):
    signals, maps = [], []
    kinds = {name: (width, kind) for name, width, kind in inputs}
    for name, direction, bounds in ports:
        bit = "'1'" if name in kinds and initial_value(name, kinds[name][0], kinds[name][1], from_start) else "'0'"
        initial = (" := (others => %s)" % bit if bounds else " := %s" % bit) if direction == "input" else ""
        signals.append("  signal %s : %s%s;" % (name, vhdl_type(bounds), initial))
        maps.append("%s => %s" % (name, name))
    clocks = [name for name, direction, _ in ports if direction == "input" and CLOCK.match(name)]
    steps, offset, seldom_line = [], stim_width, None
    for k, (name, width, kind) in enumerate(inputs):
        offset -= width
        if name in bidirs:
            continue
        step = "%s <= to_std(word(%d downto %d))%s;" % (name, offset + width - 1, offset,
                                                         "" if width > 1 or bounds_of(ports, name) else "(0)")
        if first_of_kind(inputs, k):
            seldom_line = len(steps) if kind == "seldom" else seldom_line
            steps.append("      wait for 1 ns; " + step)
        else:
            steps[seldom_line] += " " + step
    for name in bidirs:
        offset -= 1
        width = width_of(bounds_of(ports, name))
        start = stim_offset(inputs, name, stim_width)
        steps.append("      wait for 1 ns; if word(%d) = '1' then %s <= to_std(word(%d downto %d))%s; "
                     "else %s <= (others => 'Z'); end if;"
                     % (offset, name, start + width - 1, start, "", name) if bounds_of(ports, name) else
                     "      wait for 1 ns; if word(%d) = '1' then %s <= to_std(word(%d downto %d))(0); "
                     "else %s <= 'Z'; end if;" % (offset, name, start, start, name))
    settle = half - instants(inputs, bidirs)
    writes = "\n".join("      write(l, image(%s)); write(l, string'(\" \"));" % n for n, _ in observed(ports))
    return VHDL_TEMPLATE.format(
        signals="\n".join(signals), top=top, maps=", ".join(maps), width=stim_width, library=library,
        generics=" generic map (%s)" % ", ".join("%s => %s" % g for g in generics) if generics else "",
        clocks_low="\n".join("      %s <= '0';" % c for c in clocks),
        clocks_high="\n".join("      %s <= '1';" % c for c in clocks),
        steps="\n".join(steps), settle=settle, half=half, writes=writes)


def bounds_of(ports, name):
    return next(bounds for n, _, bounds in ports if n == name)


def stim_offset(inputs, name, stim_width):
    offset = stim_width
    for n, width, _ in inputs:
        offset -= width
        if n == name:
            return offset
    raise Failure("no stimulus for " + name)


VHDL_TEMPLATE = """library ieee; use ieee.std_logic_1164.all;
library std; use std.textio.all;
library {library};
entity cosim_tb is end entity;
architecture bench of cosim_tb is
{signals}
  function to_std(b : bit_vector) return std_logic_vector is
    variable r : std_logic_vector(b'length - 1 downto 0);
  begin
    r := to_stdlogicvector(b);
    return r;
  end function;
  function image(v : std_logic_vector) return string is
    variable s : string(1 to v'length);
    variable k : integer := 1;
  begin
    for i in v'range loop s(k) := std_logic'image(v(i))(2); k := k + 1; end loop;
    return s;
  end function;
  function image(v : std_logic) return string is begin return std_logic'image(v)(2 to 2); end function;
begin
  dut : entity {library}.{top}{generics} port map ({maps});
  process
    file stim_file : text open read_mode is "stim.txt";
    file trace_file : text open write_mode is "trace.txt";
    variable l : line;
    variable word : bit_vector({width} - 1 downto 0);
    procedure sample is
      variable l : line;
    begin
{writes}
      writeline(trace_file, l);
    end procedure;
  begin
    while not endfile(stim_file) loop
      readline(stim_file, l); read(l, word);
{clocks_low}
{steps}
      wait for {settle} ns; sample;
{clocks_high}
      wait for {half} ns; sample;
    end loop;
    wait;
  end process;
end architecture;
"""


# Traces.

VHDL_UNKNOWN = str.maketrans({"U": "x", "X": "x", "W": "x", "-": "x", "L": "0", "H": "1", "Z": "z"})


def compare(source_lines, netlist_lines, names, half_period, limit=10, first=2 * WARMUP):
    """The number of samples (half cycles) from `first` on in which some
    output differs, the first `limit` differing output values, and per output
    the number of samples in which it differs."""
    mismatches, reports, per_output = 0, [], {}
    for k, (src, net) in enumerate(zip(source_lines, netlist_lines)):
        if k < first:
            continue
        differs = False
        for name, s, n in zip(names, src.split(), net.split()):
            s, n = s.translate(VHDL_UNKNOWN).lower(), n.lower()
            if any(a != "x" and a != b for a, b in zip(s, n)) or len(s) != len(n):
                differs = True
                per_output[name] = per_output.get(name, 0) + 1
                if len(reports) < limit:
                    reports.append("  time %d ns (cycle %d, %s half): %s source %s netlist %s"
                                   % ((k + 1) * half_period, k // 2, "low" if k % 2 == 0 else "high", name, s, n))
        mismatches += differs
    if len(source_lines) != len(netlist_lines):
        raise Failure("the traces differ in length: %d and %d" % (len(source_lines), len(netlist_lines)))
    return mismatches, reports, per_output


# The flow.

def corrupt(records, how):
    """Breaks the netlist on purpose: flips one inversion flag, or swaps one
    mux's data inputs, in the first netlist (the top's first, then the
    components' in array order) that has such a node."""
    nodes = [node for record in records if record.get("hierarchy") for node in record["hierarchy"]["nodes"]]
    for node in nodes:
        terms = node["inputs"]
        if how == "invert" and node["kind"] in ("comb", "mux", "dff") and terms and terms[0].get("driver"):
            terms[0]["inverted"] = not terms[0].get("inverted", False)
            return
        if how == "swap_mux" and node["kind"] == "mux":
            a = [t for t in terms if t["port_type"] == 12][0]
            b = [t for t in terms if t["port_type"] == 13][0]
            a["port_type"], b["port_type"] = 13, 12
            return
    raise Failure("nothing to corrupt: " + how)


def simulate_verilog(files, work, name, includes=()):
    run(["iverilog", "-g2012", "-o", name + ".vvp"] + list(includes) + files, work)
    run(["vvp", "-n", name + ".vvp"], work)
    return read_trace(work)


def simulate_verilator(files, work, widths, includes=()):
    run(["verilator", "--binary", "--timing", "-Wno-fatal", "-Wno-lint", "-Wno-style", "--top-module", "cosim_tb",
         "-Mdir", "verilated"] + list(includes) + files, work)
    run([os.path.join(work, "verilated", "Vcosim_tb")], work)
    # It prints an output it folded to a constant 32 bits wide, zeros in front.
    def sized(value, width):
        extra = len(value) - width
        return value[extra:] if extra > 0 and value[:extra] == "0" * extra else value
    return [" ".join(sized(v, w) for v, w in zip(line.split(), widths)) for line in read_trace(work)]


def simulate_vhdl(ghdl, sources, bench, work, library):
    # As the kit has the engine synthesise: the Synopsys packages
    # (std_logic_arith, std_logic_unsigned, ...) are in library ieee.
    flags = ["--std=08", "-fsynopsys", "-frelaxed", "--workdir=" + work]
    # Imported, then made: GHDL analyses the sources in dependency order.
    for name, path in sources:
        run([ghdl, "-i"] + flags + ["--work=" + (name or library), path], work)
    run([ghdl, "-i"] + flags + [bench], work)
    run([ghdl, "-m"] + flags + ["cosim_tb"], work)
    run([ghdl, "-r"] + flags + ["cosim_tb"], work)
    return read_trace(work)


def read_trace(work):
    path = os.path.join(work, "trace.txt")
    with open(path) as f:
        lines = f.read().splitlines()
    os.remove(path)
    return lines


# The tool's library for files given without one.
TOOL_LIBRARY = "vauldry_work"


def source_of(argument):
    """(library or None, absolute path) of a FILE or LIBRARY=FILE argument."""
    name, _, path = argument.partition("=") if re.match(r"^\w+=", argument) else ("", "", argument)
    return name or None, os.path.abspath(path)


def tool_sources(sources):
    arguments, current = [], None
    for name, path in sources:
        if name != current:
            arguments += ["--lib", name or TOOL_LIBRARY]
            current = name
        arguments.append(path)
    return arguments


def cosimulate(options):
    work = os.path.abspath(options.work)
    os.makedirs(work, exist_ok=True)
    sources = [source_of(f) for f in options.files]
    env = dict(os.environ)
    if options.ghdl:
        env["PATH"] = os.path.dirname(os.path.abspath(options.ghdl)) + os.pathsep + env.get("PATH", "")
    generics = [tuple(g.split("=", 1)) for g in options.generic]
    command = [options.kovane, "--top", options.top, "--gates", "gates.json"] + options.kovane_arg
    for g in generics:
        command += ["-G", "%s=%s" % g]
    command += tool_sources(sources)
    run(command, work, env)
    with open(os.path.join(work, "gates.json")) as f:
        records = json.load(f)
    if options.corrupt:
        corrupt(records, options.corrupt)
    with open(os.path.join(work, "gates.v"), "w") as f:
        f.write(gate_to_verilog.translate(records, work))

    ports = port_table(records[0])
    inputs = driven(ports)
    bidirs = [name for name, direction, _ in ports if direction == "bidir"]
    words = stimulus(inputs, bidirs, options.cycles, options.seed, options.from_start)
    stim_width = len(words[0]) if words and words[0] else 1
    with open(os.path.join(work, "stim.txt"), "w") as f:
        f.write("\n".join(w or "0" for w in words) + "\n")
    half = len(inputs) + len(bidirs) + 4

    netlist_bench = os.path.join(work, "bench.v")
    with open(netlist_bench, "w") as f:
        f.write(verilog_testbench(options.top, ports, inputs, bidirs, options.cycles, stim_width, half,
                                  from_start=options.from_start))
    netlist_trace = simulate_verilog(["gates.v", "bench.v"], work, "netlist")
    if options.vhdl:
        with open(os.path.join(work, "bench.vhd"), "w") as f:
            f.write(vhdl_testbench(options.top, ports, inputs, bidirs, stim_width, half, generics, options.library,
                                   options.from_start))
        source_trace = simulate_vhdl(options.ghdl or "ghdl", sources, "bench.vhd", work, options.library)
    else:
        extra = []
        for unit in options.netlist_for:
            extra.append(standin(records, unit, work))
        verilog = [f for _, f in sources if not f.endswith((".vhd", ".vhdl"))]
        source_bench = os.path.join(work, "source_bench.v")
        with open(source_bench, "w") as f:
            f.write(verilog_testbench(options.top, ports, inputs, bidirs, options.cycles, stim_width, half, generics,
                                      options.from_start))
        # The include folders the tool is given (-IDIR) are the simulator's too.
        includes = ["-I" + os.path.abspath(a[2:]) for a in options.kovane_arg if a.startswith("-I") and len(a) > 2]
        if options.verilator:
            source_trace = simulate_verilator(verilog + extra + ["source_bench.v"], work,
                                              [w for _, w in observed(ports)], includes)
        else:
            source_trace = simulate_verilog(verilog + extra + ["source_bench.v"], work, "source", includes)

    names = [n for n, _ in observed(ports)]
    first = 0 if options.from_start else 2 * WARMUP
    mismatches, reports, per_output = compare(source_trace, netlist_trace, names, half, first=first)
    print("%s: %d cycles, %d samples, %d mismatching samples" % (options.top, options.cycles, len(source_trace),
                                                                 mismatches))
    for line in reports:
        print(line)
    for name in names:
        if name in per_output:
            print("  output %s: %d mismatching samples" % (name, per_output[name]))
    return 1 if mismatches else 0


def standin(records, unit, work):
    """The netlist of the component instances of `unit` (and what is below
    them), as a module named after it, standing in for a source the Verilog
    simulator cannot read."""
    prefix = "standin_%s_" % unit
    for k, record in enumerate(records):
        path = record["hierarchy"]["instance"] if record.get("hierarchy") else ""
        if k and any(n["kind"] == "component" and n["name"].split(":", 1)[0].lower() == unit.lower()
                     and path == records[0]["hierarchy"]["instance"] + "|" + n["name"].split(":", 1)[-1]
                     for n in records[0]["hierarchy"]["nodes"]):
            below = [r for r in records[k:] if r["hierarchy"]["instance"].startswith(path)]
            target = os.path.join(work, prefix + "netlist.v")
            with open(target, "w") as f:
                f.write(gate_to_verilog.translate(below, work, unit, prefix))
            return target
    raise Failure("no netlist of a component " + unit)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kovane", required=True)
    parser.add_argument("--top", required=True)
    parser.add_argument("--vhdl", action="store_true")
    parser.add_argument("--ghdl")
    parser.add_argument("--cycles", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--corrupt", choices=["invert", "swap_mux"])
    parser.add_argument("--netlist-for", action="append", default=[])
    parser.add_argument("--kovane-arg", action="append", default=[])
    parser.add_argument("--generic", action="append", default=[])
    parser.add_argument("--library", default="work")
    parser.add_argument("--from-start", action="store_true")
    parser.add_argument("--verilator", action="store_true")
    parser.add_argument("--work", required=True)
    parser.add_argument("files", nargs="+")
    options = parser.parse_args()
    try:
        return cosimulate(options)
    except Failure as failure:
        print(failure)
        return 2


if __name__ == "__main__":
    sys.exit(main())
