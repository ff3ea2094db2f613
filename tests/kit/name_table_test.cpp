// Tables of objects hashed by a field of the object: found by that field and
// re-keyed in place when it changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verific/database/NameTable.h"

namespace {

// Gives the table a field to hash and find by. An empty name reads as null, which is how the tests
// make unnamed objects.
struct NAMED {
  std::string name;
  const char* Name() const { return name.empty() ? nullptr : name.c_str(); }
};

// Lists names in the order Objects yields them, so a test can check that a re-keyed object keeps
// its place.
std::vector<std::string> names_of(Verific::NameTable<NAMED>& table) {
  std::vector<std::string> names;
  for (NAMED* object : table.Objects()) names.push_back(object->name);
  return names;
}

}  // namespace

TEST(KitNameTable, FindsByNameAndReKeysInPlaceThroughGrowth) {
  std::vector<NAMED> objects(300);
  Verific::NameTable<NAMED> table;
  for (size_t i = 0; i < objects.size(); ++i) {
    objects[i].name = "o" + std::to_string(i);
    EXPECT_TRUE(table.Insert(&objects[i]));
  }
  NAMED clash{"o7"};
  // A second object with a name already taken is refused, and the first holder stays the one
  // found.
  EXPECT_FALSE(table.Insert(&clash));
  EXPECT_EQ(table.Find("o7"), &objects[7]);

  // The hash is taken before the rename because Rekeyed is given the hash the object was stored
  // under, not the new one.
  const size_t old_hash = Verific::NameHash<NAMED>()(&objects[7]);
  objects[7].name = "renamed";
  table.Rekeyed(&objects[7], old_hash);
  EXPECT_EQ(table.Find("renamed"), &objects[7]);
  EXPECT_EQ(table.Find("o7"), nullptr);
  // Re-keying keeps the object at its place in Objects, index 7 here.
  EXPECT_EQ(names_of(table)[7], "renamed");
  EXPECT_FALSE(table.Rehome(old_hash, [](NAMED*) { return false; }));

  // Unnamed objects are kept apart by address and never found by name.
  NAMED first, second;
  EXPECT_TRUE(table.Insert(&first));
  EXPECT_TRUE(table.Insert(&second));
  EXPECT_EQ(table.Find(""), nullptr);
  // Two thousand more inserts make the table grow; names re-keyed or inserted before the growth
  // are still found after it.
  for (int i = 0; i < 2000; ++i) table.Insert(new NAMED{"extra" + std::to_string(i)});
  EXPECT_EQ(table.Find("renamed"), &objects[7]);
  EXPECT_EQ(table.Find("o299"), &objects[299]);
  // Only the heap objects, found by their prefix, are freed; the vector and stack objects are not
  // the table's to delete.
  for (NAMED* object : table.Objects())
    if (object->name.starts_with("extra")) delete object;
}

TEST(KitNameTable, RenamingOverAndOverKeepsLookupsOfAbsentNamesFinite) {
  NAMED object{"n0"};
  Verific::NameTable<NAMED> table;
  table.Insert(&object);
  // Five hundred renames re-key the same object each time. The lookups after check that the newest
  // name is found and that a name never stored still ends in null.
  for (int i = 1; i <= 500; ++i) {
    const size_t old_hash = Verific::NameHash<NAMED>()(&object);
    object.name = "n" + std::to_string(i);
    table.Rekeyed(&object, old_hash);
  }
  EXPECT_EQ(table.Find("n500"), &object);
  EXPECT_EQ(table.Find("absent"), nullptr);
  NAMED absent{"absent"};
  // Remove works on the object: one never inserted returns false even though its name was just
  // looked up.
  EXPECT_FALSE(table.Remove(&absent));
  EXPECT_TRUE(table.Remove(&object));
  EXPECT_TRUE(table.Empty());
}
