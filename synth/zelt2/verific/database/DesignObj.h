// The base of every netlist-database object: a name, a source position and
// attributes.
//
// Attributes keep the order they were put in. Names are compared ignoring case;
// putting an attribute whose name an attribute of the object already has
// replaces that one in its place. Names the kit itself reads or writes begin
// with a blank (" language", " cell_name", " buffer_type", ...).
//
// Objects are kept small: the name is a pooled copy and attributes live in a
// table beside the objects, since most objects have none.
#pragma once

#include "verific/containers/Array.h"
#include "verific/util/LineFile.h"

namespace Verific {

// A netlist's ports of no bits, their names separated by blanks.
inline constexpr const char* kNullPortsAttribute = " null_ports";

class Attribute {
 public:
  // Copies both texts; the value may be null.
  Attribute(const char* name, const char* value);
  ~Attribute();
  Attribute(const Attribute&) = delete;
  Attribute& operator=(const Attribute&) = delete;

  const char* Name() const { return m_name; }
  const char* Value() const { return m_value; }
  void SetValue(const char* value);
  // One the kit keeps for its own steps alone (a unit's ports of no bits,
  // which a parent of another language reads): no output carries it.
  bool IsKitPrivate() const;

 private:
  char* m_name;
  char* m_value;
};

class DesignObj {
 public:
  DesignObj(const DesignObj&) = delete;
  DesignObj& operator=(const DesignObj&) = delete;

  // Null for an unnamed object (only nets may be unnamed).
  const char* Name() const { return m_name; }
  linefile_type Linefile() const { return m_linefile; }
  void SetLinefile(linefile_type linefile) { m_linefile = linefile; }

  // The value of the named attribute, or null when it is absent or has none.
  const char* AttributeValue(const char* name) const;
  Attribute* FindAttribute(const char* name) const;
  unsigned AttributeCount() const;
  // The attributes in the order they were put.
  const Array<Attribute*>& Attributes() const;
  // Takes the attribute over.
  void PutAttribute(Attribute* attribute);
  void PutAttribute(const char* name, const char* value);
  // False when there was no such attribute.
  bool DropAttribute(const char* name);
  // Replaces this object's attributes by copies of other's.
  void CopyAttributes(const DesignObj& other);

  // The attribute " language" says "verilog" / "vhdl" (ignoring case).
  bool IsVerilogLanguage() const;
  bool IsVhdlLanguage() const;

 protected:
  DesignObj(const char* name, linefile_type linefile);
  ~DesignObj();
  // Copies name (null allowed); the owner's table must be re-keyed by the caller.
  void SetName(const char* name);
  // Takes other's name, source position and attributes (other keeps its name
  // and loses its attributes); the owner's table must be re-keyed by the caller.
  void TakeIdentity(DesignObj& other);

 private:
  char* m_name;
  linefile_type m_linefile;
};

}  // namespace Verific
