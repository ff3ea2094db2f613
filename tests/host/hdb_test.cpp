/*
 * Exercises the hierarchy database. Sections are keyed by a numeric type and a case-sensitive
 * name. Options are looked up by id, kind and whether the search stays inside one section. Source
 * components and a section's assignments are walked in a fixed order. Every object is made through
 * a parent, and the test checks that the parent pointer leads back to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/hdb/hdb_namespace.h"

namespace {

TEST(HdbSection, FindsSubSectionsByTypeAndExactName) {
  HDB_NAMESPACE ns;
  HDB_SECTION* options = ns.create_section(14, "");
  HDB_SECTION* named = ns.create_section(14, "rev_b");
  // Creating a section that already exists returns the existing one rather than adding a second.
  EXPECT_EQ(ns.create_section(14, ""), options);
  EXPECT_EQ(ns.find_section(14, ""), options);
  // A null name is looked up as the empty name.
  EXPECT_EQ(ns.find_section(14, nullptr), options);
  EXPECT_EQ(ns.find_section(14, "rev_b"), named);
  EXPECT_EQ(ns.find_section(14, "REV_B"), nullptr);
  EXPECT_EQ(ns.find_section(12, ""), nullptr);
  EXPECT_EQ(options->get_parent(), &ns);
}

TEST(HdbOption, SingleOptionByIdKindAndScope) {
  HDB_NAMESPACE ns;
  ns.add_option(std::make_unique<HDB_DERIVED_OPTION<6, 0>>(700, 5));
  HDB_SECTION* section = ns.create_section(14, "");
  section->add_option(std::make_unique<HDB_DERIVED_OPTION<1, 0>>(549, true));
  section->add_option(std::make_unique<HDB_DERIVED_OPTION<6, 0>>(549, 101));
  section->add_option(std::make_unique<HDB_DERIVED_OPTION<6, 0>>(549, 99));

  // With the last argument true the search stays inside the section, so the namespace's option 700
  // is unseen there, while false (below) reaches it.
  HDB_DERIVED_OPTION<6, 0>* level = HDB_DERIVED_OPTION<6, 0>::get_single_option(section, 549, true);
  ASSERT_NE(level, nullptr);
  // The boolean option shares the id but not the kind, so the lookup skips it; of the two integer
  // options with that id, the one added first wins.
  EXPECT_EQ(level->get_value(), 101);  // the first of its kind, skipping the boolean
  EXPECT_EQ((HDB_DERIVED_OPTION<2, 0>::get_single_option(section, 549, true)), nullptr);
  EXPECT_EQ((HDB_DERIVED_OPTION<6, 0>::get_single_option(section, 550, true)), nullptr);
  EXPECT_EQ((HDB_DERIVED_OPTION<6, 0>::get_single_option(section, 700, true)), nullptr);
  ASSERT_NE((HDB_DERIVED_OPTION<6, 0>::get_single_option(section, 700, false)), nullptr);
  EXPECT_EQ((HDB_DERIVED_OPTION<6, 0>::get_single_option(nullptr, 549, true)), nullptr);
}

TEST(HdbNamespace, ComponentsAndAssignmentsWalkInHostOrder) {
  HDB_NAMESPACE ns;
  HDB_SOURCE_COMPONENT* top = ns.create_source_component("top");
  ns.create_source_component("alu");
  HDB_SECTION* assignments = top->create_section(37, "");
  assignments->add_assignment(150, "13469");
  assignments->add_assignment(12, "x");
  assignments->add_assignment(150, "18253");

  std::vector<std::string> names;
  HDB_SOURCE_COMPONENT_COL* components = ns.get_source_components();
  for (HDB_SOURCE_COMPONENT_COL::iterator at = components->begin(); at != components->end(); ++at)
    names.push_back((*at)->get_name());
  EXPECT_EQ(names, (std::vector<std::string>{"top", "alu"}));
  EXPECT_EQ(top->get_parent(), &ns);
  EXPECT_EQ(top->find_section(37, ""), assignments);

  std::vector<std::pair<int, std::string>> seen;
  for (HDB_ASGN_MMAP_ITERATOR at = assignments->begin_assignment(); at != assignments->end_assignment(); ++at)
    seen.emplace_back((*at)->get_acf_type(nullptr), (*at)->get_value_str());
  // Assignments come back ordered by type, and within one type in the order they were added: type
  // 12 comes first although it was added second.
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{12, "x"}, {150, "13469"}, {150, "18253"}}));
}

}  // namespace
