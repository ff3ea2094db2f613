// What both readers' IP-XACT writers share: a description of the components
// of one source file, written as one IEEE 1685-2014 document.
#pragma once

#include <string>
#include <vector>

#include "verific/util/LineFile.h"

namespace Verific {

struct IpxactBounds {
  std::string left;  // a number, or the bound's expression as written
  std::string right;
};

struct IpxactPort {
  std::string name;
  const char* direction = "in";  // in, out, inout or phantom
  std::vector<IpxactBounds> vectors;  // packed or index dimensions, outermost first
  std::vector<IpxactBounds> arrays;   // unpacked dimensions
  std::string type_name;              // a VHDL type mark or Verilog type name, or empty
};

struct IpxactParameter {
  std::string name;
  std::string value;  // the default as written; may be empty
};

// One implementation of a component: a Verilog module, or one architecture of
// a VHDL entity (empty for an entity without one).
struct IpxactView {
  std::string name;
  std::string architecture;
};

struct IpxactComponent {
  std::string name;
  const char* language = "verilog";    // verilog, systemverilog or vhdl
  const char* file_type = "verilogSource";
  std::vector<IpxactView> views;
  std::vector<IpxactParameter> parameters;
  std::vector<IpxactPort> ports;
};

struct IpxactDocument {
  std::string vendor;
  std::string library;
  std::string version;
  std::string extension_namespace;  // URI of the vendor-extension namespace (prefix "vauldry")
  std::string source_file;          // the file the components were read from, as the caller named it
  std::vector<IpxactComponent> components;
  linefile_type place = 0;          // the first component's unit, where a failure to write is reported
};

// Writes the document to path: a component as the root element when there is
// one; several (or none) inside a vendor element "vauldry:components". 1 on
// success; 0 with VDB-9200 when the file cannot be written.
int WriteIpxactDocument(const char* path, const IpxactDocument& document);

}  // namespace Verific
