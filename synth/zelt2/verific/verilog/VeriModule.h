// Design units of the Verilog parse tree and what analysis keeps of them:
// ports, parameters, data types with their ranges, instantiations,
// references to other units and $readmem data files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "verific/containers/Array.h"
#include "verific/util/LineFile.h"
#include "verific/verilog/VeriExpression.h"
#include "verific/verilog/VeriKeptStorage.h"
#include "verific/verilog/VeriUnitText.h"

namespace Verific {

class VeriLibrary;

// An expression that analysis keeps (a bound, a default, an actual): held as
// its Verilog text and parsed again when first asked for, which costs far
// less memory than trees for every port of a large design. Type operands
// stay trees.
// Until the tree is made, the place of its pointer holds the dialect to parse
// the text in; once made, the text goes.
class VeriKeptExpression {
 public:
  VeriKeptExpression() = default;
  VeriKeptExpression(VeriExprPtr expression, unsigned dialect);
  // The text a tree made at lf would print as.
  VeriKeptExpression(std::string_view text, linefile_type lf, unsigned dialect) : m_linefile(lf), m_text(text) {
    if (!m_text.empty()) m_dialect = dialect;
  }
  ~VeriKeptExpression() {
    if (m_text.empty()) delete m_tree;
  }
  VeriKeptExpression(const VeriKeptExpression&) = delete;
  VeriKeptExpression& operator=(const VeriKeptExpression&) = delete;
  VeriKeptExpression(VeriKeptExpression&& other) noexcept
      : m_linefile(other.m_linefile), m_text(std::move(other.m_text)), m_tree(other.m_tree) {
    other.m_tree = nullptr;  // or the dialect: the same bytes
  }
  VeriKeptExpression& operator=(VeriKeptExpression&& other) noexcept;
  VeriExpression* Get() const;
  explicit operator bool() const { return m_tree || !m_text.empty(); }

 private:
  linefile_type m_linefile = 0;
  mutable VeriShortText m_text;
  union {
    mutable VeriExpression* m_tree = nullptr;  // owned; when m_text is empty
    unsigned m_dialect;                         // while m_text is not
  };
};

// One dimension [left:right] (or [size], [left+:width], ...) and the next.
class VeriRange : public VeriPooled {
 public:
  VeriRange(linefile_type lf, veri_range_mode mode, VeriKeptExpression&& left, VeriKeptExpression&& right)
      : m_linefile(lf), m_mode(mode), m_left(std::move(left)), m_right(std::move(right)) {}
  // The dimensions after this one go one at a time: there can be as many as
  // the source holds.
  ~VeriRange();
  VeriRange(const VeriRange&) = delete;
  VeriRange& operator=(const VeriRange&) = delete;
  linefile_type Linefile() const { return m_linefile; }
  veri_range_mode Mode() const { return veri_range_mode(m_mode); }
  VeriExpression* LeftBound() const { return m_left.Get(); }
  VeriExpression* RightBound() const { return m_right.Get(); }
  // The next dimension, or null.
  VeriRange* Next() const { return m_next.get(); }
  void SetNext(std::unique_ptr<VeriRange> next) { m_next = std::move(next); }
  void Print(std::string& out) const;  // all dimensions from this one

