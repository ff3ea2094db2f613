/*
 * Elaborates one SystemVerilog file named by environment variables and prints what came out: the
 * captured messages, each netlist's cell name and FSM count, then the first netlist written back
 * as Verilog.
 */
#include <gtest/gtest.h>
#include <sstream>
#include <fstream>
#include "kit/support/verilog_test_fixture.h"
#include "verific/database/Libset.h"
#include "verific/database/Netlist.h"
#include "verific/database/VeriWrite.h"
#include "verific/hier_tree/hier_tree.h"
using namespace Verific;
TEST(ElabDebug, Dump) {
  const char* path = std::getenv("ELAB_FILE");
  const char* top = std::getenv("ELAB_TOP");
  // Skips rather than fails, so ordinary runs without these variables pass.
  if (!path || !top) GTEST_SKIP();
  kit_test::MessageCapture messages;
  // Any value of ONEHOT or KEEP, even "0", turns its option on; only an unset variable leaves it
  // off.
  RuntimeVariables::Assign("veri_create_onehot_fsms", std::getenv("ONEHOT") ? 1 : 0);
  RuntimeVariables::Assign("veri_elaboration_keep_files", std::getenv("KEEP") ? 1 : 0);
  veri_file::AppendIncludeDirectory("/tmp/designs/ibex/vendor/lowrisc_ip/ip/prim/rtl");
  veri_file::AppendIncludeDirectory("/tmp/designs/ibex/vendor/lowrisc_ip/dv/sv/dv_utils");
  veri_file::DefineUserMacro("SYNTHESIS", nullptr, nullptr);
  // ELAB_PRE goes into the same "work" library first, so whatever it declares is known when the
  // main file is read.
  if (const char* pre = std::getenv("ELAB_PRE")) veri_file::AnalyzeSourceFile(pre, veri_file::SYSTEM_VERILOG, "work", veri_file::SFCU);
  veri_file::AnalyzeSourceFile(path, veri_file::SYSTEM_VERILOG, "work", veri_file::SFCU);
  Array<VeriModule*> tops;
  tops.Insert(veri_file::LookupModule(top, "work"));
  Array<Netlist*>* netlists = hier_tree::ElaborateFromTops(&tops, nullptr, nullptr, nullptr);
  // Messages print before the null check, so a failed elaboration still shows why.
  for (auto& m : messages.All()) std::printf("MSG %s %s:%u %s\n", m.id.c_str(), m.file.c_str(), m.line, m.text.c_str());
  if (!netlists) { std::printf("no netlists\n"); return; }
  for (Netlist* n : *netlists) std::printf("netlist %s fsms %u\n", n->CellName(), n->FsmCount());
  std::ostringstream out;
  VeriWrite().WriteNetlist(out, (*netlists)[0]);
  std::printf("%s\n", out.str().c_str());
  delete netlists;
}
