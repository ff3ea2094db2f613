#!/usr/bin/python3
"""Translates the gate netlists `kovane_hdl --gates` writes (a JSON array, the
top's netlist first, then one per component instance) into structural
Verilog that a simulator runs: one module per netlist, a wrapper named after
the top with the top's vector ports.

Everything here follows the README's description of the gate JSON.
usage: gate_to_verilog.py GATES.json OUT.v [MIF_DIR]
"""
import json
import os
import re
import sys

# Input port types.
DATA, CLOCK, CLEAR, PRESET = 20, 7, 6, 27
MUX_A, MUX_B, SELECT, OE, LATCH_EN = 12, 13, 55, 22, 21
RAM_PINS = {  # port type: (port, pin)
    34: ("a", "we"), 35: ("a", "clk"), 37: ("a", "waddr"), 38: ("a", "raddr"), 20: ("a", "wdata"), 173: ("a", "be"),
    102: ("b", "we"), 96: ("b", "clk"), 104: ("b", "waddr"), 105: ("b", "raddr"), 95: ("b", "wdata"), 174: ("b", "be"),
}
RAM_OUT = {3: "a", 42: "b"}
# Operator pins.
OP_CARRY_IN, OP_A, OP_B, OP_RESULT, OP_CARRY_OUT, OP_AMOUNT, OP_ENABLE = 0, 1, 2, 3, 4, 5, 8


def ident(text):
    """An escaped Verilog identifier for any name."""
    return "\\" + re.sub(r"\s", "_", text) + " "


class Module:
    """One netlist's Verilog text, built node by node."""

    def __init__(self, hierarchy, name, children):
        self.h = hierarchy
        self.name = name
        self.children = children  # component node id -> module name
        self.nodes = {n["id"]: n for n in hierarchy["nodes"]}
        self.lines = []
        self.ports = []

    def out(self, node_id, position):
        return "n%d_%d" % (node_id, position)

    def raw(self, node, position=0):
        return "r%d_%d" % (node["id"], position)

    def term(self, t):
        """The value an input term sees."""
        if t is None:
            return "1'bx"
        if t.get("constant"):
            value = "1'b1" if t["constant"] == "vcc" else "1'b0"
        elif t.get("driver"):
            value = self.out(t["driver"]["node"], t["driver"]["output"])
        else:
            value = "1'bx"
        # Parenthesised: an inverter of an inverted term would read `~~x`,
        # which is no Verilog.
        return "(~%s)" % value if t.get("inverted") else value

    def pins(self, node, port_type):
        """The node's terms of one port type, by bit."""
        return sorted((t for t in node["inputs"] if t["port_type"] == port_type), key=lambda t: t["bit"])

    def pin(self, node, port_type, absent="1'b0"):
        terms = self.pins(node, port_type)
        return self.term(terms[0]) if terms else absent

    def bus(self, terms, width=None):
        """A vector of terms, most significant first; absent bits are 0."""
        by_bit = {t["bit"]: t for t in terms}
        width = width if width is not None else (max(by_bit) + 1 if by_bit else 0)
        if width == 0:
            return "1'b0"
        return "{" + ", ".join(self.term(by_bit[b]) if b in by_bit else "1'b0" for b in reversed(range(width))) + "}"

    def emit(self, line):
        self.lines.append("  " + line)

    def text(self):
        wires = []
        for node in self.h["nodes"]:
            for o in node["outputs"]:
                wires.append("  wire %s;" % self.out(node["id"], o["position"]))
        body = "\n".join(wires + self.lines)
        return "module %s(%s);\n%s\nendmodule\n" % (self.name, ", ".join(self.ports), body)


# Node kinds: each writes the raw value of its outputs ("r<id>_<position>").

def single_output(m, node, expression):
    m.emit("wire %s = %s;" % (m.raw(node), expression))


def buffer_node(m, node):
    single_output(m, node, "1'b0" if node.get("sub_kind") == "gnd_input" else m.pin(node, DATA, "1'bx"))


COMB_OPS = {"and": " & ", "or": " | ", "xor": " ^ "}


