// Growth of the tool's own part on SystemVerilog shapes and on a bit fanned
// out to many ports: a package of N constants, types and functions imported
// into one module; a state machine over an enumeration of N states; one
// input broadcast to N output bits; one bit picked out of an N-bit vector by
// a variable index; a packed union of N members, each read into an output
// bit; a top of N parameters, each given by -G; N include files each in its
// own -I directory; IP-XACT of N files (no engine); a header of N port names
// each declared in the body; N -D macros; blocks nested N deep in one
// process; an interface of N modports, each reaching a module of its own;
// wide imports: a comparison of N-bit inputs, N instances of parameter
// values of their own, an output of N bits half constant; a package of N
// types, each named with its package by one signal; a parameter worked out
// by a constant function's loop of N turns; N state machines of four states
// in one module, extracted.
#include <string>
#include <vector>

#include "growth_runs.h"

namespace {

using growth_runs::PROJECT;

std::string number(long n) { return std::to_string(n); }

// Bits enough for the numbers below n.
long bits_for(long n) {
  long bits = 1;
  while ((1L << bits) < n) ++bits;
  return bits;
}

PROJECT gates_of(const std::string& file, std::string text, std::vector<std::string> extra = {}) {
  std::vector<std::string> args{"--top", "top"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.insert(args.end(), {"--gates", "gates.json", file});
  return {{{file, std::move(text)}}, args};
}

PROJECT package_import(long n) {
  std::string package = "package p;\n";
  for (long k = 0; k < n; ++k)
    package += "  localparam int L" + number(k) + " = " + number(k) + ";\n  typedef logic [" + number(k % 16) +
               ":0] t" + number(k) + ";\n  function automatic logic [7:0] f" + number(k) +
               "(input logic [7:0] x); return x + 8'd" + number(k % 256) + "; endfunction\n";
  package += "endpackage\n";
  const std::string top = "module top import p::*; (input [7:0] a, output [7:0] y);\n  assign y = f" + number(n - 1) +
                          "(a) ^ L" + number(n / 2) + ";\nendmodule\n";
  return {{{"pkg.sv", package}, {"top.sv", top}}, {"--top", "top", "--gates", "gates.json", "pkg.sv", "top.sv"}};
}

PROJECT enum_state_machine(long n) {
  const std::string msb = number(bits_for(n) - 1);
  std::string states, items;
  for (long k = 0; k < n; ++k) {
    states += (k ? ",S" : "S") + number(k);
    items += "      S" + number(k) + ": nxt = go ? S" + number((k + 1) % n) + " : S" + number(k * 7 % n) + ";\n";
  }
  return gates_of("top.sv",
                  "module top(input clk, input rst, input go, output logic [" + msb + ":0] y);\n  typedef enum logic [" +
                      msb + ":0] {" + states + "} st_t;\n  st_t st, nxt;\n" +
                      "  always_ff @(posedge clk or posedge rst) if (rst) st <= S0; else st <= nxt;\n"
                      "  always_comb begin\n    nxt = st;\n    case (st)\n" +
                      items + "      default: nxt = S0;\n    endcase\n  end\n  assign y = st;\nendmodule\n",
                  {"--state-machines"});
}

PROJECT port_fanout(long n) {
  return gates_of("top.v", "module top(input a, output [" + number(n - 1) + ":0] y);\n  assign y = {" + number(n) +
                               "{a}};\nendmodule\n");
}

PROJECT vector_select(long n) {
  return gates_of("top.v", "module top(input [" + number(n - 1) + ":0] a, input [" + number(bits_for(n) - 1) +
                               ":0] sel, output y);\n  assign y = a[sel];\nendmodule\n");
}

// A bit and a byte picked among N positions, past the 65,536 that one
// multiplexer takes.
PROJECT vector_part_select(long n) {
  return gates_of("top.v", "module top(input [" + number(n - 1) + ":0] a, input [" + number(bits_for(n) - 1) +
                               ":0] sel, output y, output [7:0] p);\n  assign y = a[sel];\n"
                               "  assign p = a[sel +: 8];\nendmodule\n");
}

PROJECT union_members(long n) {
  std::string members, reads;
  for (long k = 0; k < n; ++k) {
    members += "  logic [15:0] m" + number(k) + ";\n";
    reads += "  assign y[" + number(k) + "] = u.m" + number(k) + "[" + number(k % 16) + "];\n";
  }
  return gates_of("top.sv", "typedef union packed {\n" + members + "} u_t;\nmodule top(input u_t u, output [" +
                                number(n - 1) + ":0] y);\n" + reads + "endmodule\n");
}

PROJECT top_overrides(long n) {
  std::string parameters, reads;
  std::vector<std::string> args{"--top", "top"};
  for (long k = 0; k < n; ++k) {
    parameters += (k ? ", parameter P" : "parameter P") + number(k) + " = 0";
    reads += "  assign y[" + number(k) + "] = P" + number(k) + "[0];\n";
    args.insert(args.end(), {"-G", "P" + number(k) + "=" + number(k)});
  }
  args.insert(args.end(), {"--gates", "gates.json", "top.v"});
  return {{{"top.v", "module top #(" + parameters + ") (output [" + number(n - 1) + ":0] y);\n" + reads + "endmodule\n"}},
          args};
}

PROJECT include_directories(long n) {
  PROJECT project;
  std::string body;
  for (long k = 0; k < n; ++k) {
    project.files.push_back({"inc" + number(k) + "/x" + number(k) + ".vh",
                             "  assign y[" + number(k) + "] = ~a[" + number(k) + "];\n"});
    project.args.insert(project.args.end(), {"-I", "inc" + number(k)});
    body += "`include \"x" + number(k) + ".vh\"\n";
  }
  project.files.push_back({"top.v", "module top(input [" + number(n - 1) + ":0] a, output [" + number(n - 1) +
                                        ":0] y);\n" + body + "endmodule\n"});
  project.args.insert(project.args.end(), {"--top", "top", "--gates", "gates.json", "top.v"});
  return project;
}

PROJECT ipxact_files(long n) {
  PROJECT project{{}, {"--ipxact"}};
  for (long k = 0; k < n; ++k) {
    const std::string name = "m" + number(k) + ".v";
    project.files.push_back({name, "module m" + number(k) + "(input [3:0] i, output o);\n  assign o = ^i;\nendmodule\n"});
    project.args.push_back(name);
  }
  return project;
}

PROJECT port_declarations(long n) {
  std::string names, declarations;
  for (long k = 0; k < n; ++k) {
    names += ", y" + number(k);
    declarations += "  output [3:0] y" + number(k) + ";\n  assign y" + number(k) + " = a ^ 4'd" + number(k % 16) + ";\n";
  }
  return gates_of("top.v", "module top(a" + names + ");\n  input [3:0] a;\n" + declarations + "endmodule\n");
}

PROJECT define_macros(long n) {
  std::vector<std::string> macros;
  std::string reads;
  for (long k = 0; k < n; ++k) {
    macros.insert(macros.end(), {"-D", "D" + number(k) + "=" + number(k % 2)});
    reads += "  assign y[" + number(k) + "] = a ^ `D" + number(k) + ";\n";
  }
  return gates_of("top.v", "module top(input a, output [" + number(n - 1) + ":0] y);\n" + reads + "endmodule\n", macros);
}

PROJECT nested_blocks(long n) {
  std::string opening, closing;
  for (long k = 0; k < n; ++k) {
    opening += "begin : b" + number(k) + "\n";
    closing += "end\n";
  }
  return gates_of("top.v", "module top(input [7:0] a, output reg [7:0] y);\n  always @* " + opening + "y = ~a;\n" +
                               closing + "endmodule\n");
}

PROJECT package_types_named(long n) {
  std::string package = "package p;\n", body;
  for (long k = 0; k < n; ++k) {
    package += "  typedef logic [" + number(k % 16) + ":0] t" + number(k) + ";\n";
    body += "  p::t" + number(k) + " s" + number(k) + ";\n  assign s" + number(k) + " = a[" + number(k % 16) +
            ":0];\n  assign y[" + number(k) + "] = ^s" + number(k) + ";\n";
  }
  const std::string top =
      "module top(input [15:0] a, output [" + number(n - 1) + ":0] y);\n" + body + "endmodule\n";
  return {{{"pkg.sv", package + "endpackage\n"}, {"top.sv", top}},
          {"--top", "top", "--gates", "gates.json", "pkg.sv", "top.sv"}};
}

PROJECT constant_function_loop(long n) {
  return gates_of("top.v",
                  "module top(input [7:0] a, output [7:0] y);\n"
                  "  function integer f(input integer k); integer i; begin f = 0;\n"
                  "    for (i = 0; i < k; i = i + 1) f = (f + i) % 251; end endfunction\n"
                  "  localparam P = f(" + number(n) + ");\n  assign y = a ^ P[7:0];\nendmodule\n");
}

PROJECT state_machines(long n) {
  std::string body;
  for (long k = 0; k < n; ++k) {
    const std::string i = number(k), st = "st" + i;
    body += "  localparam [1:0] A" + i + " = 0, B" + i + " = 1, C" + i + " = 2, D" + i + " = 3;\n  reg [1:0] " + st +
            ";\n  always @(posedge clk or posedge rst) if (rst) " + st + " <= A" + i + "; else case (" + st +
            ")\n    A" + i + ": " + st + " <= go[" + i + "] ? B" + i + " : A" + i + ";\n    B" + i + ": " + st +
            " <= C" + i + ";\n    C" + i + ": " + st + " <= go[" + i + "] ? D" + i + " : A" + i +
            ";\n    default: " + st + " <= A" + i + ";\n  endcase\n  assign y[" + i + "] = " + st + " == D" + i + ";\n";
  }
  return gates_of("top.v",
                  "module top(input clk, rst, input [" + number(n - 1) + ":0] go, output [" + number(n - 1) +
                      ":0] y);\n" + body + "endmodule\n",
                  {"--state-machines"});
}

// Wide imports, where the tool's own peak is the netlists' per-bit records:
// a comparison of two N-bit inputs, N instances each with a parameter value
// of its own, and an output of N bits half tied to a constant.
PROJECT wide_comparison(long n) {
  const std::string msb = number(n - 1);
  return gates_of("top.v", "module top(input [" + msb + ":0] a, input [" + msb +
                               ":0] b, output lt, output eq);\n  assign lt = a < b;\n  assign eq = a == b;\nendmodule\n");
}

PROJECT parameter_variants(long n) {
  std::string instances;
  for (long k = 0; k < n; ++k)
    instances += "  leaf #(.K(" + number(k) + ")) u" + number(k) + "(.a(a), .y(y[" + number(k) + "]));\n";
  return gates_of("top.v", "module leaf #(parameter K = 0) (input [15:0] a, output y);\n  assign y = a == K;\nendmodule\n"
                           "module top(input [15:0] a, output [" + number(n - 1) + ":0] y);\n" + instances + "endmodule\n");
}

PROJECT constant_fanout(long n) {
  return gates_of("top.v", "module top(input a, output [" + number(2 * n - 1) + ":0] y);\n  assign y = {" + number(n) +
                               "{a, 1'b0}};\nendmodule\n");
}

// One interface of N members and N modports, each reaching a module of its
// own: the engine connects every member to every instance, which the
// plugin's pass takes back to the modport's own.
PROJECT interface_modports(long n) {
  std::string members, modports, leaves, instances;
  for (long k = 0; k < n; ++k) {
    members += "  logic s" + number(k) + ";\n";
    modports += "  modport m" + number(k) + " (output s" + number(k) + ");\n";
    leaves += "module leaf" + number(k) + " (bus.m" + number(k) + " b, input a);\n  assign b.s" + number(k) +
              " = ~a;\nendmodule\n";
    instances += "  leaf" + number(k) + " u" + number(k) + " (.b(b), .a(a[" + number(k) + "]));\n  assign y[" +
                 number(k) + "] = b.s" + number(k) + ";\n";
  }
  return gates_of("top.sv", "interface bus;\n" + members + modports + "endinterface\n" + leaves +
                                "module top (input [" + number(n - 1) + ":0] a, output [" + number(n - 1) +
                                ":0] y);\n  bus b ();\n" + instances + "endmodule\n");
}

// Each shape at a size where its growth shows.
constexpr growth_runs::SHAPE kShapes[] = {
    {"PackageImport", package_import, 8000},
    {"EnumStateMachine", enum_state_machine, 500},
    {"PortFanout", port_fanout, 64000},
    {"VectorSelect", vector_select, 32768},
    {"VectorPartSelect", vector_part_select, 131072},
    {"UnionMembers", union_members, 16000},
    {"TopOverrides", top_overrides, 4000},
    {"IncludeDirectories", include_directories, 1000},
    {"IpxactFiles", ipxact_files, 4000},
    {"PortDeclarations", port_declarations, 8000},
    {"DefineMacros", define_macros, 4000},
    {"NestedBlocks", nested_blocks, 4000},
    {"WideComparison", wide_comparison, 32768},
    {"ParameterVariants", parameter_variants, 2000},
    {"ConstantFanout", constant_fanout, 32768},
    {"InterfaceModports", interface_modports, 500},
    {"PackageTypesNamed", package_types_named, 4000},
    {"ConstantFunctionLoop", constant_function_loop, 40000},
    {"StateMachines", state_machines, 400},
};

}  // namespace

int main(int argc, char** argv) { return growth_runs::run_shapes(argc, argv, kShapes); }
