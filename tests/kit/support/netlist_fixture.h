// A fresh netlist database per test, and the kit messages it reports.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "verific/database/Libset.h"
#include "verific/util/MessageHandler.h"

class NetlistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Verific::Libset::Reset();
    Messages().clear();
    Verific::MessageHandler::EnableConsoleOutput(0);
    Verific::MessageHandler::RegisterMessageCallback(&Record);
  }
  void TearDown() override {
    Verific::MessageHandler::RegisterMessageCallback(nullptr);
    Verific::MessageHandler::EnableConsoleOutput(1);
    Verific::Libset::Reset();
  }

  // "ID: text" of every kit message reported during the test.
  static std::vector<std::string>& Messages() {
    static std::vector<std::string> messages;
    return messages;
  }

 private:
  static void Record(Verific::msg_type_t, const char* id, Verific::linefile_type, const char* format,
                     va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    Messages().push_back(std::string(id ? id : "") + ": " + text);
  }
};