def comb_node(m, node):
    values = [m.term(t) for t in node["inputs"]]
    kind = node["sub_kind"]
    if kind == "inverter":
        single_output(m, node, "~" + values[0])
    elif kind == "buffer":
        single_output(m, node, values[0])
    else:
        single_output(m, node, "(" + COMB_OPS[kind].join(values) + ")")


# Clear and preset act while they are held. Two inputs of the logic before
# them that change at one instant can make a pulse of no width there in a
# simulation without delays (a hazard, not a value the logic computes); the
# delay, inertial, swallows it.
HELD = "#1 "


def dff_node(m, node):
    # Clear wins over preset; both act at once (level), not only on their edges.
    q, d, c = m.raw(node), m.pin(node, DATA, "1'bx"), m.pin(node, CLOCK)
    clr, pre = m.pin(node, CLEAR), m.pin(node, PRESET)
    init = " = 1'b%d" % node["power_up"] if node.get("power_up") in (0, 1) else ""
    m.emit("reg %s%s;" % (q, init))
    m.emit("wire c%d = %s;" % (node["id"], c))
    m.emit("wire %sclr%d = %s, pre%d = %s;" % (HELD, node["id"], clr, node["id"], pre))
    i = node["id"]
    m.emit("always @(posedge c%d or posedge clr%d or posedge pre%d) if (clr%d) %s <= 1'b0; "
           "else if (pre%d) %s <= 1'b1; else %s <= %s;" % (i, i, i, i, q, i, q, q, d))
    m.emit("always @(negedge clr%d) if (pre%d) %s <= 1'b1;" % (i, i, q))


def latch_node(m, node):
    q, i = m.raw(node), node["id"]
    m.emit("reg %s;" % q)
    m.emit("wire %sclr%d = %s, pre%d = %s;" % (HELD, i, m.pin(node, CLEAR), i, m.pin(node, PRESET)))
    m.emit("always @* if (clr%d) %s = 1'b0; else if (pre%d) %s = 1'b1; else if (%s) %s = %s;"
           % (i, q, i, q, m.pin(node, LATCH_EN), q, m.pin(node, DATA, "1'bx")))


def mux_node(m, node):
    single_output(m, node, "(%s ? %s : %s)" % (m.pin(node, SELECT, "1'bx"), m.pin(node, MUX_B, "1'bx"),
                                               m.pin(node, MUX_A, "1'bx")))


def io_buf_node(m, node):
    single_output(m, node, "(%s ? %s : 1'bz)" % (m.pin(node, OE, "1'bx"), m.pin(node, DATA, "1'bx")))


def carry_sum_node(m, node):
    # Passes its sum and carry through: input 0 to output 0, input 1 to output 1.
    for t in node["inputs"]:
        m.emit("wire %s = %s;" % (m.raw(node, t["position"]), m.term(t)))


def tri_bus_node(m, node):
    # A resolved net: every driver is a continuous assignment onto it. A bidir
    # port among the drivers is the pad itself: the bus is that port's wire.
    pad = tri_bus_pad(m, node)
    target = ident(pad["name"]) if pad else m.raw(node)
    if not pad:
        m.emit("wire %s;" % target)
    for t in node["inputs"]:
        if not (pad and t.get("driver") and t["driver"]["node"] == pad["id"]):
            m.emit("assign %s = %s;" % (target, m.term(t)))
    if pad:
        m.emit("wire %s = %s;" % (m.raw(node), target))


def tri_bus_pad(m, node):
    for t in node["inputs"]:
        driver = m.nodes.get(t["driver"]["node"]) if t.get("driver") else None
        if driver and driver["kind"] == "io" and driver.get("sub_kind") == "bidir":
            return driver
    return None


