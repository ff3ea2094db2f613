// Design units. The units of one file share the memory of their parse trees,
// which goes when the last of them goes; a primary unit owns its secondary
// units (architectures, package body).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "verific/containers/Array.h"
#include "verific/containers/Map.h"
#include "verific/util/VerificStream.h"
#include "verific/vhdl/VhdlArena.h"
#include "verific/vhdl/VhdlStatement.h"

namespace Verific {

class VhdlLibrary;
class VhdlScope;

// Where the units of one file find their texts again: the file is read anew
// when elaboration first asks, and taken only when its size and hash are
// those analysed. Holding every file's text from analysis to elaboration
// would cost as much memory as the whole source. Without a stream factory
// the file is read at its absolute path (the working directory may change
// in between); a factory gets the name it was given before.
class VhdlUnitTextSource {
 public:
  VhdlUnitTextSource(verific_stream_factory factory, const char* name, std::string_view analysed);
  // The file's text as analysed; empty when it cannot be read again or has
  // changed since. lf names the file.
  std::string_view Text(linefile_type lf) const;

 private:
  verific_stream_factory m_factory;
  std::string m_name;  // with a factory
  size_t m_size;
  size_t m_hash;
  mutable KitTextPtr m_text;  // once read and found unchanged
  mutable bool m_read = false;
};

class VhdlDesignUnit : public VhdlTreeNode {
 public:
  VhdlDesignUnit(linefile_type lf, std::shared_ptr<VhdlArena> arena, VhdlIdDef* id);
  virtual ~VhdlDesignUnit();

  VhdlIdDef* Id() const { return m_id; }
  const char* UnitName() const { return m_id->IdName(); }
  // Empty once the unit is analysed: its regions hold what it made visible.
  const VhdlDeclarationList& ContextClause() const { return m_context; }
  void SetContextClause(VhdlDeclarationList context) { m_context = context; }
  virtual bool IsPrimaryUnit() const = 0;
  // The kit keeps no VHDL views of Verilog modules.
  bool IsVerilogModule() const { return false; }

  // The library the unit was analysed into; null before it is stored.
  VhdlLibrary* Owner() const { return m_owner; }
  void SetOwner(VhdlLibrary* library) { m_owner = library; }
  // Declarations visible inside a primary unit, set by the analysis; null
  // for secondary units, whose regions nothing reads after their analysis.
  VhdlScope* LocalScope() const { return m_scope; }
  void SetLocalScope(VhdlScope* scope) { m_scope = scope; }
  VhdlArena& Arena() { return *m_arena; }

  // The unit's text as analysed (its context clause to its closing
  // semicolon), for elaboration: the line it starts on, the language level
  // it was read at, and whether translate_off regions were read as text.
  // HasSourceText is false when the unit was not read from a file;
  // SourceText is empty then, and when the file changed after analysis.
  bool HasSourceText() const { return m_text_source || m_text_copy; }
  std::string_view SourceText() const;
  unsigned SourceLine() const { return m_text_line; }
  VhdlLevel SourceLevel() const { return m_text_level; }
  bool SourceIgnoredTranslateOff() const { return m_text_ignored_translate_off; }
  // The unit maps a port to an expression of signals, which elaboration
  // reads as VHDL-2008 does whatever the unit's level.
  bool MapsPortToExpression() const { return m_port_expression; }
  void SetMapsPortToExpression(bool maps) { m_port_expression = maps; }
  // The text is the length bytes at offset in the source's file.
  void SetSourceText(const VhdlUnitTextSource* source, size_t offset, size_t length, unsigned line, VhdlLevel level,
                     bool ignored_translate_off) {
    m_text_source = source;
    m_text_offset = offset;
    SetSourceText(nullptr, length, line, level, ignored_translate_off);
  }
  // The text is length bytes kept in the unit's arena (a text that differs
  // from its file's).
  void SetSourceText(const char* copy, size_t length, unsigned line, VhdlLevel level, bool ignored_translate_off) {
    m_text_copy = copy;
    m_text_length = length;
    m_text_line = line;
    m_text_level = level;
    m_text_ignored_translate_off = ignored_translate_off;
  }

