// A fresh netlist database per test, and the kit messages it reports.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit_test_support.h"
#include "verific/database/Libset.h"

class NetlistTest : public ::testing::Test {
 protected:
  void SetUp() override { Verific::Libset::Reset(); }
  void TearDown() override { Verific::Libset::Reset(); }

  // "ID: text" of every kit message reported during the test.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const kit_test::KitMessage& m : m_messages.All()) out.push_back(m.id + ": " + m.text);
    return out;
  }

 private:
  kit_test::MessageCapture m_messages;
};