def io_node(m, node):
    kind, port = node["sub_kind"], ident(node["name"])
    if kind == "input":
        m.ports.append("input " + port)
        m.emit("wire %s = %s;" % (m.raw(node), port))
    elif kind == "output":
        m.ports.append("output " + port)
        m.emit("assign %s = %s;" % (port, m.pin(node, DATA, "1'bz")))
    else:
        m.ports.append("inout " + port)
        m.emit("wire %s = %s;" % (m.raw(node), port))
        data = m.pins(node, DATA)
        driver = m.nodes.get(data[0]["driver"]["node"]) if data and data[0].get("driver") else None
        if data and not (driver and driver["kind"] == "tri_bus" and tri_bus_pad(m, driver) is node):
            m.emit("assign %s = %s;" % (port, m.term(data[0])))


def state_node(m, node):
    machine = m.h["state_machines"][node["machine"]]
    q, i = m.raw(node), node["id"]

    def signal(key, absent):
        s = machine[key]
        if not s["driver"]:
            return absent
        value = m.out(s["driver"]["node"], s["driver"]["output"])
        return "~" + value if s["inverted"] else value

    # A machine powers up in its reset state.
    m.emit("reg %s = 1'b%d;" % (q, 1 if node["reset_state"] else 0))
    m.emit("wire c%d = %s, rst%d = %s, en%d = %s;" % (i, signal("clock", "1'b0"), i, signal("reset", "1'b0"), i,
                                                     signal("clock_enable", "1'b1")))
    m.emit("always @(posedge c%d or posedge rst%d) if (rst%d) %s <= 1'b%d; else if (en%d) %s <= %s;"
           % (i, i, i, q, 1 if node["reset_state"] else 0, i, q, m.pin(node, DATA, "1'bx")))


def component_node(m, node):
    child = m.children.get(node["id"])
    if child is None:
        raise SystemExit("component %s has no netlist of its own (black box)" % node["name"])
    connections = []
    for port in node["ports"]:
        if "input" in port:
            connections.append(".%s(%s)" % (ident(port["name"]), m.term(node["inputs"][port["input"]])))
        if "output" in port:
            connections.append(".%s(%s)" % (ident(port["name"]), m.raw(node, port["output"])))
            m.emit("wire %s;" % m.raw(node, port["output"]))
    m.emit("%s u%d(%s);" % (child, node["id"], ", ".join(connections)))


def operator_node(m, node):
    kind, sign = node["sub_kind"], node.get("signed")
    widths = {p["type"]: p["width"] for p in node["ports"]}
    a = m.bus(m.pins(node, OP_A), widths.get(OP_A, 0))
    b = m.bus(m.pins(node, OP_B), widths.get(OP_B, 0))
    w = widths.get(OP_RESULT, 1)
    i = node["id"]
    sa, sb = ("$signed(%s)" % a, "$signed(%s)" % b) if sign else (a, b)
    m.emit("wire [%d:0] res%d;" % (max(w, 1) - 1, i))
    expression = OPERATORS[kind](m, node, a, b, sa, sb, w)
    if expression:
        m.emit("assign res%d = %s;" % (i, expression))
    for o in node["outputs"]:
        bit = "res%d[%d]" % (i, o["bit"]) if o["port_type"] == OP_RESULT else "cout%d" % i
        m.emit("wire %s = %s;" % (m.raw(node, o["position"]), bit))


def adder(m, node, a, b, sa, sb, w):
    carry_in = m.pin(node, OP_CARRY_IN)
    i = node["id"]
    m.emit("wire cout%d;" % i)
    m.emit("assign {cout%d, res%d} = {1'b0, %s} + {1'b0, %s} + %s;" % (i, i, a, b, carry_in))
    return None


def shift(m, node, a, sa, left):
    amount = m.bus(m.pins(node, OP_AMOUNT))
    if left:
        return "%s << %s" % (a, amount)
    return "%s >>> %s" % (sa, amount) if node.get("signed") else "%s >> %s" % (a, amount)


def rotate(m, node, a, w, left):
    amount = m.bus(m.pins(node, OP_AMOUNT))
    i = node["id"]
    m.emit("wire [%d:0] rot%d = %s %% %d;" % (31, i, amount, w))
    first, second = ("<<", ">>") if left else (">>", "<<")
    return "(%s %s rot%d) | (%s %s (%d - rot%d))" % (a, first, i, a, second, w, i)