 private:
  std::shared_ptr<VhdlArena> m_arena;                // shared by the units of one file
  const VhdlUnitTextSource* m_text_source = nullptr;  // in the arena
  const char* m_text_copy = nullptr;                  // in the arena
  size_t m_text_offset = 0;
  size_t m_text_length = 0;
  unsigned m_text_line = 0;
  VhdlLevel m_text_level = VHDL_93;
  bool m_text_ignored_translate_off = false;
  bool m_port_expression = false;
  VhdlIdDef* m_id;
  VhdlDeclarationList m_context;
  VhdlLibrary* m_owner = nullptr;
  VhdlScope* m_scope = nullptr;
};

class VhdlSecondaryUnit;

class VhdlPrimaryUnit : public VhdlDesignUnit {
 public:
  using VhdlDesignUnit::VhdlDesignUnit;
  ~VhdlPrimaryUnit() override;
  bool IsPrimaryUnit() const override { return true; }
  // Architectures by name; a package body under its package's name.
  VhdlSecondaryUnit* GetSecondaryUnit(const char* name) const;
  const StringMap<VhdlSecondaryUnit*>& SecondaryUnitTable() const { return m_secondaries; }
  // Takes the unit; answers the unit of the same name it replaces (now the
  // caller's), or null.
  VhdlSecondaryUnit* AddSecondaryUnit(VhdlSecondaryUnit* unit);

 private:
  StringMap<VhdlSecondaryUnit*> m_secondaries;
};

class VhdlSecondaryUnit : public VhdlDesignUnit {
 public:
  using VhdlDesignUnit::VhdlDesignUnit;
  bool IsPrimaryUnit() const override { return false; }
  // The name the unit is stored under in its primary unit.
  virtual const char* SecondaryName() const { return UnitName(); }
  // The primary unit's name as written after "of" or "package body".
  virtual const char* PrimaryName() const = 0;
};

class VhdlEntityDecl : public VhdlPrimaryUnit {
 public:
  using VhdlPrimaryUnit::VhdlPrimaryUnit;
  VhdlKind KindCode() const override { return VhdlKind::ENTITY_DECL; }
  // Null when the entity has no generic (port) clause.
  const VhdlInterfaceList* GenericClause() const { return m_generics; }
  const VhdlInterfaceList* PortClause() const { return m_ports; }
  void SetGenericClause(const VhdlInterfaceList* generics) { m_generics = generics; }
  void SetPortClause(const VhdlInterfaceList* ports) { m_ports = ports; }
  const VhdlDeclarationList& Declarations() const { return m_declarations; }
  void SetDeclarations(VhdlDeclarationList declarations) { m_declarations = declarations; }
  VhdlStatementList& Statements() { return m_statements; }
  const VhdlStatementList& Statements() const { return m_statements; }
  void SetStatements(VhdlStatementList statements) { m_statements = statements; }
  // The generics (ports) in declaration order.
  Array<VhdlIdDef*> Generics() const;
  Array<VhdlIdDef*> Ports() const;

 private:
  const VhdlInterfaceList* m_generics = nullptr;
  const VhdlInterfaceList* m_ports = nullptr;
  VhdlDeclarationList m_declarations;
  VhdlStatementList m_statements;
};

class VhdlArchitectureBody : public VhdlSecondaryUnit {
 public:
  VhdlArchitectureBody(linefile_type lf, std::shared_ptr<VhdlArena> arena, VhdlIdDef* id, const char* entity)
      : VhdlSecondaryUnit(lf, std::move(arena), id), m_entity(entity) {}
  VhdlKind KindCode() const override { return VhdlKind::ARCHITECTURE_BODY; }
  const char* PrimaryName() const override { return m_entity; }
  const VhdlDeclarationList& Declarations() const { return m_declarations; }
  void SetDeclarations(VhdlDeclarationList declarations) { m_declarations = declarations; }
  VhdlStatementList& Statements() { return m_statements; }
  const VhdlStatementList& Statements() const { return m_statements; }
  void SetStatements(VhdlStatementList statements) { m_statements = statements; }

