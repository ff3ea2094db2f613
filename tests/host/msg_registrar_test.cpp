/*
 * Covers a registrar that gives message numbers a post type for as long as it lives. It also
 * covers a per-module count of live memory initializers, and an internal-error report that throws
 * its own exception type. Registrations stack: the latest one for a number holds, and destroying
 * it brings back the one beneath.
 */
#include <gtest/gtest.h>

#include <exception>

#include "host/msg/msg_internal_error.h"
#include "host/msg/msg_registrar.h"

namespace {

TEST(MsgRegistrar, RegistersNumbersWithTypesForItsLifetime) {
  // Static, so the arrays outlive every registrar built from them.
  static const unsigned ids[] = {29001, 29002, 29003};
  static const MSG_POST_TYPE types[] = {MSG_POST_TYPE_ERROR, MSG_POST_TYPE_WARNING, MSG_POST_TYPE_INFO};
  // Counts are checked relative to whatever other code has already registered.
  const size_t before = MSG_ID_REGISTRAR::registered_count();
  {
    MSG_ID_REGISTRAR registrar(ids, types, 3);
    EXPECT_EQ(MSG_ID_REGISTRAR::registered_count(), before + 3);
    for (size_t i = 0; i < 3; ++i) {
      MSG_POST_TYPE type = MSG_POST_TYPE_ERROR;
      ASSERT_TRUE(MSG_ID_REGISTRAR::registered_type(ids[i], &type)) << ids[i];
      EXPECT_EQ(type, types[i]);
    }
    // A null type pointer is accepted when the caller only asks whether the number is registered.
    EXPECT_FALSE(MSG_ID_REGISTRAR::registered_type(29004, nullptr));
  }
  EXPECT_EQ(MSG_ID_REGISTRAR::registered_count(), before);
  EXPECT_FALSE(MSG_ID_REGISTRAR::registered_type(29001, nullptr));
}

TEST(MsgRegistrar, TheLatestRegistrationOfANumberHolds) {
  static const unsigned first_ids[] = {29011, 29012};
  static const MSG_POST_TYPE first_types[] = {MSG_POST_TYPE_ERROR, MSG_POST_TYPE_ERROR};
  static const unsigned second_ids[] = {29012};
  static const MSG_POST_TYPE second_types[] = {MSG_POST_TYPE_INFO};
  const size_t before = MSG_ID_REGISTRAR::registered_count();
  MSG_ID_REGISTRAR first(first_ids, first_types, 2);
  MSG_POST_TYPE type = MSG_POST_TYPE_ERROR;
  {
    MSG_ID_REGISTRAR second(second_ids, second_types, 1);
    // Registering 29012 again adds nothing to the count, which rises by two numbers, not three.
    EXPECT_EQ(MSG_ID_REGISTRAR::registered_count(), before + 2);
    ASSERT_TRUE(MSG_ID_REGISTRAR::registered_type(29012, &type));
    EXPECT_EQ(type, MSG_POST_TYPE_INFO);
  }
  ASSERT_TRUE(MSG_ID_REGISTRAR::registered_type(29012, &type));
  // Once the inner registrar is gone, the earlier type for 29012 is in force again.
  EXPECT_EQ(type, MSG_POST_TYPE_ERROR);
}

TEST(MsgRegistrar, MemoryInitializersCountLiveObjectsPerModule) {
  EXPECT_EQ(MEM_INITIALIZER::count("TESTMOD"), 0u);
  {
    MEM_INITIALIZER a("TESTMOD");
    MEM_INITIALIZER b("TESTMOD");
    MEM_INITIALIZER other("OTHER");
    EXPECT_EQ(MEM_INITIALIZER::count("TESTMOD"), 2u);
    EXPECT_EQ(MEM_INITIALIZER::count("OTHER"), 1u);
  }
  EXPECT_EQ(MEM_INITIALIZER::count("TESTMOD"), 0u);
  {
    // The name may come from a buffer the caller reuses before the object dies.
    char name[] = "TESTMOD";
    MEM_INITIALIZER from_buffer(name);
    // Changing the buffer must not move the object to another module's count, so the count keeps
    // the name as it was at construction.
    name[0] = 'X';
    EXPECT_EQ(MEM_INITIALIZER::count("TESTMOD"), 1u);
  }
  EXPECT_EQ(MEM_INITIALIZER::count("TESTMOD"), 0u);
}

TEST(MsgInternalError, ReportThrowsItsOwnTypeCarryingTheCondition) {
  try {
    MSG_INTERNAL_ERROR::report("net != nullptr", "ZELT2", "zelt2_sgate.cpp", 42);
    // report must never return; reaching this line fails the test.
    FAIL() << "report returned";
  } catch (const std::exception&) {
    FAIL() << "an internal error must not be a std::exception";
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    EXPECT_EQ(e.condition(), "net != nullptr");
    EXPECT_EQ(e.tag(), "ZELT2");
    EXPECT_EQ(e.file(), "zelt2_sgate.cpp");
    EXPECT_EQ(e.line(), 42);
    EXPECT_EQ(e.text(), "Internal Error: ZELT2: net != nullptr (zelt2_sgate.cpp:42)");
  }
  // Even with every argument null or zero, report still throws.
  EXPECT_THROW(MSG_INTERNAL_ERROR::report(nullptr, nullptr, nullptr, 0), MSG_INTERNAL_ERROR_EXCEPTION);
}

}  // namespace
