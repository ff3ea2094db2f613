// A test fixture for the kit's elaboration: sources analysed from memory,
// elaborated through the engine into a fresh netlist database, and the
// engine's own evaluation of a source for reference.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/support/verilog_test_fixture.h"
#include "verific/containers/Array.h"

namespace Verific {
class Netlist;
}

class ElaborationTest : public VerilogTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Analyses the text as SystemVerilog (test.sv) and elaborates top with the
  // overrides; the netlists stay in the fixture.
  Verific::Netlist* Elaborate(const std::string& text, const char* top,
                              const std::map<std::string, std::string>& overrides = {});
  // Elaborates already analysed units.
  Verific::Netlist* ElaborateTops(const std::vector<std::pair<const char*, const char*>>& tops,
                                  const std::map<std::string, std::string>& overrides = {});
  const Verific::Array<Verific::Netlist*>* Netlists() const { return m_netlists.get(); }
  Verific::Netlist* NetlistNamed(const std::string& cell_name) const;

  static unsigned Count(Verific::Netlist* netlist, unsigned type);
  // "id@line" of the errors and warnings reported.
  std::vector<std::string> Reported() const;
  // Success when the netlist was made and nothing was reported.
  ::testing::AssertionResult ElaboratedCleanly(const Verific::Netlist* netlist) const;

 private:
  std::unique_ptr<Verific::Array<Verific::Netlist*>> m_netlists;
};

// The engine's own evaluation of a flattened design: for each vector of
// inputs (name -> value), the outputs' values.
std::vector<std::map<std::string, uint64_t>> EngineEvaluate(const std::string& text, const std::string& top,
                                                            const std::vector<std::map<std::string, uint64_t>>& vectors,
                                                            const std::vector<std::string>& outputs);