 private:
  const char* m_entity;
  VhdlDeclarationList m_declarations;
  VhdlStatementList m_statements;
};

class VhdlPackageDecl : public VhdlPrimaryUnit {
 public:
  using VhdlPrimaryUnit::VhdlPrimaryUnit;
  VhdlKind KindCode() const override { return VhdlKind::PACKAGE_DECL; }
  const VhdlInterfaceList* GenericClause() const { return m_generics; }
  void SetGenericClause(const VhdlInterfaceList* generics) { m_generics = generics; }
  const VhdlDeclarationList& Declarations() const { return m_declarations; }
  void SetDeclarations(VhdlDeclarationList declarations) { m_declarations = declarations; }

 private:
  const VhdlInterfaceList* m_generics = nullptr;
  VhdlDeclarationList m_declarations;
};

class VhdlPackageBody : public VhdlSecondaryUnit {
 public:
  using VhdlSecondaryUnit::VhdlSecondaryUnit;
  VhdlKind KindCode() const override { return VhdlKind::PACKAGE_BODY; }
  const char* PrimaryName() const override { return UnitName(); }
  const VhdlDeclarationList& Declarations() const { return m_declarations; }
  void SetDeclarations(VhdlDeclarationList declarations) { m_declarations = declarations; }

 private:
  VhdlDeclarationList m_declarations;
};

// package p is new lib.g generic map (...); as a design unit (VHDL-2008).
class VhdlPackageInstantiation : public VhdlPrimaryUnit {
 public:
  VhdlPackageInstantiation(linefile_type lf, std::shared_ptr<VhdlArena> arena, VhdlIdDef* id, VhdlExpression* package)
      : VhdlPrimaryUnit(lf, std::move(arena), id), m_package(package) {}
  VhdlKind KindCode() const override { return VhdlKind::PACKAGE_INSTANTIATION; }
  VhdlExpression* UninstantiatedPackage() const { return m_package; }
  const VhdlExpressionList* GenericMap() const { return m_generic_map; }
  void SetGenericMap(const VhdlExpressionList* map) { m_generic_map = map; }

 private:
  VhdlExpression* m_package;
  const VhdlExpressionList* m_generic_map = nullptr;
};

class VhdlConfigurationDecl : public VhdlPrimaryUnit {
 public:
  VhdlConfigurationDecl(linefile_type lf, std::shared_ptr<VhdlArena> arena, VhdlIdDef* id, VhdlExpression* entity)
      : VhdlPrimaryUnit(lf, std::move(arena), id), m_entity(entity) {}
  VhdlKind KindCode() const override { return VhdlKind::CONFIGURATION_DECL; }
  VhdlExpression* EntityName() const { return m_entity; }
  const VhdlDeclarationList& Declarations() const { return m_declarations; }
  void SetDeclarations(VhdlDeclarationList declarations) { m_declarations = declarations; }
  VhdlBlockConfiguration* BlockConfiguration() const { return m_block; }
  void SetBlockConfiguration(VhdlBlockConfiguration* block) { m_block = block; }

 private:
  VhdlExpression* m_entity;
  VhdlDeclarationList m_declarations;
  VhdlBlockConfiguration* m_block = nullptr;
};

class VhdlContextDecl : public VhdlPrimaryUnit {
 public:
  using VhdlPrimaryUnit::VhdlPrimaryUnit;
  VhdlKind KindCode() const override { return VhdlKind::CONTEXT_DECL; }
  // The library clauses, use clauses and context references it gathers.
  const VhdlDeclarationList& Items() const { return m_items; }
  void SetItems(VhdlDeclarationList items) { m_items = items; }

 private:
  VhdlDeclarationList m_items;
};

}  // namespace Verific
