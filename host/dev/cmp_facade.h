// The compiler facade: what the current compilation targets (family and part)
// and its mode word; and SUTIL_DEVICE, the resource view of its device.
#pragma once

#include <string>

#include "host/dev/dev_part.h"

// Bits of the mode word.
constexpr unsigned CMP_MODE_SIMGEN = 0x100000;  // simulation-model generation

class CMP_FACADE {
 public:
  unsigned get_mode() const { return m_mode; }
  void set_mode(unsigned mode) { m_mode = mode; }
  DEV_FAMILY_ENUM get_family() const { return m_family; }
  // Targets a family without a part.
  void set_family(DEV_FAMILY_ENUM family) { m_family = family; }
  DEV_PART_ENUM get_part() const { return m_part; }
  // The device of the part; DEV_DEVICE_NONE without a part.
  DEV_DEVICE_ENUM get_device() const { return DEV_PART_MANAGER::get_device_of(m_part); }
  // Targets a part and its family; DEV_PART_INVALID leaves the family alone.
  void set_part(DEV_PART_ENUM part);

  // The base of the compilation's output file names (a path without
  // extension, such as "output_files/top"); empty until the host sets it.
  const std::string& get_output_base_name() const { return m_output_base_name; }
  void set_output_base_name(const std::string& name) { m_output_base_name = name; }

 private:
  std::string m_output_base_name;
  unsigned m_mode = 0;
  DEV_FAMILY_ENUM m_family = DEV_FAMILY_NONE;
  DEV_PART_ENUM m_part = DEV_PART_INVALID;
};

class KCU_FACADE_UTIL {
 public:
  static KCU_FACADE_UTIL* get_instance();
  // The facade of the current compilation; never null.
  CMP_FACADE* get_facade() { return &m_facade; }

 private:
  CMP_FACADE m_facade;
};

class SUTIL_DEVICE {
 public:
  explicit SUTIL_DEVICE(const CMP_FACADE* facade) : m_facade(facade) {}
  // How many of a device resource (DEV_RESOURCE) the facade's part has; 0
  // without a part.
  unsigned get_resource_count(int resource) const;

 private:
  const CMP_FACADE* m_facade;
};