 private:
  linefile_type m_linefile;
  uint8_t m_mode;  // a veri_range_mode
  VeriKeptExpression m_left;
  VeriKeptExpression m_right;
  std::unique_ptr<VeriRange> m_next;
};

// Kinds of data types beside the keyword types (whose kind is the keyword).
enum veri_type_kind : unsigned {
  VERI_TYPE_IMPLICIT = 0,   // no type keyword: [signed] [range] only
  VERI_TYPE_NAMED = 1,      // a typedef, class or type parameter name
  VERI_TYPE_STRUCT = 2,
  VERI_TYPE_UNION = 3,
  VERI_TYPE_ENUM = 4,
  VERI_TYPE_INTERFACE = 5,  // an interface port: name[.modport]
  VERI_TYPE_TYPE_OF = 6,    // type(expression)
};

class VeriDataType : public VeriPooled {
 public:
  VeriDataType(linefile_type lf, unsigned type) : m_linefile(lf), m_type(type) {}
  linefile_type Linefile() const { return m_linefile; }
  // A keyword token kind (VK_LOGIC, VK_WIRE, VK_INT, ...) or a veri_type_kind.
  unsigned Type() const { return m_type; }
  // The net type written before the data type of a port or net (VK_WIRE...), or 0.
  unsigned NetType() const { return m_net_type; }
  bool IsSigned() const { return m_signed; }
  bool IsUnsigned() const { return m_unsigned; }
  // The first packed dimension, or null.
  VeriRange* PackedRange() const { return m_packed.get(); }
  // Named types, interface ports: the name, its package and the modport.
  const std::string& TypeName() const;
  const std::string& PackageName() const;
  const std::string& ModportName() const;
  // Base type of an enum, or null.
  VeriDataType* BaseType() const { return m_base.get(); }
  bool IsPacked() const { return m_packed_struct; }
  void Print(std::string& out) const;

  void SetType(unsigned type) { m_type = type; }
  void SetNetType(unsigned net_type) { m_net_type = net_type; }
  void SetSigning(bool is_signed, bool is_unsigned) {
    m_signed = is_signed;
    m_unsigned = is_unsigned;
  }
  void SetPackedRange(std::unique_ptr<VeriRange> range) { m_packed = std::move(range); }
  void SetName(std::string name, std::string package = {});
  void SetModport(std::string modport);
  void SetBaseType(std::unique_ptr<VeriDataType> base) { m_base = std::move(base); }
  void SetPacked(bool packed) { m_packed_struct = packed; }

 private:
  linefile_type m_linefile;
  unsigned m_type;
  unsigned m_net_type = 0;
  bool m_signed = false;
  bool m_unsigned = false;
  bool m_packed_struct = false;
  std::unique_ptr<VeriRange> m_packed;
  struct NAMES {
    std::string name;
    std::string package;
    std::string modport;
  };
  std::unique_ptr<NAMES> m_names;  // only named types have them
  std::unique_ptr<VeriDataType> m_base;
};

enum veri_id_kind : unsigned {
  VERI_ID_PORT,
  VERI_ID_PARAMETER,
  VERI_ID_LOCALPARAM,
  VERI_ID_TYPE_PARAMETER,
};

enum veri_port_dir : unsigned { VERI_DIR_NONE, VERI_DIR_INPUT, VERI_DIR_OUTPUT, VERI_DIR_INOUT, VERI_DIR_REF };

// A named object the analysis keeps: a port or a parameter.
class VeriIdDef : public VeriPooled {
 public:
  VeriIdDef(linefile_type lf, std::string_view name, veri_id_kind kind) : m_linefile(lf), m_name(name), m_kind(kind) {}
  ~VeriIdDef() {
    if (m_owns_type) delete m_type;
  }
  VeriIdDef(const VeriIdDef&) = delete;
  VeriIdDef& operator=(const VeriIdDef&) = delete;
  const char* Name() const { return m_name.c_str(); }
  std::string_view NameView() const { return m_name.View(); }
  linefile_type Linefile() const { return m_linefile; }
  veri_id_kind IdKind() const { return veri_id_kind(m_kind); }

  bool IsPort() const { return m_kind == VERI_ID_PORT; }
  veri_port_dir Dir() const { return veri_port_dir(m_dir); }
  bool IsInputPort() const { return m_dir == VERI_DIR_INPUT; }
  bool IsOutputPort() const { return m_dir == VERI_DIR_OUTPUT; }
  bool IsInoutPort() const { return m_dir == VERI_DIR_INOUT; }
  bool IsRefPort() const { return m_dir == VERI_DIR_REF; }
  bool IsInterfacePort() const;

  bool IsParam() const { return m_kind != VERI_ID_PORT; }
  bool IsLocalParam() const { return m_kind == VERI_ID_LOCALPARAM; }
  bool IsTypeParam() const { return m_kind == VERI_ID_TYPE_PARAMETER; }

