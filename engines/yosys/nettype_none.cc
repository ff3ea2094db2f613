// kovane_nettype_none: a pass of the Verilog elaboration engine (Yosys),
// loaded as a plugin and run right after the sources are read, before
// hierarchy.
//
// Yosys 0.23 gives every module of a file the `default_nettype that holds at
// the file's end, so a module written under `default_nettype none' in a file
// that sets `wire' again later takes implicit nets, and a name nobody
// declared becomes a wire without an error. The kit marks each module that
// its source put under `none' with the attribute kovane_nettype_none; this
// pass takes the attribute off and has the module derived without implicit
// nets.
#include "frontends/ast/ast.h"
#include "kernel/yosys.h"

USING_YOSYS_NAMESPACE
PRIVATE_NAMESPACE_BEGIN

struct KovaneNettypeNonePass : public Pass {
  KovaneNettypeNonePass() : Pass("kovane_nettype_none", "derives marked modules without implicit nets") {}
  void help() override {
    log("\n");
    log("    kovane_nettype_none\n");
    log("\n");
    log("Each module not yet derived whose source carries the attribute\n");
    log("kovane_nettype_none loses the attribute and is derived as under\n");
    log("`default_nettype none'.\n");
    log("\n");
  }
  void execute(std::vector<std::string> args, RTLIL::Design* design) override {
    log_header(design, "Executing KOVANE_NETTYPE_NONE pass (modules without implicit nets).\n");
    extra_args(args, 1, design);
    for (RTLIL::Module* module : design->modules()) {
      AST::AstModule* source = dynamic_cast<AST::AstModule*>(module);
      if (!source || !source->ast) continue;
      const auto mark = source->ast->attributes.find(ID(kovane_nettype_none));
      if (mark == source->ast->attributes.end()) continue;
      delete mark->second;
      source->ast->attributes.erase(mark);
      source->attributes.erase(ID(kovane_nettype_none));
      source->autowire = false;
    }
  }
} KovaneNettypeNonePass;

PRIVATE_NAMESPACE_END
