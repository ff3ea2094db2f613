// Every number registered at load with its type, and every factory building a
// message of that type with its own number, name, format and arguments.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/hdb/hdb_instance_name.h"
#include "host/msg/msg_index.h"
#include "host/msg/msg_registrar.h"
#include "zelt2_msg_handler_auto.h"
#include "zelt2_msg_probes.h"

namespace {

// What the probes pass for placeholder n of each letter, as the host shows it.
std::string shown_argument(char letter, unsigned n) {
  // Big enough for any unsigned in hexadecimal.
  char buffer[32];
  // Each letter has values no other argument shares. For example, 's' at n=2 gives "arg2", 'd' at
  // n=1 gives "-101", 'c' at n=3 gives "c", 'x' at n=1 gives "a1", and any other letter at n=1
  // gives "4000000001".
  switch (letter) {
    case 's': return "arg" + std::to_string(n);
    case 'd': return std::to_string(-int(100 + n));
    case 'c': return std::string(1, char('a' + n - 1));
    case 'x': std::snprintf(buffer, sizeof buffer, "%x", 0xA0u + n); return buffer;
    default: return std::to_string(4000000000u + n);
  }
}

std::vector<std::string> shown_arguments(const char* params) {
  std::vector<std::string> shown;
  // params holds one letter per placeholder and ends at its terminating null; "sd" yields {"arg1",
  // "-102"}.
  for (unsigned n = 1; params[n - 1]; ++n) shown.push_back(shown_argument(params[n - 1], n));
  return shown;
}

// Besides the counts, each id must be registered with the same type as its catalogue row.
TEST(MsgRegistry, EveryNumberIsRegisteredOnceWithItsType) {
  size_t count = 0;
  const ZELT2_MSG_ROW* rows = zelt2_msg_catalogue(&count);
  ASSERT_EQ(count, 2570u);
  EXPECT_EQ(MSG_ID_REGISTRAR::registered_count(), 2570u);
  EXPECT_GE(MEM_INITIALIZER::count("ZELT2"), 1u);
  EXPECT_EQ(rows[0].id, 13223u);
  EXPECT_EQ(rows[count - 1].id, 21986u);

  std::map<MSG_POST_TYPE, int> by_type, registration_only_by_type;
  std::map<ZELT2_MSG_SHAPE, int> by_shape;
  for (size_t i = 0; i < count; ++i) {
    // Strictly increasing ids also prove that no id appears twice.
    if (i > 0) {
      EXPECT_LT(rows[i - 1].id, rows[i].id);
    }
    MSG_POST_TYPE registered;
    // registered_type reports whether the id is known and writes its type through the pointer.
    ASSERT_TRUE(MSG_ID_REGISTRAR::registered_type(rows[i].id, &registered)) << rows[i].id;
    EXPECT_EQ(registered, rows[i].type) << rows[i].id;
    ++by_type[rows[i].type];
    ++by_shape[rows[i].shape];
    // The registration-only rows come to 294+84+22 = 400. With the four factory-less and factory
    // shapes below (1461+8+22+679 = 2170), that covers all 2570 rows.
    if (rows[i].shape == ZELT2_MSG_SHAPE_REGISTRATION) ++registration_only_by_type[rows[i].type];
  }
  EXPECT_EQ(by_type[MSG_POST_TYPE_ERROR], 1763);
  EXPECT_EQ(by_type[MSG_POST_TYPE_WARNING], 717);
  EXPECT_EQ(by_type[MSG_POST_TYPE_INFO], 90);
  EXPECT_EQ(registration_only_by_type[MSG_POST_TYPE_ERROR], 294);
  EXPECT_EQ(registration_only_by_type[MSG_POST_TYPE_WARNING], 84);
  EXPECT_EQ(registration_only_by_type[MSG_POST_TYPE_INFO], 22);
  EXPECT_EQ(by_shape[ZELT2_MSG_SHAPE_ERROR], 1461);
  EXPECT_EQ(by_shape[ZELT2_MSG_SHAPE_IN_PLACE], 8);
  EXPECT_EQ(by_shape[ZELT2_MSG_SHAPE_INDEX], 22);
  EXPECT_EQ(by_shape[ZELT2_MSG_SHAPE_INSTANCE], 679);
}

TEST(MsgRegistry, EveryFactoryBuildsItsRegisteredMessage) {
  // Cleared so no index-shaped factory returns a null twin.
  MSG_INDEX::get_default_index()->clear();
  const HDB_INSTANCE_NAME top(nullptr, "top");
  size_t count = 0;
  const ZELT2_MSG_PROBE* probes = zelt2_msg_probes(&count);
  size_t catalogue_factories = 0;
  size_t rows = 0;
  const ZELT2_MSG_ROW* catalogue = zelt2_msg_catalogue(&rows);
  for (size_t i = 0; i < rows; ++i) {
    const ZELT2_MSG_SHAPE shape = catalogue[i].shape;
    // Only error, index and instance rows have factories, so one probe per such row is expected.
    catalogue_factories += shape == ZELT2_MSG_SHAPE_ERROR || shape == ZELT2_MSG_SHAPE_INDEX ||
                           shape == ZELT2_MSG_SHAPE_INSTANCE;
  }
  ASSERT_EQ(count, catalogue_factories);
  for (size_t i = 0; i < count; ++i) {
    const ZELT2_MSG_ROW* row = zelt2_msg_row(probes[i].id);
    ASSERT_NE(row, nullptr) << probes[i].id;
    SCOPED_TRACE(row->name);
    // Every probe gets the same top instance; only instance-shaped messages carry its path "top".
    std::unique_ptr<MSG_POST> message(probes[i].make(&top));
    MSG_POST_TYPE registered;
    ASSERT_TRUE(MSG_ID_REGISTRAR::registered_type(row->id, &registered));
    ASSERT_FALSE(message->is_null());
    EXPECT_EQ(message->get_type(), registered);
    EXPECT_EQ(message->get_id(), row->id);
    EXPECT_EQ(message->get_name(), row->name);
    EXPECT_EQ(message->get_format(), row->format);
    EXPECT_EQ(message->get_args(), shown_arguments(row->params));
    EXPECT_EQ(message->get_severity_level(), row->level);
    EXPECT_EQ(message->get_hierarchy_path(), row->shape == ZELT2_MSG_SHAPE_INSTANCE ? "top" : "");
  }
}

TEST(MsgRegistry, SevenWarningsSetASeverityLevel) {
  const std::map<unsigned, int> levels = {{13409, 1}, {13432, 1}, {13465, 1}, {13469, 3},
                                          {16668, 1}, {19434, 1}, {19927, 1}};
  size_t count = 0;
  const ZELT2_MSG_ROW* rows = zelt2_msg_catalogue(&count);
  std::map<unsigned, int> found;
  for (size_t i = 0; i < count; ++i)
    if (rows[i].level != -1) found[rows[i].id] = rows[i].level;
  EXPECT_EQ(found, levels);
}

}  // namespace