  // The declared data type (with its packed ranges), or null when none was
  // written (a plain port or parameter).
  VeriDataType* DeclaredDataType() const { return m_type; }
  // The first unpacked dimension, or null.
  VeriRange* UnpackedRange() const { return m_unpacked.get(); }
  // A parameter's default value (a VeriTypeOperand for type parameters) or a
  // port's default; null when none.
  VeriExpression* InitialValue() const { return m_initial.Get(); }

  void SetDir(veri_port_dir dir) { m_dir = dir; }
  void SetKind(veri_id_kind kind) { m_kind = kind; }
  void SetDataType(std::unique_ptr<VeriDataType> type) {
    if (m_owns_type) delete m_type;
    m_owns_type = bool(type);
    m_type = type.release();
  }
  // The type of an earlier id of the same declaration ("input [3:0] a, b");
  // owned by that id, which lives as long as this one. A type of the id's
  // own stays.
  void SetSharedDataType(VeriDataType* type) {
    if (!m_owns_type) m_type = type;
  }
  void SetUnpackedRange(std::unique_ptr<VeriRange> range) { m_unpacked = std::move(range); }
  void SetInitialValue(VeriExprPtr value, unsigned dialect) { m_initial = VeriKeptExpression(std::move(value), dialect); }
  void SetInitialValue(VeriKeptExpression&& value) { m_initial = std::move(value); }

 private:
  linefile_type m_linefile;
  VeriShortText m_name;
  uint8_t m_kind;  // a veri_id_kind
  uint8_t m_dir = VERI_DIR_NONE;
  bool m_owns_type = false;
  VeriDataType* m_type = nullptr;  // owned when m_owns_type
  std::unique_ptr<VeriRange> m_unpacked;
  VeriKeptExpression m_initial;
};

// One association of an instantiation: a port connection or a parameter
// value, by name (.name(actual)) or by position (no name).
class VeriPortConnect : public VeriPooled {
 public:
  VeriPortConnect(linefile_type lf, std::string_view formal, VeriExprPtr actual, unsigned dialect)
      : m_linefile(lf), m_formal(formal), m_actual(std::move(actual), dialect) {}
  VeriPortConnect(linefile_type lf, std::string_view formal, VeriKeptExpression&& actual)
      : m_linefile(lf), m_formal(formal), m_actual(std::move(actual)) {}
  linefile_type Linefile() const { return m_linefile; }
  // The formal name; empty for an association by position.
  std::string_view FormalName() const { return m_formal.View(); }
  // The actual, or null for an open or empty association.
  VeriExpression* Actual() const { return m_actual.Get(); }
  bool IsWildcard() const { return m_formal.View() == "*"; }  // .*

 private:
  linefile_type m_linefile;
  VeriShortText m_formal;
  VeriKeptExpression m_actual;
};

class VeriInstance : public VeriPooled {
 public:
  VeriInstance(linefile_type lf, std::string_view name) : m_linefile(lf), m_name(name) {}
  const char* Name() const { return m_name.c_str(); }  // empty for unnamed gate instances
  linefile_type Linefile() const { return m_linefile; }
  VeriRange* InstanceRange() const { return m_range.get(); }  // instance arrays
  const Array<VeriPortConnect*>& PortConnects() const { return m_ports; }
  ~VeriInstance();

  void SetRange(std::unique_ptr<VeriRange> range) { m_range = std::move(range); }
  void AddPortConnect(VeriPortConnect* connect) { m_ports.Insert(connect); }

 private:
  linefile_type m_linefile;
  VeriShortText m_name;
  std::unique_ptr<VeriRange> m_range;
  Array<VeriPortConnect*> m_ports;
};

// One instantiation statement: unit name #(parameters) instances.
class VeriModuleInstantiation : public VeriPooled {
 public:
  VeriModuleInstantiation(linefile_type lf, std::string_view unit, bool is_gate)
      : m_linefile(lf), m_unit(unit), m_gate(is_gate) {}
  ~VeriModuleInstantiation();
  linefile_type Linefile() const { return m_linefile; }
  // The instantiated unit's name (the gate keyword for gate primitives).
  const char* ModuleName() const { return m_unit.c_str(); }
  bool IsGatePrimitive() const { return m_gate; }
  const Array<VeriPortConnect*>& ParamValues() const { return m_params; }
  const Array<VeriInstance*>& Instances() const { return m_instances; }

