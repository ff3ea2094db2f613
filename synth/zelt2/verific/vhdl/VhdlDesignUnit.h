// Design units. Each unit owns the memory of its parse tree; a primary unit
// owns its secondary units (architectures, package body).
#pragma once

#include <memory>

#include "verific/containers/Map.h"
#include "verific/vhdl/VhdlArena.h"
#include "verific/vhdl/VhdlStatement.h"

namespace Verific {

class VhdlLibrary;
class VhdlScope;

class VhdlDesignUnit : public VhdlTreeNode {
 public:
  VhdlDesignUnit(linefile_type lf, std::unique_ptr<VhdlArena> arena, VhdlIdDef* id);
  ~VhdlDesignUnit() override;

  VhdlIdDef* Id() const { return m_id; }
  const char* UnitName() const { return m_id->IdName(); }
  VhdlDeclarationList& ContextClause() { return m_context; }
  const VhdlDeclarationList& ContextClause() const { return m_context; }
  virtual bool IsPrimaryUnit() const = 0;
  // The kit keeps no VHDL views of Verilog modules.
  bool IsVerilogModule() const { return false; }

  // The library the unit was analysed into; null before it is stored.
  VhdlLibrary* Owner() const { return m_owner; }
  void SetOwner(VhdlLibrary* library) { m_owner = library; }
  // Declarations visible inside the unit, set by the analysis.
  VhdlScope* LocalScope() const { return m_scope; }
  void SetLocalScope(VhdlScope* scope) { m_scope = scope; }
  VhdlArena& Arena() { return *m_arena; }

 private:
  std::unique_ptr<VhdlArena> m_arena;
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
  void SetGenericClause(VhdlInterfaceList* generics) { m_generics = generics; }
  void SetPortClause(VhdlInterfaceList* ports) { m_ports = ports; }
  VhdlDeclarationList& Declarations() { return m_declarations; }
  const VhdlDeclarationList& Declarations() const { return m_declarations; }
  VhdlStatementList& Statements() { return m_statements; }
  const VhdlStatementList& Statements() const { return m_statements; }
  // The generics (ports) in declaration order.
  Array<VhdlIdDef*> Generics() const;
  Array<VhdlIdDef*> Ports() const;

 private:
  VhdlInterfaceList* m_generics = nullptr;
  VhdlInterfaceList* m_ports = nullptr;
  VhdlDeclarationList m_declarations;
  VhdlStatementList m_statements;
};

class VhdlArchitectureBody : public VhdlSecondaryUnit {
 public:
  VhdlArchitectureBody(linefile_type lf, std::unique_ptr<VhdlArena> arena, VhdlIdDef* id, const char* entity)
      : VhdlSecondaryUnit(lf, std::move(arena), id), m_entity(entity) {}
  VhdlKind KindCode() const override { return VhdlKind::ARCHITECTURE_BODY; }
  const char* PrimaryName() const override { return m_entity; }
  VhdlDeclarationList& Declarations() { return m_declarations; }
  const VhdlDeclarationList& Declarations() const { return m_declarations; }
  VhdlStatementList& Statements() { return m_statements; }
  const VhdlStatementList& Statements() const { return m_statements; }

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
  void SetGenericClause(VhdlInterfaceList* generics) { m_generics = generics; }
  VhdlDeclarationList& Declarations() { return m_declarations; }
  const VhdlDeclarationList& Declarations() const { return m_declarations; }

 private:
  VhdlInterfaceList* m_generics = nullptr;
  VhdlDeclarationList m_declarations;
};

class VhdlPackageBody : public VhdlSecondaryUnit {
 public:
  using VhdlSecondaryUnit::VhdlSecondaryUnit;
  VhdlKind KindCode() const override { return VhdlKind::PACKAGE_BODY; }
  const char* PrimaryName() const override { return UnitName(); }
  VhdlDeclarationList& Declarations() { return m_declarations; }
  const VhdlDeclarationList& Declarations() const { return m_declarations; }

 private:
  VhdlDeclarationList m_declarations;
};

// package p is new lib.g generic map (...); as a design unit (VHDL-2008).
class VhdlPackageInstantiation : public VhdlPrimaryUnit {
 public:
  VhdlPackageInstantiation(linefile_type lf, std::unique_ptr<VhdlArena> arena, VhdlIdDef* id, VhdlExpression* package)
      : VhdlPrimaryUnit(lf, std::move(arena), id), m_package(package) {}
  VhdlKind KindCode() const override { return VhdlKind::PACKAGE_INSTANTIATION; }
  VhdlExpression* UninstantiatedPackage() const { return m_package; }
  const VhdlExpressionList* GenericMap() const { return m_generic_map; }
  void SetGenericMap(VhdlExpressionList* map) { m_generic_map = map; }

 private:
  VhdlExpression* m_package;
  VhdlExpressionList* m_generic_map = nullptr;
};

class VhdlConfigurationDecl : public VhdlPrimaryUnit {
 public:
  VhdlConfigurationDecl(linefile_type lf, std::unique_ptr<VhdlArena> arena, VhdlIdDef* id, VhdlExpression* entity)
      : VhdlPrimaryUnit(lf, std::move(arena), id), m_entity(entity) {}
  VhdlKind KindCode() const override { return VhdlKind::CONFIGURATION_DECL; }
  VhdlExpression* EntityName() const { return m_entity; }
  VhdlDeclarationList& Declarations() { return m_declarations; }
  const VhdlDeclarationList& Declarations() const { return m_declarations; }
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
  VhdlDeclarationList& Items() { return m_items; }
  const VhdlDeclarationList& Items() const { return m_items; }

 private:
  VhdlDeclarationList m_items;
};

}  // namespace Verific
