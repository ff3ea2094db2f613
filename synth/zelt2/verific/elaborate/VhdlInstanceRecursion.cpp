// The VHDL units of the recursion walk: an entity and architecture with its
// generic values; its instances found through blocks and generate
// statements, if-generate conditions evaluated where the kit can.
#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "verific/elaborate/InstanceRecursion.h"
#include "verific/elaborate/VhdlBinding.h"
#include "verific/elaborate/VhdlSide.h"
#include "verific/elaborate/VhdlUnits.h"
#include "verific/elaborate/VhdlValue.h"
#include "verific/util/MessageHandler.h"
#include "verific/verilog/VeriModule.h"
#include "verific/verilog/veri_file.h"
#include "verific/vhdl/VhdlDesignUnit.h"
#include "verific/vhdl/VhdlExpression.h"
#include "verific/vhdl/VhdlIdDef.h"
#include "verific/vhdl/VhdlLibrary.h"
#include "verific/vhdl/VhdlStatement.h"
#include "verific/vhdl/vhdl_file.h"

namespace Verific {

namespace {

// Builds the VHDL side of the instance-recursion walk. Each unit stands for one entity,
// architecture and set of generic values, and its key is made from those values. Sites walks the
// architecture's statements through blocks and generate bodies down to the component
// instantiations, and binds each one without messages to a child VHDL unit or a Verilog one. The
// constants that evaluations need come from one table shared by the whole walk; it is filled
// lazily from every library's packages and grows with each unit and generate body met, until
// EndVhdlHierWalk drops it. VhdlHierTop and VhdlHierUnitByName make the first units, and
// lower_name lowercases a name (empty for null) so that VHDL identifiers compare without case.
std::string lower_name(const char* name) {
  std::string text = name ? name : "";
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Constants the walk evaluates with: those of the packages of every
// library, and of each unit it meets; kept for one walk.
struct WALK_VALUES {
  VHDL_DECLARED_VALUES declared;
};

// One table per walk, held in a function-local static: declared_values makes it on first use and
// only EndVhdlHierWalk drops it.
std::unique_ptr<WALK_VALUES>& walk_values() {
  static std::unique_ptr<WALK_VALUES> values;
  return values;
}

VHDL_DECLARED_VALUES& declared_values() {
  std::unique_ptr<WALK_VALUES>& values = walk_values();
  if (values) return values->declared;
  values = std::make_unique<WALK_VALUES>();
  // The first use seeds the table with the declarations of every package of every library; units
  // and generate bodies add theirs later, as the walk meets them.
  for (const auto& entry : vhdl_file::LibraryTable()) {
    if (!entry.value) continue;
    for (const auto& unit : entry.value->PrimaryUnitTable())
      if (unit.value && unit.value->KindCode() == VhdlKind::PACKAGE_DECL)
        values->declared.AddDeclarations(static_cast<const VhdlPackageDecl*>(unit.value)->Declarations());
  }
  return values->declared;
}

// Binding reports what it cannot find; the elaboration reports that
// again, so the walk asks without a word.
bool quiet_bind(const VhdlComponentInstantiationStatement& statement, const VHDL_REGION& region, VHDL_BINDING& binding) {
  // Mute and Unmute bracket the call, so a failed binding stays silent; the lambda tells whether a
  // Verilog module of the name exists, so that a component can bind to Verilog.
  MessageHandler::Mute();
  const bool bound = BindInstance(
      statement, region,
      [](const void*, const std::string& name) { return veri_file::LookupModule(name.c_str()) != nullptr; }, nullptr,
      binding);
  MessageHandler::Unmute();
  return bound;
}

// Ordered from strongest to weakest, so std::max of two states keeps the weaker: V_ALWAYS is
// reached on every path, V_DECIDED through conditions whose values are known, V_UNDECIDED through
// one that is not, and V_DEAD not at all.
enum VHDL_ITEM_STATE { V_ALWAYS, V_DECIDED, V_UNDECIDED, V_DEAD };

// Whether the statements hold an instance, in blocks and generate bodies
// too: a unit that holds none cannot take part in a recursion, so neither
// it nor its generics are walked.
bool holds_instances(const VhdlStatementList& statements) {
  for (const VhdlStatement* statement : statements) {
    switch (statement->KindCode()) {
      case VhdlKind::COMPONENT_INSTANTIATION: return true;
      case VhdlKind::BLOCK_STATEMENT:
        if (holds_instances(static_cast<const VhdlBlockStatement*>(statement)->Statements())) return true;
        break;
      case VhdlKind::GENERATE_STATEMENT:
        for (const VhdlGenerateBody* body : static_cast<const VhdlGenerateStatement*>(statement)->Bodies())
          if (holds_instances(body->Statements())) return true;
        break;
      default: break;
    }
  }
  return false;
}

class VHDL_HIER_UNIT : public HIER_UNIT {
 public:
  // Constructing a unit adds its entity's and architecture's declarations to the walk's table, so
  // the constants they declare can be evaluated in its generate ranges and conditions.
  VHDL_HIER_UNIT(const VHDL_CHOICE& choice, VHDL_ENV env) : m_choice(choice), m_env(std::move(env)) {
    declared_values().AddDeclarations(choice.entity->Declarations());
    declared_values().AddDeclarations(choice.architecture->Declarations());
    std::vector<std::string> values;
    for (const auto& [id, value] : m_env) {
      m_known &= value.Known();
      // Each value becomes a lowercase "name=value" line, or "name=?" when unknown; a single
      // unknown value clears m_known.
      values.push_back(lower_name(id->IdName()) + "=" + (value.Known() ? VhdlValueText(value) : "?"));
    }
    // Sorting makes the key independent of the order of the generics: the entity and architecture
    // addresses followed by one line per value, so two units share a key exactly when they share
    // design units and values.
    std::sort(values.begin(), values.end());
    m_key = "h" + std::to_string(reinterpret_cast<uintptr_t>(choice.entity)) + "/" +
            std::to_string(reinterpret_cast<uintptr_t>(choice.architecture));
    for (const std::string& value : values) m_key += "\n" + value;
  }
  const void* Unit() const override { return m_choice.entity; }
  const std::string& Key() const override { return m_key; }
  bool ValuesKnown() const override { return m_known; }
  bool IsVhdl() const override { return true; }
  std::string Name() const override { return m_choice.entity->UnitName(); }
  std::string Architecture() const override { return m_choice.architecture->UnitName(); }
  // Each call walks the architecture afresh from a new region holding its declarations; the
  // top-level statements start as V_ALWAYS.
  std::vector<HIER_SITE> Sites() const override {
    std::vector<HIER_SITE> sites;
    VHDL_REGION region;
    region.unit = m_choice.architecture;
    region.configuration = m_choice.configuration;
    region.Enter(m_choice.architecture->Declarations());
    Statements(m_choice.architecture->Statements(), region, m_env, V_ALWAYS, sites);
    return sites;
  }

 private:
  // region is left as it came.
  void Statements(const VhdlStatementList& statements, VHDL_REGION& region, const VHDL_ENV& env,
                  VHDL_ITEM_STATE state, std::vector<HIER_SITE>& sites) const {
    for (const VhdlStatement* statement : statements) {
      switch (statement->KindCode()) {
        case VhdlKind::COMPONENT_INSTANTIATION:
          Instance(*static_cast<const VhdlComponentInstantiationStatement*>(statement), region, env, state, sites);
          break;
        case VhdlKind::BLOCK_STATEMENT: {
          const auto* block = static_cast<const VhdlBlockStatement*>(statement);
          // The scope restores the region when the block's case ends, which keeps the rule that
          // region is left as it came.
          VHDL_REGION::SCOPE scope(region, statement);
          region.Enter(block->Declarations());
          Statements(block->Statements(), region, env, state, sites);
          break;
        }
        case VhdlKind::GENERATE_STATEMENT:
          Generate(*static_cast<const VhdlGenerateStatement*>(statement), region, env, state, sites);
          break;
        default: break;
      }
    }
  }

  // if-generate: the first body whose condition holds; for-generate: the
  // body exists when its range is known and not null, its parameter
  // unknown; case-generate: each body may exist.
  void Generate(const VhdlGenerateStatement& generate, VHDL_REGION& region, const VHDL_ENV& env,
                VHDL_ITEM_STATE state, std::vector<HIER_SITE>& sites) const {
    // rest is the state that the bodies after this one inherit; only an if-generate changes it.
    VHDL_ITEM_STATE rest = state;
    for (const VhdlGenerateBody* body : generate.Bodies()) {
      // Without a scheme handled below (a case-generate, say), each body is reached at best
      // undecided.
      VHDL_ITEM_STATE here = std::max(rest, V_UNDECIDED);
      if (generate.Scheme() == VT_FOR && generate.SchemeExpression()) {
        VHDL_EVALUATOR evaluator(declared_values(), env);
        const VHDL_RANGE range =
            evaluator.Range(static_cast<const VhdlDiscreteRange*>(generate.SchemeExpression()));
        // A known non-null range makes the body decided and a null one kills it, while an unknown
        // range leaves it undecided; rest stays as it was.
        here = std::max(rest, !range.known ? V_UNDECIDED : range.Length() > 0 ? V_DECIDED : V_DEAD);
      } else if (generate.Scheme() == VT_IF) {
        // A body without a condition (the final else) takes whatever the earlier conditions left.
        here = rest;
        if (body->Condition()) {
          VHDL_EVALUATOR evaluator(declared_values(), env);
          const VHDL_VALUE value = evaluator.Value(body->Condition());
          // The condition counts as known only when it evaluates to an enumeration value whose
          // integer is not negative.
          const bool known = value.kind == VHDL_VALUE::ENUM && value.integer >= 0;
          // Example from V_ALWAYS: a true condition makes this body V_DECIDED and every later body
          // V_DEAD; a false one kills this body and makes the later ones V_DECIDED; an unknown one
          // leaves both V_UNDECIDED.
          here = std::max(rest, !known ? V_UNDECIDED : value.IsTrue() ? V_DECIDED : V_DEAD);
          rest = std::max(rest, !known ? V_UNDECIDED : value.IsTrue() ? V_DEAD : V_DECIDED);
        }
      }
      if (here == V_DEAD) continue;
      VHDL_REGION::SCOPE scope(region, &generate);
      region.Enter(body->Declarations());
      // The body's constants join the walk's table before its statements are visited, so nested
      // conditions can use them.
      declared_values().AddDeclarations(body->Declarations());
      Statements(body->Statements(), region, env, here, sites);
    }
  }

  void Instance(const VhdlComponentInstantiationStatement& statement, const VHDL_REGION& region, const VHDL_ENV& env,
                VHDL_ITEM_STATE state, std::vector<HIER_SITE>& sites) const {
    // Instances under a dead body are skipped, and those that fail to bind are dropped without a
    // message.
    if (state == V_DEAD) return;
    VHDL_BINDING binding;
    if (!quiet_bind(statement, region, binding)) return;
    HIER_SITE site;
    if (binding.kind == VHDL_BINDING::ENTITY && binding.choice.entity && binding.choice.architecture) {
      // An entity whose architecture holds no instance cannot recurse, so it makes no site.
      if (!holds_instances(binding.choice.architecture->Statements())) return;
      site.child = std::make_unique<VHDL_HIER_UNIT>(
          binding.choice, InstanceGenerics(statement, binding, declared_values(), env));
    } else if (binding.kind == VHDL_BINDING::VERILOG) {
      const VeriModule* module = veri_file::LookupModule(
          binding.verilog.c_str(), binding.verilog_library.empty() ? nullptr : binding.verilog_library.c_str());
      std::unordered_set<std::string> unknown;
      // With a generic map, every parameter of the Verilog module is marked unknown; without a map
      // the module keeps its own values.
      if (module && statement.GenericMap())  // values of the other language: not followed
        for (const VeriIdDef* parameter : module->GetParameters()) unknown.insert(parameter->Name());
      site.child = VerilogHierUnit(module, {}, unknown);
    }
    if (!site.child) return;
    site.instance = statement.Label() ? statement.Label()->IdName() : "";
    site.linefile = statement.Linefile();
    // unconditional holds only for instances reached on every path; certain holds for every state
    // but V_UNDECIDED, and dead instances never get here.
    site.unconditional = state == V_ALWAYS;
    site.certain = state != V_UNDECIDED;
    sites.push_back(std::move(site));
  }

  VHDL_CHOICE m_choice;
  VHDL_ENV m_env;
  std::string m_key;
  bool m_known = true;
};

std::unique_ptr<HIER_UNIT> make_unit(const VHDL_CHOICE& choice, const std::unordered_set<std::string>& unknown,
                                     const VHDL_ENV& given) {
  // EntityGenerics gives each generic its value from given or from its default; then each generic
  // named in unknown (in lower case) is reset to an unknown value.
  if (!choice.entity || !choice.architecture) return nullptr;
  VHDL_ENV env = EntityGenerics(choice.entity->GenericClause(), declared_values(), given);
  for (auto& [id, value] : env)
    if (unknown.count(lower_name(id->IdName()))) value = VHDL_VALUE{};
  return std::make_unique<VHDL_HIER_UNIT>(choice, std::move(env));
}

}  // namespace

// Drops the walk's constant table; the next call of declared_values rebuilds it from the
// libraries.
void EndVhdlHierWalk() { walk_values().reset(); }

std::unique_ptr<HIER_UNIT> VhdlHierUnitByName(const std::string& library, const std::string& name,
                                              const std::unordered_set<std::string>& unknown_generics) {
  VHDL_CHOICE choice;
  MessageHandler::Mute();
  VhdlEntityDecl* entity = FindEntity(name.c_str(), library.c_str());
  // The architecture is chosen with no name given, while lookups stay silent; if the entity or its
  // architecture is not found, no unit is made.
  const bool chosen = entity && ChooseArchitecture(entity, nullptr, 0, choice);
  MessageHandler::Unmute();
  if (!chosen) return nullptr;
  std::unordered_set<std::string> unknown;
  // The names are lowercased to match lower_name of the generic ids, as make_unit compares them.
  for (const std::string& generic : unknown_generics) unknown.insert(lower_name(generic.c_str()));
  return make_unit(choice, unknown, {});
}

std::unique_ptr<HIER_UNIT> VhdlHierTop(const VHDL_TOP& top) {
  if (!top.unit) return nullptr;
  VHDL_CHOICE choice;
  MessageHandler::Mute();
  bool chosen = false;
  // A configuration chooses its own entity and architecture; an entity takes the named
  // architecture, or whatever ChooseArchitecture picks when none is named; any other kind of unit
  // gives no top.
  if (top.unit->KindCode() == VhdlKind::CONFIGURATION_DECL)
    chosen = ChooseConfiguration(static_cast<const VhdlConfigurationDecl*>(top.unit), choice);
  else if (top.unit->KindCode() == VhdlKind::ENTITY_DECL)
    chosen = ChooseArchitecture(static_cast<VhdlEntityDecl*>(top.unit),
                                top.architecture.empty() ? nullptr : top.architecture.c_str(), 0, choice);
  MessageHandler::Unmute();
  // A top that holds no instances cannot take part in a recursion, so it gives no unit.
  if (!chosen || !choice.architecture || !holds_instances(choice.architecture->Statements())) return nullptr;
  // The overrides' values, read as the elaboration reads them; one the kit
  // cannot read (the elaboration reports it) leaves its generic unknown.
  std::unordered_set<std::string> unknown;
  VHDL_ENV given;
  for (const auto& [key, literal] : top.overrides) {
    // Only the part after the last dot names the generic, e.g. "top.u.WIDTH" gives "width"; it is
    // compared without case to each generic of the entity, and the last match wins.
    const size_t dot = key.rfind('.');
    const std::string name = lower_name((dot == std::string::npos ? key : key.substr(dot + 1)).c_str());
    const VhdlIdDef* generic = nullptr;
    for (const VhdlIdDef* id : choice.entity->Generics())
      if (lower_name(id->IdName()) == name) generic = id;
    const VHDL_VALUE value =
        generic ? VhdlOverrideValue(*generic, literal, top.engine_values, declared_values()) : VHDL_VALUE{};
    // A readable value is passed to the entity; anything else, including a name the entity lacks,
    // is recorded as unknown for make_unit.
    if (value.Known()) given.Insert(generic, value, true);
    else unknown.insert(name);
  }
  return make_unit(choice, unknown, given);
}

}  // namespace Verific