  void AddParamValue(VeriPortConnect* value) { m_params.Insert(value); }
  void AddInstance(VeriInstance* instance) { m_instances.Insert(instance); }

 private:
  linefile_type m_linefile;
  VeriShortText m_unit;
  bool m_gate;
  Array<VeriPortConnect*> m_params;
  Array<VeriInstance*> m_instances;
};

enum veri_unit_kind : unsigned {
  VERI_UNIT_MODULE,
  VERI_UNIT_MACROMODULE,
  VERI_UNIT_PRIMITIVE,
  VERI_UNIT_INTERFACE,
  VERI_UNIT_PROGRAM,
  VERI_UNIT_PACKAGE,
  VERI_UNIT_CHECKER,
  VERI_UNIT_CONFIG,
};

// The keyword of a unit kind ("module", "interface", ...).
const char* VeriUnitKindName(veri_unit_kind kind);

// What a unit refers to by name, for ordering files: instantiated units,
// imported packages, interfaces of interface ports, configuration cells.
struct VeriUnitReference {
  std::string name;
  linefile_type linefile;
};

// The first name of "a::b" or of an import (a package, or a class), or a
// class the unit declares: what the check of unknown packages reads once
// every file of a request is analysed.
struct VeriScopeName {
  std::string name;
  linefile_type linefile;
  // A declaration of a class, or of a typedef or type parameter that may
  // name one; not a use.
  bool is_class;
};

struct VeriReadmemFile {
  std::string file_name;  // the string argument without quotes
  bool hex;               // $readmemh, else $readmemb
  linefile_type linefile;
};

// A design unit: module, macromodule, primitive, interface, program,
// package, checker or configuration.
class VeriModule {
 public:
  VeriModule(veri_unit_kind kind, std::string name, linefile_type lf);
  ~VeriModule();
  VeriModule(const VeriModule&) = delete;
  VeriModule& operator=(const VeriModule&) = delete;

  const char* ModuleName() const { return m_name.c_str(); }
  const char* Name() const { return m_name.c_str(); }
  veri_unit_kind UnitKind() const { return m_kind; }
  bool IsPackage() const { return m_kind == VERI_UNIT_PACKAGE; }
  bool IsInterface() const { return m_kind == VERI_UNIT_INTERFACE; }
  bool IsConfiguration() const { return m_kind == VERI_UNIT_CONFIG; }
  bool IsPrimitive() const { return m_kind == VERI_UNIT_PRIMITIVE; }
  // Position of the unit's name.
  linefile_type Linefile() const { return m_linefile; }
  VeriLibrary* GetLibrary() const { return m_library; }

  // The ports in port-list order; null when the unit has no port list.
  Array<VeriIdDef*>* PortList() { return m_has_port_list ? &m_ports : nullptr; }
  VeriIdDef* FindPort(const char* name) const;
  VeriIdDef* FindPort(std::string_view name) const;
  // Parameters that can be overridden, in declaration order.
  const Array<VeriIdDef*>& GetParameters() const { return m_parameters; }
  // Every parameter and localparam, in declaration order.
  const Array<VeriIdDef*>& AllParameters() const { return m_all_parameters; }
  VeriIdDef* FindParameter(const char* name) const;
  const Array<VeriModuleInstantiation*>& Instantiations() const { return m_instantiations; }
  // Referenced unit names in first-use order, each once.
  const std::vector<VeriUnitReference>& References() const { return m_references; }
  const std::vector<VeriReadmemFile>& ReadmemFiles() const { return m_readmem; }
  const std::vector<VeriScopeName>& ScopeNames() const { return m_scope_names; }
  // Whether its scope names have been checked (once per analysis).
  bool ScopesChecked() const { return m_scopes_checked; }
  void SetScopesChecked() { m_scopes_checked = true; }