def modulo(sa, sb, w):
    # The remainder takes the divisor's sign.
    return "((%s %% %s) != 0 && ((%s < 0) != (%s < 0)) ? (%s %% %s) + %s : %s %% %s)" % (
        sa, sb, sa, sb, sa, sb, sb, sa, sb)


def selector(m, node, a, b, w):
    return "|(%s & %s)" % (a, b)


def priority_selector(m, node, a, b, w):
    n = len(m.pins(node, OP_A))
    i = node["id"]
    # Verilog indexes no concatenation: the selects and the data get names.
    m.emit("wire [%d:0] pss%d = %s; wire [%d:0] psd%d = %s;" % (n - 1, i, a, n - 1, i, b))
    m.emit("reg ps%d; integer k%d;" % (i, i))
    m.emit("always @* begin ps%d = 1'b0; for (k%d = %d; k%d >= 0; k%d = k%d - 1) if (pss%d[k%d]) ps%d = psd%d[k%d]; end"
           % (i, i, n - 1, i, i, i, i, i, i, i, i))
    return "ps%d" % i


def decoder(m, node, a, b, w, enabled=False):
    i = node["id"]
    enable = m.pin(node, OP_ENABLE, "1'b1") if enabled else "1'b1"
    return "(%s ? (%d'd1 << %s) : %d'd0)" % (enable, w, a, w)


def wide_mux(m, node, a, b, w):
    m.emit("wire [%d:0] md%d = %s;" % (len(m.pins(node, OP_B)) - 1, node["id"], b))
    return "md%d[%s]" % (node["id"], a)


OPERATORS = {
    "add": lambda m, n, a, b, sa, sb, w: adder(m, n, a, b, sa, sb, w),
    "multiply": lambda m, n, a, b, sa, sb, w: "%s * %s" % (sa, sb),
    "divide": lambda m, n, a, b, sa, sb, w: "%s / %s" % (sa, sb),
    "remainder": lambda m, n, a, b, sa, sb, w: "%s %% %s" % (sa, sb),
    "modulo": lambda m, n, a, b, sa, sb, w: modulo(sa, sb, w) if n.get("signed") else "%s %% %s" % (a, b),
    "shift_left": lambda m, n, a, b, sa, sb, w: shift(m, n, a, sa, True),
    "shift_right": lambda m, n, a, b, sa, sb, w: shift(m, n, a, sa, False),
    "rotate_left": lambda m, n, a, b, sa, sb, w: rotate(m, n, a, w, True),
    "rotate_right": lambda m, n, a, b, sa, sb, w: rotate(m, n, a, w, False),
    "less_than": lambda m, n, a, b, sa, sb, w: "%s < %s" % (sa, sb),
    "mux": lambda m, n, a, b, sa, sb, w: wide_mux(m, n, a, b, w),
    "selector": lambda m, n, a, b, sa, sb, w: selector(m, n, a, b, w),
    "priority_selector": lambda m, n, a, b, sa, sb, w: priority_selector(m, n, a, b, w),
    "decoder": lambda m, n, a, b, sa, sb, w: decoder(m, n, a, b, w),
    "enabled_decoder": lambda m, n, a, b, sa, sb, w: decoder(m, n, a, b, w, True),
}


