// The host's device data: families, devices, packages, speed grades and the
// parts that combine them, with their user texts, part traits and resource
// counts. A small fixed table.
#pragma once

#include <string>

enum DEV_FAMILY_ENUM : int {
  DEV_FAMILY_NONE = 0,
  DEV_FAMILY_CORVANE = 1,
  DEV_FAMILY_CORVANE_LP = 2,
  DEV_FAMILY_TESSALY_10 = 3,
};
enum DEV_DEVICE_ENUM : int {
  DEV_DEVICE_NONE = 0,
  DEV_DEVICE_KC10 = 1,
  DEV_DEVICE_KC25 = 2,
  DEV_DEVICE_KCL6 = 3,
  DEV_DEVICE_KT10A = 4,
};
enum DEV_PKG_ENUM : int { DEV_PKG_NONE = 0, DEV_PKG_F256 = 1, DEV_PKG_F484 = 2, DEV_PKG_U169 = 3 };
enum DEV_SPEED_ENUM : int { DEV_SPEED_NONE = 0, DEV_SPEED_C6 = 1, DEV_SPEED_C8 = 2, DEV_SPEED_I7 = 3 };
// Parts are numbered from 1; DEV_PART_INVALID is no part.
enum DEV_PART_ENUM : int { DEV_PART_INVALID = 0 };

// Part traits.
enum DEV_PART_TRAIT : int { DEV_PART_TRAIT_ENGINEERING_SAMPLE = 14 };

// Device resources a part has.
enum DEV_RESOURCE : int {
  DEV_RESOURCE_LOGIC_CELLS = 260,
  DEV_RESOURCE_IO_PINS = 261,
  DEV_RESOURCE_RAM_BLOCKS = 262,
  DEV_RESOURCE_DSP_BLOCKS = 263,
};

// Whether a number is within its table (the "none" values included).
bool dstr_is_valid_dev_family_enum(int value);
bool dstr_is_valid_dev_device_enum(int value);
bool dstr_is_valid_dev_pkg_enum(int value);
bool dstr_is_valid_dev_speed_enum(int value);
bool dstr_is_valid_dev_part_enum(int value);

// User texts; empty for a number outside its table.
std::string dstr_get_user_string(DEV_FAMILY_ENUM family);
std::string dstr_get_user_string(DEV_DEVICE_ENUM device);
std::string dstr_get_user_string(DEV_PKG_ENUM package);
std::string dstr_get_user_string(DEV_SPEED_ENUM speed);
std::string dstr_get_user_string(DEV_PART_ENUM part);

class DEV_PART_MANAGER {
 public:
  // The part of a user text (case ignored), or DEV_PART_INVALID.
  static DEV_PART_ENUM find_part(const std::string& name);
  // A part's family, device, package and speed grade; the "none" value for
  // an invalid part.
  static DEV_FAMILY_ENUM get_family_of(DEV_PART_ENUM part);
  static DEV_DEVICE_ENUM get_device_of(DEV_PART_ENUM part);
  static DEV_PKG_ENUM get_pkg_of(DEV_PART_ENUM part);
  static DEV_SPEED_ENUM get_speed_of(DEV_PART_ENUM part);
  static bool test_part_trait_of(DEV_PART_ENUM part, int trait);
  // How many of a resource the part's device has; 0 for an invalid part or
  // an unknown resource.
  static unsigned get_resource_count(DEV_PART_ENUM part, int resource);
};