  // Directive state when the unit was read.
  const char* Timescale() const { return m_timescale.c_str(); }
  const char* DefaultNettype() const { return m_default_nettype.c_str(); }
  bool IsCellDefine() const { return m_celldefine; }
  // The dialect the unit was analysed in.
  unsigned Dialect() const { return m_dialect; }
  // The unit's text for elaboration (null when none was kept) and the
  // compilation-unit items (imports, typedefs, ...) read before it.
  const VeriUnitText* ElabText() const { return m_text.get(); }
  const std::vector<std::shared_ptr<const VeriUnitText>>& CompilationUnitItems() const { return m_cu_items; }
  void SetElabText(std::unique_ptr<VeriUnitText> text, std::vector<std::shared_ptr<const VeriUnitText>> items) {
    m_text = std::move(text);
    m_cu_items = std::move(items);
  }

  // Filled by the parser.
  void SetHasPortList() { m_has_port_list = true; }
  // The module takes ports and parameters over (each id is one or the other).
  void AddPort(VeriIdDef* port);
  void AddParameter(VeriIdDef* parameter);
  void AddInstantiation(VeriModuleInstantiation* instantiation) { m_instantiations.Insert(instantiation); }
  void AddReference(const std::string& name, linefile_type lf);
  void AddReadmem(VeriReadmemFile file) { m_readmem.push_back(std::move(file)); }
  void AddScopeName(const VeriScopeName& scope);
  void SetDirectives(std::string timescale, std::string nettype, bool celldefine) {
    m_timescale = std::move(timescale);
    m_default_nettype = std::move(nettype);
    m_celldefine = celldefine;
  }
  void SetDialect(unsigned dialect) { m_dialect = dialect; }
  // The library holding the unit, and the source-file table index of the
  // analysed file it came from (VeriLibrary::kNoFile once it left the table).
  void SetLibrary(VeriLibrary* library, uint64_t origin) {
    m_library = library;
    m_origin = origin;
  }
  uint64_t Origin() const { return m_origin; }

 private:
  veri_unit_kind m_kind;
  std::string m_name;
  linefile_type m_linefile;
  VeriLibrary* m_library = nullptr;
  uint64_t m_origin = ~uint64_t(0);
  bool m_has_port_list = false;
  Array<VeriIdDef*> m_ports;
  Array<VeriIdDef*> m_parameters;
  Array<VeriIdDef*> m_all_parameters;
  // Parameters by name (the first of a name), made once a unit has many, so
  // that looking each one up stays linear.
  std::unique_ptr<std::unordered_map<std::string_view, VeriIdDef*>> m_parameter_index;
  // The same for ports, made by the first look-up in a unit of many and
  // brought up to date by the next ones (ports are only ever added).
  mutable std::unique_ptr<std::unordered_map<std::string_view, VeriIdDef*>> m_port_index;
  mutable size_t m_ports_indexed = 0;
  Array<VeriModuleInstantiation*> m_instantiations;
  std::vector<VeriUnitReference> m_references;
  // Names of m_references, made once a unit references many others, so that
  // keeping each name once stays linear.
  std::unique_ptr<std::unordered_set<std::string>> m_reference_index;
  std::vector<VeriReadmemFile> m_readmem;
  std::vector<VeriScopeName> m_scope_names;  // each name and kind once
  // Names and kinds of m_scope_names ("c" or "t" and the name), made once a
  // unit declares many (a package of many types).
  std::unique_ptr<std::unordered_set<std::string>> m_scope_index;
  bool m_scopes_checked = false;
  std::string m_timescale;
  std::string m_default_nettype;
  bool m_celldefine = false;
  unsigned m_dialect = 1;
  std::unique_ptr<VeriUnitText> m_text;
  std::vector<std::shared_ptr<const VeriUnitText>> m_cu_items;
};

}  // namespace Verific
