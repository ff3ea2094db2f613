/*
 * Holds the device data as constant arrays indexed by enum value: user texts for families,
 * devices, packages and speed grades; a resource row per device; and a part table whose rows
 * combine them. Validity checks compare a number with its table's size. Every per-part query goes
 * through part_of, which maps an out-of-range part to row 0, so invalid parts answer the "none"
 * values, an empty name and no traits.
 */
#include "host/dev/dev_part.h"

#include <array>
#include <strings.h>

namespace {

// Each text table is indexed by its enum's value, with the empty text at 0 for the "none" value;
// its size bounds the validity check, so a new enum value needs a new entry here.
constexpr std::array<const char*, 4> kFamilies = {"", "Corvane", "Corvane LP", "Tessaly 10"};
constexpr std::array<const char*, 5> kDevices = {"", "KC10", "KC25", "KCL6", "KT10A"};
constexpr std::array<const char*, 4> kPackages = {"", "F256", "F484", "U169"};
constexpr std::array<const char*, 4> kSpeeds = {"", "C6", "C8", "I7"};

struct DEVICE_RESOURCES {
  DEV_DEVICE_ENUM device;
  unsigned logic_cells;
  unsigned io_pins;
  unsigned ram_blocks;
  unsigned dsp_blocks;
};

// Rows are found by their device field, not by index; a device with no row, DEV_DEVICE_NONE
// included, gets 0 for every resource.
constexpr std::array<DEVICE_RESOURCES, 4> kResources = {{
    {DEV_DEVICE_KC10, 10240, 180, 46, 24},
    {DEV_DEVICE_KC25, 24960, 300, 132, 66},
    {DEV_DEVICE_KCL6, 6272, 92, 30, 15},
    {DEV_DEVICE_KT10A, 102400, 360, 512, 192},
}};

struct PART {
  const char* name;
  DEV_FAMILY_ENUM family;
  DEV_DEVICE_ENUM device;
  DEV_PKG_ENUM package;
  DEV_SPEED_ENUM speed;
  bool engineering_sample;
};

// Index 0 stands for DEV_PART_INVALID.
constexpr std::array<PART, 6> kParts = {{
    {"", DEV_FAMILY_NONE, DEV_DEVICE_NONE, DEV_PKG_NONE, DEV_SPEED_NONE, false},
    {"KC10F256C8", DEV_FAMILY_CORVANE, DEV_DEVICE_KC10, DEV_PKG_F256, DEV_SPEED_C8, false},
    {"KC25F484I7", DEV_FAMILY_CORVANE, DEV_DEVICE_KC25, DEV_PKG_F484, DEV_SPEED_I7, false},
    {"KCL6U169C8", DEV_FAMILY_CORVANE_LP, DEV_DEVICE_KCL6, DEV_PKG_U169, DEV_SPEED_C8, false},
    {"KT10AF484C6", DEV_FAMILY_TESSALY_10, DEV_DEVICE_KT10A, DEV_PKG_F484, DEV_SPEED_C6, false},
    {"KT10AF484C6ES", DEV_FAMILY_TESSALY_10, DEV_DEVICE_KT10A, DEV_PKG_F484, DEV_SPEED_C6, true},
}};

// Only the array's size matters: for a four-entry table, 3 is valid while 4 and -1 are not.
template <size_t N>
bool in_table(const std::array<const char*, N>&, int value) {
  return value >= 0 && size_t(value) < N;
}

template <size_t N>
std::string text_of(const std::array<const char*, N>& table, int value) {
  return in_table(table, value) ? table[size_t(value)] : "";
}

// Sends any number outside kParts to row 0, so callers never index out of range; part 7, say,
// answers the empty-named row with the "none" values.
const PART& part_of(DEV_PART_ENUM part) {
  return dstr_is_valid_dev_part_enum(part) ? kParts[size_t(part)] : kParts[0];
}

}  // namespace

bool dstr_is_valid_dev_family_enum(int value) { return in_table(kFamilies, value); }
bool dstr_is_valid_dev_device_enum(int value) { return in_table(kDevices, value); }
bool dstr_is_valid_dev_pkg_enum(int value) { return in_table(kPackages, value); }
bool dstr_is_valid_dev_speed_enum(int value) { return in_table(kSpeeds, value); }
// Counts part 0 as valid, as the other tables count their "none" values; with six rows, 0 to 5
// pass.
bool dstr_is_valid_dev_part_enum(int value) { return value >= 0 && size_t(value) < kParts.size(); }

std::string dstr_get_user_string(DEV_FAMILY_ENUM family) { return text_of(kFamilies, family); }
std::string dstr_get_user_string(DEV_DEVICE_ENUM device) { return text_of(kDevices, device); }
std::string dstr_get_user_string(DEV_PKG_ENUM package) { return text_of(kPackages, package); }
std::string dstr_get_user_string(DEV_SPEED_ENUM speed) { return text_of(kSpeeds, speed); }
std::string dstr_get_user_string(DEV_PART_ENUM part) { return part_of(part).name; }

// Starts at 1 so the empty name of row 0 never matches, and an empty name gives DEV_PART_INVALID;
// case is ignored, so "kc10f256c8" gives part 1.
DEV_PART_ENUM DEV_PART_MANAGER::find_part(const std::string& name) {
  for (size_t at = 1; at < kParts.size(); ++at)
    if (strcasecmp(kParts[at].name, name.c_str()) == 0) return DEV_PART_ENUM(at);
  return DEV_PART_INVALID;
}

DEV_FAMILY_ENUM DEV_PART_MANAGER::get_family_of(DEV_PART_ENUM part) { return part_of(part).family; }
DEV_DEVICE_ENUM DEV_PART_MANAGER::get_device_of(DEV_PART_ENUM part) { return part_of(part).device; }
DEV_PKG_ENUM DEV_PART_MANAGER::get_pkg_of(DEV_PART_ENUM part) { return part_of(part).package; }
DEV_SPEED_ENUM DEV_PART_MANAGER::get_speed_of(DEV_PART_ENUM part) { return part_of(part).speed; }

// Only the engineering-sample trait is known, so any other trait number answers false; among the
// rows, only KT10AF484C6ES has it set.
bool DEV_PART_MANAGER::test_part_trait_of(DEV_PART_ENUM part, int trait) {
  return trait == DEV_PART_TRAIT_ENGINEERING_SAMPLE && part_of(part).engineering_sample;
}

// Maps the part to its device, then searches kResources for that device; part 2 is a KC25, so
// DEV_RESOURCE_RAM_BLOCKS gives 132.
unsigned DEV_PART_MANAGER::get_resource_count(DEV_PART_ENUM part, int resource) {
  const DEV_DEVICE_ENUM device = part_of(part).device;
  for (const DEVICE_RESOURCES& entry : kResources) {
    if (entry.device != device) continue;
    switch (resource) {
      case DEV_RESOURCE_LOGIC_CELLS: return entry.logic_cells;
      case DEV_RESOURCE_IO_PINS: return entry.io_pins;
      case DEV_RESOURCE_RAM_BLOCKS: return entry.ram_blocks;
      case DEV_RESOURCE_DSP_BLOCKS: return entry.dsp_blocks;
      default: return 0;
    }
  }
  // Reached for an invalid part, whose DEV_DEVICE_NONE has no row.
  return 0;
}