def ram_node(m, node):
    """A behavioural memory: writes on their port's rising clock edge, reads
    asynchronous; a read whose code with a write port is 1 (new data) sees
    that port's write data while the write is enabled at its address."""
    i, widths = node["id"], node["widths"]
    width = max(widths["write_data_a"], widths["read_data_a"], 1)
    depth = max(node["read_depth"], node["write_depth"], 1)
    m.emit("reg [%d:0] mem%d [0:%d];" % (width - 1, i, depth - 1))
    ram_contents(m, node, width, depth)
    by_port = {"a": {}, "b": {}}
    for t in node["inputs"]:
        if t["port_type"] in RAM_PINS:
            port, pin = RAM_PINS[t["port_type"]]
            by_port[port].setdefault(pin, []).append(t)
    writes = {}
    for port, pins in by_port.items():
        if "clk" in pins and "waddr" in pins:
            writes[port] = ram_write_port(m, node, port, pins, widths)
    for o in node["outputs"]:
        port = RAM_OUT[o["port_type"]]
        raddr = m.bus(by_port[port].get("raddr", []), widths["read_address_" + port])
        value = "mem%d[%s][%d]" % (i, raddr, o["bit"])
        for write_port, (we, waddr, wdata, lanes) in writes.items():
            if node["read_during_write"]["read_%s_write_%s" % (port, write_port)] == 1:
                lane = o["bit"] * len(lanes) // width if lanes else 0
                enable = we + (" & " + lanes[lane] if lanes else "")
                value = "((%s && %s == %s) ? %s[%d] : %s)" % (enable, waddr, raddr, wdata, o["bit"], value)
        m.emit("wire %s = %s;" % (m.raw(node, o["position"]), value))


def ram_write_port(m, node, port, pins, widths):
    i = node["id"]
    we = m.term(pins["we"][0]) if "we" in pins else "1'b1"
    waddr = m.bus(pins["waddr"], widths["write_address_" + port])
    data_width = widths["write_data_" + port]
    wdata = m.bus(pins.get("wdata", []), data_width)
    lanes = [m.term(t) for t in sorted(pins.get("be", []), key=lambda t: t["bit"])]
    name = "w%d%s" % (i, port)
    m.emit("wire [%d:0] %sd = %s;" % (data_width - 1, name, wdata))
    m.emit("wire [%d:0] %sa = %s;" % (widths["write_address_" + port] - 1, name, waddr))
    m.emit("wire %se = %s;" % (name, we))
    if not lanes:
        m.emit("always @(posedge %s) if (%se) mem%d[%sa] <= %sd;" % (m.term(pins["clk"][0]), name, i, name, name))
    else:
        m.emit("wire [%d:0] %sb = %s;" % (len(lanes) - 1, name, m.bus(pins["be"], len(lanes))))
        byte = data_width // len(lanes)
        writes = " ".join("if (%sb[%d]) mem%d[%sa][%d +: %d] <= %sd[%d +: %d];"
                          % (name, k, i, name, k * byte, byte, name, k * byte, byte) for k in range(len(lanes)))
        m.emit("always @(posedge %s) if (%se) begin %s end" % (m.term(pins["clk"][0]), name, writes))
        lanes = ["%sb[%d]" % (name, k) for k in range(len(lanes))]
    return name + "e", name + "a", name + "d", lanes


RADIX = {"BIN": 2, "HEX": 16, "OCT": 8, "UNS": 10, "DEC": 10}


def ram_contents(m, node, width, depth):
    path = node.get("mif_file")
    if not path:
        return
    if not os.path.isabs(path):
        path = os.path.join(m.mif_dir, path)
    text = re.sub(r"--[^\n]*", "", open(path).read())
    settings = dict(re.findall(r"(\w+)\s*=\s*(\w+)\s*;", text.split("CONTENT")[0]))
    address_radix = RADIX[settings.get("ADDRESS_RADIX", "HEX").upper()]
    data_radix = RADIX[settings.get("DATA_RADIX", "HEX").upper()]
    body = text.split("BEGIN", 1)[1].rsplit("END", 1)[0]
    inits = []
    for address, data in re.findall(r"([^:;]+):([^;]+);", body):
        value = int(data.strip(), data_radix)
        for a in mif_addresses(address.strip(), address_radix):
            inits.append("mem%d[%d] = %d'd%d;" % (node["id"], a, width, value))
    m.emit("initial begin %s end" % " ".join(inits))


def mif_addresses(text, radix):
    if text.startswith("["):
        first, last = text.strip("[]").split("..")
        return range(int(first, radix), int(last, radix) + 1)
    return [int(text, radix)]


