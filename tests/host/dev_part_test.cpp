/*
 * Tests the part tables reached through DEV_PART_MANAGER and the dstr_* helpers. A part name,
 * looked up in any case, gives a part number. Its family, device, package, speed, traits and
 * resource counts are read from that number, each with user text. Numbers outside the tables are
 * checked to be invalid, to have empty text and to map to none or zero. CMP_FACADE is checked to
 * take its family and resource counts from the part set on it.
 */
#include <gtest/gtest.h>

#include "host/dev/cmp_facade.h"

namespace {

TEST(DevPart, PartsNameTheirFamilyDevicePackageSpeedAndTraits) {
  // The lowercase name finds the part whose user text is all upper case, so lookup ignores case.
  const DEV_PART_ENUM part = DEV_PART_MANAGER::find_part("kt10af484c6es");
  ASSERT_NE(part, DEV_PART_INVALID);
  EXPECT_TRUE(dstr_is_valid_dev_part_enum(part));
  EXPECT_EQ(dstr_get_user_string(part), "KT10AF484C6ES");
  EXPECT_EQ(dstr_get_user_string(DEV_PART_MANAGER::get_family_of(part)), "Tessaly 10");
  EXPECT_EQ(dstr_get_user_string(DEV_PART_MANAGER::get_device_of(part)), "KT10A");
  EXPECT_EQ(dstr_get_user_string(DEV_PART_MANAGER::get_pkg_of(part)), "F484");
  EXPECT_EQ(dstr_get_user_string(DEV_PART_MANAGER::get_speed_of(part)), "C6");
  EXPECT_TRUE(DEV_PART_MANAGER::test_part_trait_of(part, DEV_PART_TRAIT_ENGINEERING_SAMPLE));
  // The same part without the ES suffix is expected to lack trait 14.
  EXPECT_FALSE(DEV_PART_MANAGER::test_part_trait_of(DEV_PART_MANAGER::find_part("KT10AF484C6"), 14));
  EXPECT_EQ(DEV_PART_MANAGER::get_resource_count(part, DEV_RESOURCE_RAM_BLOCKS), 512u);
}

TEST(DevPart, NumbersOutsideTheTablesAreInvalidAndHaveNoText) {
  EXPECT_EQ(DEV_PART_MANAGER::find_part("no-such-part"), DEV_PART_INVALID);
  // DEV_PART_INVALID passes the range check, so a valid enum need not name a real part.
  EXPECT_TRUE(dstr_is_valid_dev_part_enum(DEV_PART_INVALID));  // the "no part" value is in range
  EXPECT_FALSE(dstr_is_valid_dev_part_enum(99));
  EXPECT_FALSE(dstr_is_valid_dev_device_enum(-1));
  EXPECT_FALSE(dstr_is_valid_dev_pkg_enum(4));
  EXPECT_FALSE(dstr_is_valid_dev_speed_enum(4));
  EXPECT_EQ(dstr_get_user_string(DEV_DEVICE_ENUM(42)), "");
  EXPECT_EQ(DEV_PART_MANAGER::get_device_of(DEV_PART_ENUM(99)), DEV_DEVICE_NONE);
  EXPECT_EQ(DEV_PART_MANAGER::get_resource_count(DEV_PART_INVALID, DEV_RESOURCE_IO_PINS), 0u);
}

TEST(CmpFacade, APartSetsItsFamilyAndTheDeviceViewCountsItsResources) {
  CMP_FACADE facade;
  // With no part set, the device view counts no logic cells.
  EXPECT_EQ(SUTIL_DEVICE(&facade).get_resource_count(DEV_RESOURCE_LOGIC_CELLS), 0u);
  facade.set_part(DEV_PART_MANAGER::find_part("KCL6U169C8"));
  EXPECT_EQ(facade.get_family(), DEV_FAMILY_CORVANE_LP);
  EXPECT_EQ(SUTIL_DEVICE(&facade).get_resource_count(DEV_RESOURCE_LOGIC_CELLS), 6272u);
  // An invalid part leaves the family from the earlier part unchanged.
  facade.set_part(DEV_PART_INVALID);
  EXPECT_EQ(facade.get_family(), DEV_FAMILY_CORVANE_LP);
  // Two calls through get_instance reach the same facade.
  EXPECT_EQ(KCU_FACADE_UTIL::get_instance()->get_facade(), KCU_FACADE_UTIL::get_instance()->get_facade());
}

}  // namespace
