/*
 * Attributes live in one process-wide table keyed by object pointer, outside the objects. An
 * object's list is made on its first PutAttribute. The list and its attributes are deleted when
 * its last attribute is dropped, when the object is destroyed, or when CopyAttributes or
 * TakeIdentity replaces them. TakeIdentity moves other's list across without copying it. Names are
 * pooled copies, and each Attribute owns duplicates of its name and value.
 */
#include "verific/database/DesignObj.h"

#include <cstring>

#include "verific/containers/Map.h"
#include "verific/database/NameTable.h"
#include "verific/database/ObjectPool.h"
#include "verific/util/Strings.h"

namespace Verific {

namespace {

using ATTRIBUTE_TABLE = Map<const DesignObj*, Array<Attribute*>*, PointerHash>;

// Attributes of every object that has any, beside the objects.
ATTRIBUTE_TABLE& attribute_table() {
  static ATTRIBUTE_TABLE table;
  return table;
}

const Array<Attribute*>* attributes_of(const DesignObj* object) {
  ATTRIBUTE_TABLE& table = attribute_table();
  // Most objects have no attributes, so an empty table answers null without hashing the key.
  if (table.Empty()) return nullptr;
  Array<Attribute*>* const* found = table.Find(object);
  return found ? *found : nullptr;
}

// This is a linear search in put order that ignores case, so the first match wins; it answers -1
// when nothing matches.
int index_of(const Array<Attribute*>& list, const char* name) {
  for (size_t i = 0; i < list.Size(); ++i)
    if (Strings::EqualNoCase(list[i]->Name(), name)) return int(i);
  return -1;
}

void drop_all(const DesignObj* object) {
  ATTRIBUTE_TABLE& table = attribute_table();
  if (table.Empty()) return;
  Array<Attribute*>** found = table.Find(object);
  if (!found) return;
  // The list is reached through found, which points into the table's entry, so it is freed before
  // Remove drops that entry.
  for (Attribute* attribute : **found) delete attribute;
  delete *found;
  table.Remove(object);
}

// Names are pooled copies: most are a few bytes.
char* PooledCopy(const char* text) {
  if (!text) return nullptr;
  // The size counts the terminator, and PooledRelease recomputes it from strlen. The pool
  // therefore gets back the size it handed out only while the text keeps its length.
  const size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(ObjectPool::Allocate(size));
  std::memcpy(copy, text, size);
  return copy;
}

void PooledRelease(char* text) {
  if (text) ObjectPool::Release(text, std::strlen(text) + 1);
}

}  // namespace

Attribute::Attribute(const char* name, const char* value)
    : m_name(Strings::Duplicate(name)), m_value(Strings::Duplicate(value)) {}

Attribute::~Attribute() {
  Strings::Release(m_name);
  Strings::Release(m_value);
}

void Attribute::SetValue(const char* value) {
  // The copy is made before the release, so a value that points into the old value is still
  // readable while it is copied.
  char* copy = Strings::Duplicate(value);
  Strings::Release(m_value);
  m_value = copy;
}

DesignObj::DesignObj(const char* name, linefile_type linefile) : m_name(PooledCopy(name)), m_linefile(linefile) {}

DesignObj::~DesignObj() {
  drop_all(this);
  PooledRelease(m_name);
}

void DesignObj::SetName(const char* name) {
  // Copying first keeps SetName correct when name is this object's own name or points into it.
  char* copy = PooledCopy(name);
  PooledRelease(m_name);
  m_name = copy;
}

const char* DesignObj::AttributeValue(const char* name) const {
  const Attribute* attribute = FindAttribute(name);
  return attribute ? attribute->Value() : nullptr;
}

Attribute* DesignObj::FindAttribute(const char* name) const {
  const Array<Attribute*>* list = attributes_of(this);
  if (!list || !name) return nullptr;
  const int at = index_of(*list, name);
  return at < 0 ? nullptr : (*list)[size_t(at)];
}

unsigned DesignObj::AttributeCount() const {
  const Array<Attribute*>* list = attributes_of(this);
  return list ? unsigned(list->Size()) : 0;
}

const Array<Attribute*>& DesignObj::Attributes() const {
  static const Array<Attribute*> none;
  const Array<Attribute*>* list = attributes_of(this);
  return list ? *list : none;
}

void DesignObj::PutAttribute(Attribute* attribute) {
  if (!attribute) return;
  ATTRIBUTE_TABLE& table = attribute_table();
  Array<Attribute*>** found = table.Find(this);
  Array<Attribute*>* list = found ? *found : nullptr;
  if (!list) {
    list = new Array<Attribute*>(1);
    table.Insert(this, list);
  }
  const int at = index_of(*list, attribute->Name());
  if (at < 0) {
    list->Insert(attribute);
    return;
  }
  // Putting the same attribute again changes nothing. Otherwise the old attribute of that name is
  // deleted and the new one takes its place in the order.
  if ((*list)[size_t(at)] == attribute) return;
  delete (*list)[size_t(at)];
  (*list)[size_t(at)] = attribute;
}

void DesignObj::TakeIdentity(DesignObj& other) {
  SetName(other.m_name);
  m_linefile = other.m_linefile;
  // This object's own attributes go first. Other's list is then re-keyed to this object, and is
  // saved before Remove because found points into the removed entry.
  drop_all(this);
  ATTRIBUTE_TABLE& table = attribute_table();
  Array<Attribute*>** found = table.Empty() ? nullptr : table.Find(&other);
  if (!found) return;
  Array<Attribute*>* list = *found;
  table.Remove(&other);
  table.Insert(this, list);
}

void DesignObj::PutAttribute(const char* name, const char* value) { PutAttribute(new Attribute(name, value)); }

bool DesignObj::DropAttribute(const char* name) {
  ATTRIBUTE_TABLE& table = attribute_table();
  Array<Attribute*>** found = table.Empty() ? nullptr : table.Find(this);
  if (!found || !name) return false;
  const int at = index_of(**found, name);
  if (at < 0) return false;
  delete (**found)[size_t(at)];
  (*found)->Remove(size_t(at));
  // Once the last attribute is dropped, the empty list and its table entry are freed as well, so
  // attributes_of answers null again.
  if ((*found)->Empty()) drop_all(this);
  return true;
}

void DesignObj::CopyAttributes(const DesignObj& other) {
  // Without this check, drop_all would delete the source's attributes before they could be copied.
  if (&other == this) return;
  drop_all(this);
  for (const Attribute* attribute : other.Attributes()) PutAttribute(attribute->Name(), attribute->Value());
}

bool Attribute::IsKitPrivate() const { return Strings::EqualNoCase(m_name, kNullPortsAttribute); }

bool DesignObj::IsVerilogLanguage() const { return Strings::EqualNoCase(AttributeValue(" language"), "verilog"); }
bool DesignObj::IsVhdlLanguage() const { return Strings::EqualNoCase(AttributeValue(" language"), "vhdl"); }

}  // namespace Verific
