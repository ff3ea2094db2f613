// The semantic pass over a parsed unit: builds its declarative regions,
// applies library and use clauses, resolves type marks, checks the names of
// entities, architectures, packages and components against the libraries,
// and has the type checker check expressions and statements.
#pragma once

#include <vector>

#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlDiagnostics.h"
#include "verific/vhdl/VhdlScope.h"
#include "verific/vhdl/VhdlTypeChecker.h"

namespace Verific {

class VeriModule;

class VhdlArrayTypeDef;
class VhdlLibrary;

class VhdlAnalyzer {
 public:
  VhdlAnalyzer(VhdlLibrary* work, VhdlDiagnostics& diagnostics, VhdlLevel level)
      : m_work(work), m_diagnostics(diagnostics), m_checker(diagnostics, level) {}
  // passing: where the regions go that nothing reads after the unit's
  // analysis, beside what the parser put there for the analysis alone (see
  // VhdlSequentialBodies). Those are the regions of processes, subprograms
  // and components, and every region of a secondary unit: other units look
  // only into primary units and packages. The statements only the analysis
  // reads leave the unit's lists.
  void Analyze(VhdlDesignUnit* unit, VhdlArena& passing);

 private:
  // Makes regions and nodes in the passing arena while it lives: for what
  // nothing kept will point to.
  class PASSING {
   public:
    explicit PASSING(VhdlAnalyzer& analyzer)
        : m_analyzer(analyzer),
          m_kept(std::exchange(analyzer.m_arena, analyzer.m_passing)),
          m_kept_regions(std::exchange(analyzer.m_regions, analyzer.m_passing)) {
      m_analyzer.m_checker.UseArena(m_analyzer.m_passing);
    }
    PASSING(const PASSING&) = delete;
    PASSING& operator=(const PASSING&) = delete;
    ~PASSING() {
      m_analyzer.m_arena = m_kept;
      m_analyzer.m_regions = m_kept_regions;
      m_analyzer.m_checker.UseArena(m_kept);
    }

   private:
    VhdlAnalyzer& m_analyzer;
    VhdlArena* m_kept;
    VhdlArena* m_kept_regions;
  };
  static void ForgetAnalysisOnly(VhdlStatementList& list);
  // Regions of a secondary unit's packages and protected types go with the
  // unit's own; their identifiers forget them.
  static void ForgetRegions(const VhdlDeclarationList& list);
  static void ForgetRegions(const VhdlStatementList& list);

  template <class T, class... Args>
  T* Make(Args&&... args) {
    return m_arena->Make<T>(std::forward<Args>(args)...);
  }
  VhdlScope* NewScope(VhdlScope* upper);

  // Context.
  VhdlScope* ContextScope(VhdlDesignUnit* unit, VhdlScope* upper);
  void ApplyContextItems(const VhdlDeclarationList& items, VhdlScope* scope, unsigned depth);
  void DeclareLibrary(VhdlIdDef* id, VhdlScope* scope);
  void ApplyUse(VhdlExpression* name, VhdlScope* scope);
  void ApplyContextReference(VhdlExpression* name, VhdlScope* scope, unsigned depth);
  VhdlPrimaryUnit* PrimaryUnitOf(VhdlExpression* name, VhdlScope* scope);

  // Units.
  VhdlScope* UnitScope(VhdlDesignUnit* unit);
  // A unit whose context (its primary unit, a unit it uses) is missing or
  // failed: what it declares would only repeat that one error, name by name.
  bool ContextFailed() const { return m_diagnostics.Errors() != m_errors_at_start; }
  void AnalyzeConfiguration(VhdlConfigurationDecl* unit, VhdlScope* scope);
  void CheckBlockConfiguration(const VhdlBlockConfiguration* block, VhdlScope* scope, unsigned depth);
  void CheckBinding(const VhdlBindingIndication* binding, VhdlScope* scope);

  // Declarations.
  void Declare(VhdlIdDef* id, VhdlScope* scope);
  void AnalyzeInterfaceList(const VhdlInterfaceList* list, VhdlScope* scope);
  void AnalyzeDeclarations(const VhdlDeclarationList& list, VhdlScope* scope);
  void AnalyzeDeclaration(VhdlDeclaration* declaration, VhdlScope* scope);
  void AnalyzeTypeDeclaration(VhdlTypeDecl* declaration, VhdlScope* scope);
  void AnalyzeTypeDefinition(VhdlTypeDef* def, VhdlScope* scope);
  void AnalyzeArrayType(VhdlArrayTypeDef* array, VhdlScope* scope);
  void AnalyzeSubprogram(VhdlSubprogramDecl* subprogram, VhdlScope* scope);
  void CheckHomographs(const VhdlSubprogramDecl* subprogram, const VhdlScope* scope);
  void AnalyzeSubtype(VhdlSubtypeIndication* subtype, VhdlScope* scope);
  void AnalyzeRange(VhdlDiscreteRange* range, VhdlScope* scope);
  bool IsRealBound(const VhdlExpression* bound) const;

  // Statements.
  void AnalyzeStatements(VhdlStatementList& list, VhdlScope* scope);
  void AnalyzeInstantiation(VhdlComponentInstantiationStatement* statement, VhdlScope* scope);
  void AnalyzeProcess(VhdlProcessStatement* process, VhdlScope* scope);
  void AnalyzeBlock(VhdlBlockStatement* block, VhdlScope* scope);
  void AnalyzeGenerate(VhdlGenerateStatement* generate, VhdlScope* scope);
  // The Verilog module the name stands for when it names no entity (null
  // when it names an entity; reported when it names neither).
  const VeriModule* CheckEntityName(VhdlExpression* name, VhdlScope* scope);
  const char* EntityLibraryName(const VhdlExpression* name) const;
  void CheckVerilogFormals(const VhdlExpressionList* map, const VeriModule& module, bool ports);

  // Names.
  VhdlIdDef* ResolveName(VhdlExpression* name, VhdlScope* scope);
  VhdlIdDef* ResolveTypeMark(VhdlExpression* name, VhdlScope* scope);
  VhdlIdDef* ResolveObjectOrElement(VhdlExpression* name, VhdlScope* scope);
  static VhdlIdDef* DenotedType(const char* attribute, VhdlIdDef* prefix);

  VhdlLibrary* m_work;
  VhdlDiagnostics& m_diagnostics;
  VhdlTypeChecker m_checker;
  unsigned m_errors_at_start = 0;  // of the unit being analysed
  VhdlArena* m_arena = nullptr;
  VhdlArena* m_passing = nullptr;
  VhdlArena* m_regions = nullptr;  // where new regions go
  std::vector<VhdlScope*> m_lasting;  // regions of the unit that outlive its analysis
  VhdlScope* m_standard = nullptr;  // std.standard, visible everywhere
  // An architecture's region goes on from its entity's: one declarative
  // region, so their names must differ.
  VhdlScope* m_architecture_region = nullptr;
  const VhdlScope* m_entity_region = nullptr;
  // The libraries every unit sees, made once in the file's arena.
  VhdlIdDef* m_std = nullptr;
  VhdlIdDef* m_work_id = nullptr;
};

}  // namespace Verific