NODE_KINDS = {
    "buffer": buffer_node, "comb": comb_node, "dff": dff_node, "latch": latch_node, "mux": mux_node,
    "io_buf": io_buf_node, "carry_sum": carry_sum_node, "tri_bus": tri_bus_node, "io": io_node,
    "state": state_node, "component": component_node, "operator": operator_node,
    "synchronous_ram": ram_node, "asynchronous_ram": ram_node,
}


def translate_module(hierarchy, name, children, mif_dir):
    m = Module(hierarchy, name, children)
    m.mif_dir = mif_dir
    for node in hierarchy["nodes"]:
        NODE_KINDS[node["kind"]](m, node)
        for o in node["outputs"]:
            value = m.raw(node, o["position"])
            m.emit("assign %s = %s%s;" % (m.out(node["id"], o["position"]), "~" if o.get("inverted") else "", value))
    return m.text()


def child_modules(records, prefix="g"):
    """Which record's netlist each component node instantiates: the child's
    instance path is the parent's, `|`, then the instance name (the part of
    the component's name after the cell name and `:`)."""
    by_path = {r["hierarchy"]["instance"]: k for k, r in enumerate(records) if r.get("hierarchy")}
    children = []
    for r in records:
        h = r["hierarchy"]
        mapping = {}
        for node in h["nodes"] if h else []:
            if node["kind"] == "component" and node["name"]:
                instance = node["name"].split(":", 1)[-1]
                child = by_path.get(h["instance"] + "|" + instance)
                if child is not None:
                    mapping[node["id"]] = "%s%d" % (prefix, child)
        children.append(mapping)
    return children


PORT_NAME = re.compile(r"^(.*)\[(-?\d+)\]$")


def top_ports(record):
    """The top's ports: name -> (direction, range or None), in node order."""
    ranges = {b["name"]: b["ranges"][0] for b in record.get("buses", []) if len(b["ranges"]) == 1}
    ports = {}
    for node in record["hierarchy"]["nodes"]:
        if node["kind"] != "io":
            continue
        match = PORT_NAME.match(node["name"])
        base, index = (match.group(1), int(match.group(2))) if match else (node["name"], None)
        direction, indices = ports.setdefault(base, (node["sub_kind"], []))
        if index is not None:
            indices.append(index)
    return {base: (direction, tuple(ranges.get(base, [max(ix), min(ix)])) if ix else None)
            for base, (direction, ix) in ports.items()}


def wrapper(record, name, core):
    directions = {"input": "input", "output": "output", "bidir": "inout"}
    declarations, connections = [], []
    for base, (direction, bounds) in top_ports(record).items():
        declarations.append("%s %s%s" % (directions[direction], "[%d:%d] " % bounds if bounds else "", ident(base)))
    for node in record["hierarchy"]["nodes"]:
        if node["kind"] == "io":
            match = PORT_NAME.match(node["name"])
            outer = "%s[%s]" % (ident(match.group(1)), match.group(2)) if match else ident(node["name"])
            connections.append(".%s(%s)" % (ident(node["name"]), outer))
    return "module %s(%s);\n  %s core(%s);\nendmodule\n" % (ident(name), ", ".join(declarations), core,
                                                           ", ".join(connections))


def translate(records, mif_dir, name=None, prefix="g"):
    """The Verilog of the netlists: module <prefix><k> for record k, and a
    wrapper named `name` (the top's instance path by default) around the
    first."""
    children = child_modules(records, prefix)
    parts = ["// Generated from a gate netlist.\n`timescale 1ns/1ns\n"]
    for k, record in enumerate(records):
        parts.append(translate_module(record["hierarchy"], "%s%d" % (prefix, k), children[k], mif_dir))
    parts.append(wrapper(records[0], name or records[0]["hierarchy"]["instance"], prefix + "0"))
    return "\n".join(parts)


def main(argv):
    source, target = argv[1], argv[2]
    mif_dir = argv[3] if len(argv) > 3 else os.path.dirname(os.path.abspath(source))
    with open(source) as f:
        records = json.load(f)
    with open(target, "w") as f:
        f.write(translate(records, mif_dir))


if __name__ == "__main__":
    main(sys.argv)
