// A fixture for elaborating VHDL (and mixed) designs: the 1993 standard
// libraries analysed, a fresh netlist database for each test, and the
// netlists a test made dropped with it.
#pragma once

#include <memory>

#include "kit/support/vhdl_test_support.h"
#include "verific/containers/Array.h"
#include "verific/database/Libset.h"

namespace Verific {
class Netlist;
}

namespace vhdl_test {

class VhdlElaborationTest : public VhdlTest {
 protected:
  void SetUp() override {
    VhdlTest::SetUp();
    Verific::Libset::Reset();
  }
  void TearDown() override {
    m_netlists.reset();
    Verific::Libset::Reset();
    VhdlTest::TearDown();
  }

  std::unique_ptr<Verific::Array<Verific::Netlist*>> m_netlists;
};

}  // namespace vhdl_test
