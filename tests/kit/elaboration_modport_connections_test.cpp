// The engine's hierarchy connects every member of an interface to each
// instance of a module with an interface port, also the members the port's
// modport leaves out; the plugin's pass drops those of the ports the kit
// names (kovane_modport_ports) that the module has no port for, and the
// attribute, and leaves every other connection as it was.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "support/golden.h"
#include "support/run_command.h"
#include "support/temp_dir.h"
#include "verific/elaborate/EngineDefaults.h"

namespace {

const char* const kModportSource =
    "interface bus; logic a, b, c; modport one(output a); modport all(output a, b, c); endinterface\n"
    "(* kovane_modport_ports = \"p\" *) module part(bus.one p, input x); assign p.a = x; endmodule\n"
    "(* kovane_modport_ports = \"p\" *) module every(bus.all p, input x); assign p.c = x; endmodule\n"
    "module whole(bus p, input x); assign p.b = x; endmodule\n"
    "module top(input x, output ya, yb, yc);\n"
    "  bus i1(); bus i2(); bus i3();\n"
    "  part u1(.p(i1), .x(x)); every u2(.p(i2), .x(x)); whole u3(.p(i3), .x(x));\n"
    "  assign ya = i1.a; assign yc = i2.c; assign yb = i3.b;\nendmodule\n";

// The engine's netlist of the source, with or without the pass after the
// hierarchy.
nlohmann::json modport_netlist(bool with_pass) {
  TEMP_DIR dir;
  dir.write("units.sv", kModportSource);
  dir.write("run.ys", std::string("read_verilog -defer -sv units.sv\nkovane_hierarchy -depth 1000 -top top\n") +
                          (with_pass ? "kovane_modport_connections\n" : "") + "proc\nwrite_json design.json\n");
  const RUN run = run_command(std::string("yosys -q -m '") + Verific::kDefaultYosysPlugin + "' -s run.ys", dir.path());
  EXPECT_EQ(run.status, 0) << run.output;
  return nlohmann::json::parse(read_file(dir / "design.json"), nullptr, false);
}

std::set<std::string> connections_of(const nlohmann::json& netlist, const char* cell) {
  std::set<std::string> names;
  for (const auto& [name, bits] : netlist["modules"]["top"]["cells"][cell]["connections"].items()) names.insert(name);
  return names;
}

TEST(ModportConnections, OnlyMembersTheModportLeavesOutAreDropped) {
  const nlohmann::json without = modport_netlist(false), with = modport_netlist(true);
  ASSERT_FALSE(without.is_discarded());
  ASSERT_FALSE(with.is_discarded());
  const std::set<std::string> every_member = {"p.a", "p.b", "p.c", "x"};
  EXPECT_EQ(connections_of(without, "u1"), every_member);
  EXPECT_EQ(connections_of(with, "u1"), (std::set<std::string>{"p.a", "x"}));
  // A modport of every member, and a port of no modport the kit does not
  // name, keep them all.
  for (const char* cell : {"u2", "u3"}) EXPECT_EQ(connections_of(with, cell), every_member) << cell;
  for (const auto& [name, module] : with["modules"].items())
    EXPECT_FALSE(module["attributes"].contains("kovane_modport_ports")) << name;
  // (the rest is the engine's own: its modules, cells and nets by name)
  auto names = [](const nlohmann::json& netlist) {
    std::set<std::string> all;
    for (const auto& [module, body] : netlist["modules"].items())
      for (const char* kind : {"cells", "netnames"})
        for (const auto& [name, item] : body[kind].items()) all.insert(module + "/" + kind + "/" + name);
    return all;
  };
  EXPECT_EQ(names(with), names(without));
}

}  // namespace
