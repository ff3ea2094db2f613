/*
 * Tests MSG_ID_ENTITY_CACHE, which answers whether a message number is disabled for an entity by
 * reading assignment values from an HDB_NAMESPACE's source components. The cache is built lazily,
 * logs one debug line per build, and is rebuilt only when a query names a different namespace than
 * the last one; changes made to a namespace after its build go unseen. Entity names must match
 * exactly. The tests also derive entity names from file paths.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/hdb/hdb_namespace.h"
#include "host/msg/msg_call_log.h"
#include "zelt2/support/msg_controls_fixture.h"
#include "messages/zelt2_entity_msg_disable.h"

namespace {

// The cache logs this text each time it builds, so counting it counts builds.
const std::string kBuilding = "Lazily initializing the msg_id/entity cache";

class EntityMsgDisableTest : public MsgControlsTest {
 protected:
  // An entity with DISABLED_MSG_NUMBER assignments of these values.
  static void entity(HDB_NAMESPACE& ns, const std::string& name, std::initializer_list<const char*> values) {
    HDB_SECTION* assignments = ns.create_source_component(name)->create_section(37, "");
    for (const char* value : values) assignments->add_assignment(150, value);
  }

  MSG_ID_ENTITY_CACHE cache;
};

TEST_F(EntityMsgDisableTest, NumberIsDisabledForTheEntitiesThatNameIt) {
  HDB_NAMESPACE ns;
  entity(ns, "alu", {"13469"});
  entity(ns, "Top", {"18253"});
  // A number listed twice for one entity still counts as one disabled number.
  entity(ns, "top", {"13469", "13469"});
  // fifo's value sits under a different assignment number, 151, and the cases below show it
  // disables nothing.
  ns.create_source_component("fifo")->create_section(37, "")->add_assignment(151, "18253");
  ns.create_source_component("bare");

  struct CASE {
    int number;
    const char* entity;
    bool disabled;
  };
  // Names match exactly: "Top", "ALU" and "alu " with a trailing space all miss.
  const CASE cases[] = {
      {13469, "top", true},   {13469, "alu", true},  {13469, "fifo", false}, {13469, "Top", false},
      {18253, "Top", true},   {18253, "top", false}, {18253, "fifo", false}, {13469, "ALU", false},
      {13469, "alu ", false}, {19650, "top", false},
  };
  for (const CASE& c : cases)
    EXPECT_EQ(cache.is_msg_disabled_for_entity(c.number, c.entity, &ns), c.disabled) << c.number << " " << c.entity;
  // All ten queries against one namespace share a single build.
  EXPECT_EQ(debug_lines(kBuilding), 1u);
}

TEST_F(EntityMsgDisableTest, EmptyEntityNameIsAnsweredWithoutTheCache) {
  HDB_NAMESPACE ns;
  entity(ns, "", {"13469"});
  EXPECT_FALSE(cache.is_msg_disabled_for_entity(13469, "", &ns));
  // A name that starts with a NUL character is treated like the empty name: no build and no debug
  // line.
  EXPECT_FALSE(cache.is_msg_disabled_for_entity(13469, std::string("\0top", 4), &ns));
  EXPECT_TRUE(MSG_DEBUG_CAPTURE::lines().empty());
}

TEST_F(EntityMsgDisableTest, ValueTextsAreReadAsLeadingNumbers) {
  HDB_NAMESPACE ns;
  // Each value is read as its leading number: "+13313x" gives 13313, "-5" gives -5 and "18253.5"
  // gives 18253, while "junk" and "" disable nothing.
  entity(ns, "top", {"13469  ", " 13438", "+13313x", "-5", "junk", "", "99999999999", "18253.5"});
  for (int number : {13469, 13438, 13313, -5, 18253})
    EXPECT_TRUE(cache.is_msg_disabled_for_entity(number, "top", &ns)) << number;
  EXPECT_FALSE(cache.is_msg_disabled_for_entity(0, "top", &ns)) << "junk disables nothing";
  // 99999999999 taken modulo 2^32 is 1215752191, and that number is expected not to be disabled.
  EXPECT_FALSE(cache.is_msg_disabled_for_entity(1215752191, "top", &ns)) << "an out-of-range value wrapped";
}

TEST_F(EntityMsgDisableTest, CacheIsRebuiltOnlyWhenTheNamespaceChanges) {
  HDB_NAMESPACE first, second;
  entity(first, "top", {"13469"});
  entity(second, "top", {"18253"});
  MSG_CALL_LOG::enable(true);
  MSG_CALL_LOG::clear();

  EXPECT_TRUE(cache.is_msg_disabled_for_entity(13469, "top", &first));
  entity(first, "alu", {"13469"});  // not seen until the cache is rebuilt
  EXPECT_FALSE(cache.is_msg_disabled_for_entity(13469, "alu", &first));
  EXPECT_EQ(debug_lines(kBuilding), 1u);

  EXPECT_FALSE(cache.is_msg_disabled_for_entity(13469, "top", &second));
  EXPECT_TRUE(cache.is_msg_disabled_for_entity(18253, "top", &second));
  EXPECT_EQ(debug_lines(kBuilding), 2u);

  EXPECT_TRUE(cache.is_msg_disabled_for_entity(13469, "alu", &first));
  EXPECT_EQ(debug_lines(kBuilding), 3u);
  size_t walks = 0;
  // Each build walks the namespace's source components once, so three builds make three walks.
  for (const std::string& call : MSG_CALL_LOG::calls()) walks += call == "HDB_NAMESPACE::get_source_components";
  EXPECT_EQ(walks, 3u);
  MSG_CALL_LOG::enable(false);
  MSG_CALL_LOG::clear();

  EXPECT_FALSE(cache.is_msg_disabled_for_entity(13469, "top", nullptr)) << "no namespace, nothing disabled";
}

TEST_F(EntityMsgDisableTest, EntityNameFromFileIsTheBaseNameWithoutExtension) {
  // The name is what follows the last slash or backslash, minus its last extension.
  // "/work/src/alu", with no dot, and "alu.v", with no separator, both give "", yet
  // "/work/src.d/alu" still gives "alu".
  const std::pair<const char*, const char*> cases[] = {
      {"/work/src/alu.v", "alu"},
      {"/work/src.d/alu", "alu"},
      {"/work/src/alu.tar.gz", "alu.tar"},
      {"C:\\work\\src\\alu.vhd", "alu"},
      {"C:\\work/src\\fifo.sv", "fifo"},
      {"/work\\src/top.v", "top"},
      {"/work/src/.v", ""},
      {"alu.v", ""},
      {"/work/src/alu", ""},
      {"", ""},
  };
  for (const auto& [file, name] : cases) EXPECT_EQ(cache.entity_name_from_file(file), name) << file;

  MSG_DEBUG_CAPTURE::clear();
  // A null file name gives "" and logs "(null)", with no extracted name.
  EXPECT_EQ(cache.entity_name_from_file(nullptr), "");
  cache.entity_name_from_file("/a/b.v");
  std::vector<std::string> lines;
  for (const MSG_DEBUG_LINE& line : MSG_DEBUG_CAPTURE::lines()) lines.push_back(line.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"extracting entity name from line file name", "linefile name: (null)",
                                             "extracting entity name from line file name", "linefile name: /a/b.v",
                                             "extracted name: b"}));
}

}  // namespace
