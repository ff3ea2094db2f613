// Port types of Verilog units: each port of the unit being converted is
// entered into its design-unit record with a host type built from the kit's
// type range of the port; the types are kept in the project's type database.
// The converter sets a registrar up when the host asks for it, bus grouping
// hands it each port, and the end of the conversion may dump both.
#pragma once

class BASEX_ELABORATE_INFO;
class HDB_TYPE;
class HDB_TYPE_DB;

namespace Verific {
class DesignObj;
class TypeRange;
}  // namespace Verific

class ZELT_HDB_PORT_TYPE_REGISTRAR {
 public:
  ZELT_HDB_PORT_TYPE_REGISTRAR() = default;
  ZELT_HDB_PORT_TYPE_REGISTRAR(const ZELT_HDB_PORT_TYPE_REGISTRAR&) = delete;
  ZELT_HDB_PORT_TYPE_REGISTRAR& operator=(const ZELT_HDB_PORT_TYPE_REGISTRAR&) = delete;

  // Creates the settings namespace's type database when it has none.
  virtual void prepare_type_db(BASEX_ELABORATE_INFO* info);
  // Registers the port of that name with its type range; object is the kit
  // port or port bus found for it, whose source line names array types.
  // Nothing in the base.
  virtual void register_port(const char* name, const Verific::TypeRange* range, BASEX_ELABORATE_INFO* info,
                             const Verific::DesignObj* object);
  virtual ~ZELT_HDB_PORT_TYPE_REGISTRAR();
};

class ZELT_VERILOG_PORT_REGISTRAR : public ZELT_HDB_PORT_TYPE_REGISTRAR {
 public:
  void register_port(const char* name, const Verific::TypeRange* range, BASEX_ELABORATE_INFO* info,
                     const Verific::DesignObj* object) override;
  ~ZELT_VERILOG_PORT_REGISTRAR() override;

  // The host type of a type range, built into the database (element types
  // first); line names array types.
  static const HDB_TYPE* build_type(const Verific::TypeRange* range, unsigned line, HDB_TYPE_DB* types);
};

// With "zelt_print_port_types" on, writes the type database ("<unit>.hdb_type",
// when it holds a type) and the unit's ports ("<unit>.hdb_port") into the
// synthesis dump directory.
void zelt2_dump_port_types(BASEX_ELABORATE_INFO* info);
